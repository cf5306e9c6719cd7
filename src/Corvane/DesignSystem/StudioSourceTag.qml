import QtQuick
import Corvane.DesignSystem

// The small square tag of a recording's source: its tint with its letter cut
// out in the palette's background. Microphone, voice note, podcast and
// dictation tints follow the palette; Zoom, Teams, file and live-captions
// tints are fixed.
Rectangle {
    id: tag

    enum Kind { Microphone, Zoom, VoiceNote, Teams, Podcast, File, Dictation, Captions }

    property int kind: StudioSourceTag.Microphone

    //% "Microphone"
    readonly property string microphoneName: qsTrId("studio.sourceTag.a11y.microphone")
    //% "Zoom call"
    readonly property string zoomName: qsTrId("studio.sourceTag.a11y.zoom")
    //% "Voice note"
    readonly property string voiceNoteName: qsTrId("studio.sourceTag.a11y.voiceNote")
    //% "Teams call"
    readonly property string teamsName: qsTrId("studio.sourceTag.a11y.teams")
    //% "Podcast"
    readonly property string podcastName: qsTrId("studio.sourceTag.a11y.podcast")
    //% "File"
    readonly property string fileName: qsTrId("studio.sourceTag.a11y.file")
    //% "Dictation"
    readonly property string dictationName: qsTrId("studio.sourceTag.a11y.dictation")
    //% "Live captions"
    readonly property string captionsName: qsTrId("studio.sourceTag.a11y.captions")

    implicitWidth: 18
    implicitHeight: 18
    radius: StudioMetrics.radiusTag
    color: [StudioPalette.accent, "#6EA8FF", StudioPalette.green, "#9D7FD8", StudioPalette.red, "#B89CC8",
            StudioPalette.textDim, "#4FB3A9"][kind]
    Accessible.role: Accessible.StaticText
    Accessible.name: [microphoneName, zoomName, voiceNoteName, teamsName, podcastName, fileName, dictationName,
                                  captionsName][kind]

    Text {
        anchors.centerIn: parent
        text: ["M", "Z", "V", "T", "P", "F", "D", "C"][tag.kind]
        font.pixelSize: 10
        font.bold: true
        font.letterSpacing: -0.2
        color: StudioPalette.background
        textFormat: Text.PlainText
        Accessible.ignored: true
    }
}
