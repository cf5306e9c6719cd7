import QtQuick
import QtTest
import Corvane.Screens

// The booth's live transcript stage: the caret blinks while the stage is on
// screen and rests visible, not blinking, while it is hidden.
Item {
    id: root
    width: 900
    height: 400

    StudioLiveTranscriptStage {
        id: stage
        anchors.fill: parent
        dim: "We went through the budget."
        current: "The studio plan"
    }

    TestCase {
        name: "StudioLiveTranscriptStage"
        when: windowShown

        readonly property string caretGlyph: "▍"

        function paragraph() {
            return findChild(stage, "liveTranscriptText").text
        }

        function blink() {
            return findChild(stage, "liveTranscriptCaretBlink")
        }

        function cleanup() {
            stage.visible = true
        }

        function test_caretBlinksWhileShown() {
            verify(blink() !== null)
            verify(blink().running)
            tryVerify(() => !paragraph().includes(caretGlyph), 3000, "the caret goes off")
            tryVerify(() => paragraph().includes(caretGlyph), 3000, "and comes back")
            verify(paragraph().includes("The studio plan"))
        }

        function test_aHiddenStageRestsWithTheCaretVisible() {
            tryVerify(() => !paragraph().includes(caretGlyph), 3000)
            stage.visible = false
            verify(!blink().running, "nothing blinks off screen")
            verify(paragraph().includes(caretGlyph), "the caret rests visible")
            stage.visible = true
            verify(blink().running)
            verify(paragraph().includes(caretGlyph), "shown again, it starts visible")
        }
    }
}
