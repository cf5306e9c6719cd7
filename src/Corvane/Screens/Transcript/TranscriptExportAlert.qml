import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The outcome of the last export: its own title for success and for each
// failure, the message, and the one action that helps (show the file, choose
// a vault, open the Notion page). Closing it clears the outcome.
Dialog {
    id: alert

    property TranscriptExportViewModel exports: null
    readonly property int kind: alert.exports ? alert.exports.alert : TranscriptExportViewModel.None

    objectName: "exportAlert"
    modal: true
    anchors.centerIn: parent
    width: Math.min(420, parent ? parent.width - 40 : 420)
    visible: alert.kind !== TranscriptExportViewModel.None
    title: alert.exports ? alert.exports.alertTitle : ""
    closePolicy: Popup.CloseOnEscape
    onRejected: alert.exports?.dismissAlert()
    onAccepted: alert.exports?.dismissAlert()

    background: Rectangle {
        radius: StudioMetrics.radiusCard
        color: SystemColorToken.controlBackground
        border.color: StudioPalette.border
    }
    header: StudioText {
        objectName: "exportAlertTitle"
        padding: 20
        bottomPadding: 0
        font: StudioFont.serif(18)
        color: alert.kind === TranscriptExportViewModel.ExportFailed
               || alert.kind === TranscriptExportViewModel.NotionFailed ? SystemColorToken.red
                                                                                 : StudioPalette.text
        text: alert.title
    }
    contentItem: StudioText {
        objectName: "exportAlertMessage"
        wrapMode: Text.Wrap
        color: StudioPalette.textDim
        text: alert.exports ? alert.exports.alertMessage : ""
    }
    footer: DialogButtonBox {
        background: null
        CorvaneButton {
            objectName: "exportReveal"
            variant: CorvaneButton.Secondary
            visible: alert.kind === TranscriptExportViewModel.Exported
            //% "Show in Folder"
            text: qsTrId("transcript.export.reveal")
            onClicked: {
                alert.exports?.revealExported();
                alert.exports?.dismissAlert();
            }
        }
        CorvaneButton {
            objectName: "exportChooseVault"
            variant: CorvaneButton.Secondary
            visible: alert.kind === TranscriptExportViewModel.VaultNeeded
            //% "Choose Vault…"
            text: qsTrId("transcript.export.chooseVault")
            onClicked: alert.exports?.chooseVault()
        }
        CorvaneButton {
            objectName: "exportOpenNotion"
            variant: CorvaneButton.Secondary
            visible: alert.kind === TranscriptExportViewModel.NotionExported
                     && alert.exports !== null && alert.exports.hasNotionPage
            //% "Open in Notion"
            text: qsTrId("notion.toast.open")
            onClicked: {
                alert.exports?.openNotionPage();
            }
        }
        CorvaneButton {
            objectName: "exportAlertOk"
            //% "OK"
            text: qsTrId("common.ok")
            onClicked: alert.exports?.dismissAlert()
        }
    }
}
