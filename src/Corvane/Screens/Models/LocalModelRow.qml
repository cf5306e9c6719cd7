import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem

// One speech model in the settings window: its name (with the recommended,
// active or needs-download-again badge), "<variant> · <MB> MB", and the
// controls its state allows: Download; a progress bar with Cancel; Make
// Default; Download Again; and a menu with Delete for an installed model. The
// row starts nothing itself: each control emits its signal. Behind it an
// accent frame fades in while the model is highlighted.
Item {
    id: row

    required property string variantId
    required property string displayName
    required property string caption
    required property string status
    required property real progress
    required property bool isRecommended
    required property bool isDefault
    property bool highlighted: false
    // Whether "Download Again" is offered for a broken installation.
    property bool canRedownload: true

    signal downloadRequested
    signal cancelRequested
    signal activateRequested
    signal deleteRequested
    signal redownloadRequested

    objectName: "modelRow_" + row.variantId
    implicitHeight: layout.implicitHeight + 8

    // The highlight frame, always there and transparent when not highlighted,
    // so that it fades in and out.
    Rectangle {
        objectName: "highlightFrame"
        anchors.fill: parent
        anchors.leftMargin: -4
        anchors.rightMargin: -4
        anchors.topMargin: -2
        anchors.bottomMargin: -2
        radius: 8
        color: Qt.rgba(StudioPalette.accent.r, StudioPalette.accent.g, StudioPalette.accent.b,
                       row.highlighted ? 0.18 : 0)
        border.width: 1.5
        border.color: Qt.rgba(StudioPalette.accent.r, StudioPalette.accent.g, StudioPalette.accent.b,
                              row.highlighted ? 0.6 : 0)
        Behavior on color {
            ColorAnimation {
                duration: StudioMotion.duration(300)
                easing.type: Easing.InOutQuad // qmllint disable
            }
        }
        Behavior on border.color {
            ColorAnimation {
                duration: StudioMotion.duration(300)
                easing.type: Easing.InOutQuad // qmllint disable
            }
        }
    }

    component Badge: Rectangle {
        id: badge
        property string text
        property color tint: StudioPalette.accent
        implicitWidth: badgeText.implicitWidth + 8
        implicitHeight: badgeText.implicitHeight + 2
        radius: height / 2
        color: StudioPalette.surfaceHi
        StudioText {
            id: badgeText
            anchors.centerIn: parent
            font: StudioFont.sans(11)
            color: badge.tint
            text: badge.text
        }
    }

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.topMargin: 4
        anchors.bottomMargin: 4
        spacing: 12

        StudioSymbol {
            Layout.preferredWidth: 24
            name: "cpu"
            color: StudioPalette.textDim
        }
        // The texts take the row's free width, so the controls sit at its
        // trailing edge.
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                StudioText {
                    objectName: "modelTitle"
                    font: StudioFont.sans(13, Font.DemiBold)
                    elide: Text.ElideRight
                    text: row.displayName
                }
                Badge {
                    objectName: "recommendedBadge"
                    visible: row.isRecommended
                    //% "Recommended"
                    text: qsTrId("settings.localModels.row.recommended")
                }
                Item {
                    Layout.fillWidth: true
                }
            }
            StudioText {
                objectName: "modelCaption"
                Layout.fillWidth: true
                elide: Text.ElideRight
                font: StudioFont.sans(11)
                color: StudioPalette.textDim
                text: row.caption
            }
        }

        // Downloading: the bar and Cancel.
        ProgressBar {
            objectName: "downloadProgress"
            visible: row.status === "downloading"
            Layout.preferredWidth: 80
            from: 0
            to: 1
            value: row.progress
        }
        CorvaneButton {
            objectName: "cancelButton"
            visible: row.status === "downloading"
            variant: CorvaneButton.Secondary
            //% "Cancel"
            text: qsTrId("settings.localModels.row.cancel")
            onClicked: row.cancelRequested()
        }
        // Installed.
        Badge {
            objectName: "activeBadge"
            visible: row.status === "installed" && row.isDefault
            //% "Active"
            text: qsTrId("settings.localModels.row.active")
        }
        CorvaneButton {
            objectName: "activateButton"
            visible: row.status === "installed" && !row.isDefault
            variant: CorvaneButton.Secondary
            //% "Make Default"
            text: qsTrId("settings.localModels.row.activate")
            onClicked: row.activateRequested()
        }
        // Installed, but its files fail the check.
        Badge {
            objectName: "needsRedownloadBadge"
            visible: row.status === "needsRedownload"
            tint: SystemColorToken.red
            //% "Needs Download Again"
            text: qsTrId("settings.localModels.row.needsRedownload")
        }
        CorvaneButton {
            objectName: "redownloadButton"
            visible: row.status === "needsRedownload" && row.canRedownload
            //% "Download Again"
            text: qsTrId("settings.localModels.row.cta.redownload")
            onClicked: row.redownloadRequested()
        }
        CorvaneButton {
            objectName: "downloadButton"
            visible: row.status === "notInstalled" || row.status === "interrupted"
            variant: CorvaneButton.Secondary
            text: row.status === "interrupted"
                  //% "Resume"
                  ? qsTrId("settings.localModels.row.resume")
                  //% "Download"
                  : qsTrId("settings.localModels.row.download")
            onClicked: row.downloadRequested()
        }
        ToolButton {
            id: menuButton
            objectName: "rowMenu"
            visible: row.status === "installed" || row.status === "needsRedownload"
            //% "More"
            Accessible.name: qsTrId("settings.localModels.row.menu")
            contentItem: StudioSymbol {
                name: "ellipsis.circle"
                color: StudioPalette.textDim
            }
            onClicked: rowMenu.popup(menuButton, 0, menuButton.height)
            Menu {
                id: rowMenu
                MenuItem {
                    objectName: "deleteItem"
                    //% "Delete…"
                    text: qsTrId("settings.localModels.row.delete")
                    onTriggered: row.deleteRequested()
                }
            }
        }
    }
}
