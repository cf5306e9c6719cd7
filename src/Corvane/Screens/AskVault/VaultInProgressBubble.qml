import QtQuick
import Corvane.DesignSystem

// The answer while it streams, drawn as an answer's bubble: the text so far
// (markers are not resolved yet), or a placeholder until the first text.
Item {
    id: bubble

    property string text

    objectName: "vaultInProgressBubble"
    implicitHeight: frame.height
    Accessible.role: Accessible.StaticText
    Accessible.name: label.text

    Rectangle {
        id: frame
        width: Math.min(Math.max(0, bubble.width - 32 - 24), label.implicitWidth) + 24
        height: label.height + 16
        radius: 14
        color: SystemColorToken.controlBackground

        TextEdit {
            id: label
            objectName: "inProgressText"
            x: 12
            y: 8
            width: frame.width - 24
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            font: StudioFont.sans(13)
            color: bubble.text.length > 0 ? SystemColorToken.primary : SystemColorToken.secondary
            selectionColor: StudioPalette.accent
            selectedTextColor: StudioPalette.background
            // One format throughout: switching a TextEdit's format turns its text into markup source.
            textFormat: TextEdit.RichText
            //% "Thinking…"
            text: StudioFormat.inlineMarkdown(bubble.text.length > 0 ? bubble.text : qsTrId("transcript.chat.partialText.placeholder"))
        }
    }
}
