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

    function tinted(text, color) {
        if (text.length === 0)
            return ""
        const escaped = text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
        return "<span style=\"color:" + color + "\">" + escaped + "</span> "
    }

    Accessible.role: Accessible.StaticText
    Accessible.name: [stage.ghost, stage.faint, stage.dim, stage.current].filter(t => t.length > 0).join(" ")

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
              + "<span style=\"color:" + StudioPalette.accent + "\">" + (caret.on ? "▍" : "&nbsp;") + "</span>"
    }
    Item {
        id: caret
        property bool on: true
        SequentialAnimation on on {
            running: !StudioAppearance.reduceMotion
            loops: Animation.Infinite
            PropertyAction { value: true }
            PauseAnimation { duration: 530 }
            PropertyAction { value: false }
            PauseAnimation { duration: 530 }
        }
    }
}
