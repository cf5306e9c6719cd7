import QtQuick
import Corvane.DesignSystem

// The newest transcript text as one centred serif paragraph: older stretches
// fade toward the background, the current one is full text colour and ends
// in a blinking accent caret.
Item {
    id: stage

    property string ghost
    property string faint
    property string dim
    property string current

    function spoken(): string {
        let parts = []
        for (const part of [stage.ghost, stage.faint, stage.dim, stage.current]) {
            if (part.length > 0)
                parts.push(part)
        }
        return parts.join(" ")
    }

    function tinted(text, color) {
        if (text.length === 0)
            return ""
        const escaped = text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
        return "<span style=\"color:" + color + "\">" + escaped + "</span> "
    }

    Accessible.role: Accessible.StaticText
    Accessible.name: stage.spoken()

    Text {
        id: paragraph
        objectName: "liveTranscriptText"
        anchors.centerIn: parent
        width: Math.min(parent.width - 80, 760)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.RichText
        font: StudioFont.serif(28)
        lineHeight: 1.25
        text: stage.tinted(stage.ghost, StudioPalette.textGhost) + stage.tinted(stage.faint, StudioPalette.textFaint)
              + stage.tinted(stage.dim, StudioPalette.textDim) + stage.tinted(stage.current, StudioPalette.text)
              + "<span style=\"color:" + StudioPalette.accent + "\">" + (caret.shown ? "▍" : "&nbsp;") + "</span>"
    }
    Item {
        id: caret
        objectName: "liveTranscriptCaret"
        property bool shown: true
        // Shown and hidden for 530 ms each, stepped on the shared tick rather
        // than an animation or a timer of its own: the text is laid out again
        // only when the caret flips, and in the frame that the booth's meter
        // draws anyway. It blinks only while the stage is on screen; stopped,
        // the caret stays visible.
        StudioFrameTick {
            objectName: "liveTranscriptCaretBlink"
            interval: StudioMotion.liveStepInterval
            running: stage.visible && !StudioAppearance.reduceMotion
            onRunningChanged: caret.shown = true
            onTriggered: caret.shown = Date.now() % 1060 < 530
        }
    }
}
