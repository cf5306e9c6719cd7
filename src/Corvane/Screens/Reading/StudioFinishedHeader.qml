pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem

// The head of a finished transcript: the eyebrow (a status line in green)
// over the serif title, which may end in an italic accent part, and at the
// trailing side a transport of three round buttons (5 s back, play or pause,
// 5 s forward) with the elapsed and total time. It plays nothing itself:
// each button only emits its signal, once per activation, and the state and
// times shown are what the owner passes in.
RowLayout {
    id: header

    property string eyebrow
    property string title
    // A second part of the title in the accent colour and italics; empty
    // means a plain title.
    property string titleAccent
    property bool isPlaying: false
    property string recordingTime
    property string totalDuration

    signal playPause
    signal skipBack
    signal skipForward

    spacing: 18

    // A change of play state springs the new glyph into place.
    onIsPlayingChanged: playPause.swapGlyph()

    ColumnLayout {
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignBottom // qmllint disable
        spacing: 6

        StudioText {
            objectName: "finishedEyebrow"
            Layout.fillWidth: true
            font: StudioFont.mono(10, Font.DemiBold)
            tracking: 0.8
            color: StudioPalette.green
            wrapMode: Text.Wrap
            text: header.eyebrow
        }
        StudioText {
            objectName: "finishedTitle"
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            font: StudioFont.serif(32)
            tracking: -0.6
            lineHeightMultiple: 1.05
            color: StudioPalette.text
            textFormat: header.titleAccent.length > 0 ? Text.StyledText : Text.PlainText
            //% "%1 %2"
            text: header.titleAccent.length > 0 ? qsTrId("studio.finished.title.withAccent")
                                                  .arg(header.escaped(header.title))
                                                  .arg("<i><font color=\"" + StudioPalette.accent + "\">"
                                                       + header.escaped(header.titleAccent) + "</font></i>")
                                                : header.title
        }
    }

    RowLayout {
        objectName: "finishedTransport"
        Layout.alignment: Qt.AlignBottom // qmllint disable
        spacing: 10

        StudioFinishedTransportButton {
            objectName: "finishedSkipBack"
            symbol: "gobackward.5"
            diameter: 38
            fill: StudioPalette.surfaceHi
            ring: StudioPalette.borderHi
            glyph: StudioPalette.text
            //% "Back 5 seconds"
            Accessible.name: qsTrId("studio.finished.transport.a11y.skipBack")
            onClicked: header.skipBack()
        }
        StudioFinishedTransportButton {
            id: playPause
            objectName: "finishedPlayPause"
            symbol: header.isPlaying ? "pause.fill" : "play.fill"
            diameter: 46
            fill: StudioPalette.accent
            glyph: StudioPalette.background
            shadowed: true
            //% "Pause"
            Accessible.name: header.isPlaying ? qsTrId("studio.finished.transport.a11y.pause")
                                              //% "Play"
                                              : qsTrId("studio.finished.transport.a11y.play")
            onClicked: header.playPause()
        }
        StudioFinishedTransportButton {
            objectName: "finishedSkipForward"
            symbol: "goforward.5"
            diameter: 38
            fill: StudioPalette.surfaceHi
            ring: StudioPalette.borderHi
            glyph: StudioPalette.text
            //% "Forward 5 seconds"
            Accessible.name: qsTrId("studio.finished.transport.a11y.skipForward")
            onClicked: header.skipForward()
        }
        StudioText {
            objectName: "finishedReadout"
            Layout.leftMargin: 6
            font: StudioFont.mono(11)
            tracking: 0.4
            lineHeightMultiple: 1.4
            color: StudioPalette.textDim
            textFormat: Text.StyledText
            //% "%1 / %2"
            text: qsTrId("studio.finished.readout").arg("<font color=\"" + StudioPalette.text + "\">"
                                                       + header.escaped(header.recordingTime) + "</font>")
                                                  .arg(header.escaped(header.totalDuration))
        }
    }

    // Titles are the user's own text: never read as markup.
    function escaped(text: string): string {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
    }
}
