import QtQuick
import Corvane.DesignSystem
import Corvane.Screens

// The outcome of the last export: its own title for success and for each
// failure, the message, and the one action that helps (show the file, choose
// a vault, open the Notion page). Closing it clears the outcome.
StudioAlert {
    id: alert

    property TranscriptExportViewModel exports: null
    readonly property int kind: alert.exports ? alert.exports.alert : TranscriptExportViewModel.None

    objectName: "exportAlert"
    titleObjectName: "exportAlertTitle"
    messageObjectName: "exportAlertMessage"
    visible: alert.kind !== TranscriptExportViewModel.None
    title: alert.exports ? alert.exports.alertTitle : ""
    message: alert.exports ? alert.exports.alertMessage : ""
    titleColor: alert.kind === TranscriptExportViewModel.ExportFailed
                || alert.kind === TranscriptExportViewModel.NotionFailed ? SystemColorToken.red : StudioPalette.text
    onRejected: alert.exports?.dismissAlert()
    onAccepted: alert.exports?.dismissAlert()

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
