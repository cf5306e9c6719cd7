pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The app-audio source page: a search field over a grid of the running
// applications (All System Audio first), a 260-point sidebar with the
// microphone and hidden-applications switches and the start button; the
// capture's flow covers the page once started. Back while the flow records
// asks first.
StudioScreen {
    id: screen

    required property AppAudioSourcePickerViewModel viewModel

    screenModel: screen.viewModel
    busy: false
    asksBeforeBack: screen.viewModel.flow !== null && screen.viewModel.flow.asksBeforeLeaving
    onBackRequested: flowView.askBeforeLeaving()

    RowLayout {
        anchors.fill: parent
        spacing: 0
        visible: screen.viewModel.flow === null

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            Rectangle {
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Layout.topMargin: 12
                Layout.bottomMargin: 12
                implicitHeight: searchRow.implicitHeight + 8
                radius: 8
                color: StudioPalette.surface

                RowLayout {
                    id: searchRow
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.rightMargin: 8
                    spacing: 4
                    StudioSymbol {
                        name: "magnifyingglass"
                        color: StudioPalette.textDim
                        Accessible.ignored: true
                    }
                    TextField {
                        id: searchField
                        objectName: "appSearchField"
                        Layout.fillWidth: true
                        background: null
                        //% "Search apps"
                        placeholderText: qsTrId("home.recordAppSource.searchPlaceholder")
                        Accessible.name: qsTrId("home.recordAppSource.searchPlaceholder")
                        font: StudioFont.sans(13)
                        color: StudioPalette.text
                        text: screen.viewModel.searchQuery
                        selectByMouse: true
                        onTextEdited: screen.viewModel.searchQuery = searchField.text
                    }
                }
            }

            // Loading.
            ColumnLayout {
                objectName: "appsLoading"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.margins: 20
                visible: screen.viewModel.content === AppAudioSourcePickerViewModel.Loading
                spacing: 12
                Item { Layout.fillHeight: true }
                BusyIndicator {
                    Layout.leftMargin: (parent.width - implicitWidth) / 2
                    running: parent.visible
                    Accessible.ignored: true
                }
                StudioText {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    font: StudioFont.sans(13)
                    color: StudioPalette.textDim
                    //% "Looking for apps…"
                    text: qsTrId("home.recordAppSource.loading")
                }
                Item { Layout.fillHeight: true }
            }

            // The load failed: the server's message, no grid.
            ColumnLayout {
                objectName: "appsError"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.margins: 20
                visible: screen.viewModel.content === AppAudioSourcePickerViewModel.Error
                spacing: 8
                Item { Layout.fillHeight: true }
                StudioSymbol {
                    Layout.leftMargin: (parent.width - implicitWidth) / 2
                    name: "exclamationmark.triangle"
                    size: 32
                    color: StudioPalette.textDim
                    Accessible.ignored: true
                }
                StudioText {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    font: StudioFont.sans(15, Font.DemiBold)
                    color: StudioPalette.text
                    //% "Apps could not be listed"
                    text: qsTrId("home.recordAppSource.error.title")
                }
                StudioText {
                    objectName: "appsErrorMessage"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font: StudioFont.sans(11)
                    color: StudioPalette.textDim
                    text: screen.viewModel.loadError
                }
                CorvaneButton {
                    objectName: "appsRetryButton"
                    Layout.leftMargin: (parent.width - implicitWidth) / 2
                    variant: CorvaneButton.Secondary
                    //% "Try Again"
                    text: qsTrId("home.recordAppSource.error.retry")
                    onClicked: screen.viewModel.reload()
                }
                Item { Layout.fillHeight: true }
            }

            GridView {
                id: grid
                objectName: "appsGrid"
                Layout.fillWidth: true
                Layout.fillHeight: !screen.viewModel.showsEmptyState
                Layout.preferredHeight: cellHeight + bottomMargin
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                visible: screen.viewModel.content === AppAudioSourcePickerViewModel.Grid
                clip: true
                bottomMargin: 12
                // Adaptive columns at least 96 points wide, 8 points apart.
                readonly property int columns: Math.max(1, Math.floor((width + 8) / (96 + 8)))
                cellWidth: Math.floor(width / columns)
                cellHeight: 72 + 4 + 16 + 8 + 8
                model: screen.viewModel.apps
                delegate: AppSourceCell {
                    required property string appId
                    required property string name
                    required property string icon
                    required symbol
                    required selected
                    objectName: "appCell_" + appId
                    width: grid.cellWidth - 8
                    caption: name
                    iconName: icon
                    onTapped: screen.viewModel.selectApp(appId)
                }
            }
            ColumnLayout {
                objectName: "appsEmpty"
                Layout.fillWidth: true
                Layout.margins: 20
                visible: screen.viewModel.showsEmptyState
                spacing: 4
                StudioText {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    font: StudioFont.sans(13)
                    color: StudioPalette.text
                    //% "No matching apps"
                    text: qsTrId("home.recordAppSource.empty.title")
                }
                StudioText {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    font: StudioFont.sans(11)
                    color: StudioPalette.textDim
                    //% "Try another name, or show hidden apps."
                    text: qsTrId("home.recordAppSource.empty.subtitle")
                }
            }
            Item {
                Layout.fillHeight: true
                visible: screen.viewModel.showsEmptyState
            }
        }

        Rectangle {
            Layout.fillHeight: true
            implicitWidth: 1
            color: StudioPalette.border
        }

        Rectangle {
            Layout.fillHeight: true
            Layout.preferredWidth: 260
            color: StudioPalette.surface

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 20
                spacing: 12
                StudioSwitch {
                    objectName: "recordMicrophoneSwitch"
                    Layout.fillWidth: true
                    //% "Record microphone"
                    text: qsTrId("home.recordAppSource.sidebar.recordMicrophone")
                    checked: screen.viewModel.micEnabled
                    onToggled: screen.viewModel.micEnabled = checked
                }
                StudioSwitch {
                    objectName: "showHiddenAppsSwitch"
                    Layout.fillWidth: true
                    //% "Show hidden apps"
                    text: qsTrId("home.recordAppSource.sidebar.showHiddenApps")
                    checked: screen.viewModel.showsHiddenApps
                    onToggled: screen.viewModel.showsHiddenApps = checked
                }
                Item { Layout.fillHeight: true }
                CorvaneButton {
                    objectName: "startRecordingButton"
                    Layout.fillWidth: true
                    systemImage: "record.circle"
                    //% "Start Recording"
                    text: qsTrId("home.recordAppSource.startRecording")
                    enabled: screen.viewModel.canStart
                    onClicked: screen.viewModel.startRecording()
                }
            }
        }
    }

    AppAudioFlowView {
        id: flowView
        objectName: "appAudioFlow"
        anchors.fill: parent
        visible: screen.viewModel.flow !== null
        flow: screen.viewModel.flow
        onCloseRequested: screen.viewModel.closeFlow()
        onLeaveConfirmed: screen.goBack()
    }
}
