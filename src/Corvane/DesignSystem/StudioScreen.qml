import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.ViewModel

// The frame every screen of the detail column is drawn in: a header with the
// screen's title (from its route), a back button on pushed pages and a
// trailing toolbar; a thin progress bar while the view model is busy; a
// banner with the view model's error and a button that dismisses it; then the
// screen's content, or its empty state while `empty` is true.
//
//   StudioScreen {
//       id: screen
//       required property SearchViewModel viewModel
//       screenModel: screen.viewModel
//       empty: screen.viewModel.hits.count === 0
//       emptyState: StudioEmptyState { ... }
//       toolbar: [ TextField { ... } ]
//       ListView { ... }                  // the content
//   }
FocusScope {
    id: screen

    // Set by the router from the screen's route.
    property string title
    property bool canGoBack: false
    // The view model whose busy and errorMessage the frame shows.
    property ViewModel screenModel: null
    // The progress bar; a screen may show work of its own here.
    property bool busy: screen.screenModel !== null && screen.screenModel.busy
    property bool empty: false
    // An item, not a component: a screen written with bound components
    // cannot hand a component of its own to this frame to make.
    property Item emptyState: null
    property bool showsHeader: true
    // The header's trailing tools; a screen hides them while they have
    // nothing to work on (a page without its record).
    property bool showsToolbar: true
    // Items at the trailing end of the header (search fields, buttons).
    property alias toolbar: toolbarRow.data
    default property alias content: body.data
    // A screen that must ask before it is left (a capture under way) sets
    // this: the back button then emits backRequested, and the screen emits
    // goBack itself once leaving may go ahead.
    property bool asksBeforeBack: false

    signal goBack
    signal backRequested

    onEmptyStateChanged: {
        if (screen.emptyState === null)
            return
        screen.emptyState.parent = emptyHost
        screen.emptyState.anchors.fill = emptyHost
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            objectName: "screenHeader"
            Layout.fillWidth: true
            Layout.preferredHeight: StudioMetrics.screenHeaderHeight
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            visible: screen.showsHeader
            spacing: 10

            ToolButton {
                objectName: "screenBack"
                visible: screen.canGoBack
                //% "Back"
                Accessible.name: qsTrId("screen.back")
                onClicked: screen.asksBeforeBack ? screen.backRequested() : screen.goBack()
                contentItem: StudioSymbol {
                    name: "chevron.left"
                    size: 15
                    color: StudioPalette.textDim
                }
            }
            StudioText {
                objectName: "screenTitle"
                Layout.fillWidth: true
                font: StudioFont.sans(20, Font.DemiBold)
                elide: Text.ElideRight
                text: screen.title
                Accessible.role: Accessible.Heading
            }
            RowLayout {
                id: toolbarRow
                objectName: "screenToolbar"
                visible: screen.showsToolbar
                spacing: 8
            }
        }

        ProgressBar {
            objectName: "screenBusy"
            Layout.fillWidth: true
            Layout.preferredHeight: 2
            indeterminate: true
            visible: screen.busy
        }

        Rectangle {
            objectName: "screenError"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 8
            implicitHeight: errorRow.implicitHeight + 16
            radius: StudioMetrics.radiusControl
            color: Qt.rgba(StudioPalette.red.r, StudioPalette.red.g, StudioPalette.red.b, 0.12)
            border.color: Qt.rgba(StudioPalette.red.r, StudioPalette.red.g, StudioPalette.red.b, 0.4)
            visible: screen.screenModel !== null && screen.screenModel.errorMessage.length > 0
            Accessible.role: Accessible.AlertMessage
            Accessible.name: screen.screenModel ? screen.screenModel.errorMessage : ""

            RowLayout {
                id: errorRow
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 6
                spacing: 8

                StudioSymbol {
                    name: "exclamationmark.triangle.fill"
                    color: StudioPalette.red
                    size: 13
                }
                StudioText {
                    objectName: "screenErrorText"
                    Layout.fillWidth: true
                    font: StudioFont.sans(13)
                    wrapMode: Text.Wrap
                    text: screen.screenModel ? screen.screenModel.errorMessage : ""
                }
                ToolButton {
                    objectName: "screenErrorDismiss"
                    //% "Dismiss"
                    Accessible.name: qsTrId("screen.error.dismiss")
                    onClicked: screen.screenModel.clearError()
                    contentItem: StudioSymbol {
                        name: "xmark"
                        size: 11
                        color: StudioPalette.textDim
                    }
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Item {
                id: body
                objectName: "screenBody"
                anchors.fill: parent
                visible: !screen.empty
            }
            Item {
                id: emptyHost
                objectName: "screenEmptyState"
                anchors.fill: parent
                visible: screen.empty && screen.emptyState !== null
            }
        }
    }
}
