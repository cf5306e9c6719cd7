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
        // A timer rather than an animation: a running animation has the
        // window drawn every frame, though the caret changes twice a second.
        // It blinks only while the stage is on screen; stopped, the caret
        // stays visible.
        // This Qt's linter does not know Timer (the engine does).
        // qmllint disable
        Timer {
            objectName: "liveTranscriptCaretBlink"
            interval: 530
            repeat: true
            running: stage.visible && !StudioAppearance.reduceMotion
            onRunningChanged: caret.shown = true
            onTriggered: caret.shown = !caret.shown
        }
        // qmllint enable
    }
}
