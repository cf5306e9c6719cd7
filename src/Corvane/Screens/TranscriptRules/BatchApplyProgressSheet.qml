import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The run of a rule set over the library: the title, while running an
// explanation, a progress bar and "N of M transcripts" with Cancel; once
// finished the summary "Applied to N of M transcripts" (saved ones only),
// what could not be saved, and Done. Escape does nothing while it runs.
StudioSheet {
    id: sheet

    property BatchApplyRun run: null
    property bool shown: false
    property string heading
    property string inProgressMessage
    signal doneRequested

    objectName: "batchApplySheet"
    width: 420
    visible: sheet.shown
    closePolicy: sheet.run !== null && sheet.run.finished ? Popup.CloseOnEscape : Popup.NoAutoClose
    onRejected: sheet.doneRequested()

    readonly property bool finished: sheet.run !== null && sheet.run.finished

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        StudioText {
            font: StudioFont.sans(15, Font.DemiBold)
            color: StudioPalette.text
            text: sheet.heading
        }
        StudioText {
            Layout.fillWidth: true
            visible: !sheet.finished
            wrapMode: Text.Wrap
            font: StudioFont.sans(13)
            color: SystemColorToken.secondary
            text: sheet.inProgressMessage
        }
        ProgressBar {
            objectName: "batchProgress"
            Layout.fillWidth: true
            visible: !sheet.finished
            from: 0
            to: 1
            value: sheet.run !== null ? sheet.run.progress : 0
        }
        RowLayout {
            spacing: 6
            StudioSymbol {
                visible: sheet.finished
                name: "checkmark.circle.fill"
                color: StudioPalette.green
            }
            StudioText {
                objectName: "batchStatus"
                font: sheet.finished ? StudioFont.sans(13) : StudioFont.mono(11)
                color: sheet.finished ? StudioPalette.text : SystemColorToken.secondary
                text: sheet.run !== null ? sheet.run.statusText : ""
            }
        }
        StudioText {
            objectName: "batchFailure"
            Layout.fillWidth: true
            visible: text.length > 0
            wrapMode: Text.Wrap
            font: StudioFont.sans(12)
            color: SystemColorToken.red
            text: sheet.run !== null ? sheet.run.failureText : ""
        }
        RowLayout {
            Layout.fillWidth: true
            Item {
                Layout.fillWidth: true
            }
            CorvaneButton {
                objectName: "batchCancel"
                visible: !sheet.finished
                variant: CorvaneButton.Secondary
                text: qsTrId("common.cancel")
                onClicked: sheet.run.cancel()
            }
            CorvaneButton {
                objectName: "batchDone"
                visible: sheet.finished
                //% "Done"
                text: qsTrId("common.done")
                onClicked: sheet.doneRequested()
                Keys.onReturnPressed: sheet.doneRequested()
            }
        }
    }
}
