import QtQuick
import Corvane.DesignSystem
import Corvane.Screens

// The practice pane beside the last page: the prompt, the words while the
// key is held, the final words and their speed.
Rectangle {
    id: pane

    property TryItOutRuntime runtime

    readonly property int paneState: pane.runtime ? pane.runtime.paneState : TryItOutRuntime.Idle
    readonly property string liveText: pane.runtime ? pane.runtime.paneText : ""
    readonly property bool committed: paneState === TryItOutRuntime.Committed

    color: SystemColorToken.accent

    StudioText {
        objectName: "paneText"
        anchors.fill: parent
        anchors.margins: 32
        anchors.topMargin: 52
        wrapMode: Text.WordWrap
        //% "Hold your dictation key and start talking…"
        readonly property string prompt: qsTrId("dictation.setup.tryItOut.pane.idle")
        text: pane.liveText.length > 0 && pane.paneState !== TryItOutRuntime.Idle ? pane.liveText : prompt
        font: StudioFont.sans(22, Font.DemiBold)
        color: SystemColorToken.white
    }
    Row {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        spacing: 8

        StudioText {
            objectName: "wordsPerMinute"
            anchors.verticalCenter: parent.verticalCenter
            visible: pane.committed
            //% "%1 WPM"
            text: qsTrId("dictation.setup.tryItOut.wpm").arg(pane.runtime ? pane.runtime.wordsPerMinute : 0)
            font: StudioFont.sans(11, Font.DemiBold)
            color: SystemColorToken.white
        }
        StudioSymbol {
            anchors.verticalCenter: parent.verticalCenter
            name: "mic"
            size: 15
            color: SystemColorToken.white
            Accessible.ignored: true
        }
    }
}
