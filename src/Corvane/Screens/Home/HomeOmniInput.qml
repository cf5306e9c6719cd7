import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem

// The bar above Home's scrolling area: what the record button will do (or
// the memo's elapsed time and state), and the record button itself, which
// starts a voice memo and stops it again.
Rectangle {
    id: bar

    property int recordingState: 0 // HomeViewModel.RecordingState
    property int elapsedSeconds: 0

    readonly property bool isRecording: bar.recordingState === 2
    readonly property bool isBusy: bar.recordingState === 1 || bar.recordingState === 3 || bar.recordingState === 4

    //% "Record"
    readonly property string recordText: qsTrId("home.omni.record")
    //% "Stop"
    readonly property string stopText: qsTrId("home.omni.stop")

    signal recordTapped

    implicitHeight: 56
    radius: StudioMetrics.radiusCard
    color: StudioPalette.surface
    border.width: StudioMetrics.borderWidth
    border.color: bar.isRecording ? StudioPalette.red : StudioPalette.border

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 10
        spacing: 12

        StudioSymbol {
            name: "mic"
            size: 16
            color: bar.isRecording ? StudioPalette.red : StudioPalette.textDim
        }
        StudioText {
            objectName: "homeOmniStatus"
            Layout.fillWidth: true
            elide: Text.ElideRight
            font: StudioFont.sans(14)
            color: bar.isRecording ? StudioPalette.text : StudioPalette.textDim
            text: {
                switch (bar.recordingState) {
                case 1:
                    //% "Starting the microphone…"
                    return qsTrId("home.omni.starting")
                case 2:
                    //% "Recording %1"
                    return qsTrId("home.omni.recording").arg(StudioFormat.elapsed(bar.elapsedSeconds))
                case 3:
                    //% "Stopping…"
                    return qsTrId("home.omni.stopping")
                case 4:
                    //% "Transcribing…"
                    return qsTrId("home.omni.transcribing")
                default:
                    //% "Record a voice memo"
                    return qsTrId("home.omni.placeholder")
                }
            }
        }
        CorvaneButton {
            id: recordButton
            objectName: "homeRecordButton"
            enabled: !bar.isBusy
            variant: bar.isRecording ? CorvaneButton.Destructive : CorvaneButton.Primary
            systemImage: bar.isRecording ? "stop" : "record.circle"
            text: bar.isRecording ? bar.stopText : bar.recordText
            Accessible.name: recordButton.text
            onClicked: bar.recordTapped()
        }
    }
}
