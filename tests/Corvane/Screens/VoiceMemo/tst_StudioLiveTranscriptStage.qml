import QtQuick
import QtTest
import Corvane.DesignSystem
import Corvane.Screens

// The booth's live transcript stage, read from what it draws: the accent
// glow of its backdrop a little below the middle, the paragraph of the four
// stretches (an absent one adds nothing, an empty one its space) faded out
// towards the top, and the accent caret after it, which blinks while the
// stage is on screen and rests visible otherwise.
Item {
    id: root
    width: 900
    height: 500

    StudioLiveTranscriptStage {
        id: stage
        anchors.fill: parent
        dim: "We went through the budget."
        current: "The studio plan"
    }

    TestCase {
        name: "StudioLiveTranscriptStage"
        when: windowShown

        readonly property string longText: "and then we went through every line of the budget for the studio, "
            + "the rent and the new microphones, the travel to the two festivals in the spring, and what the "
            + "sponsors asked of us in return for the money they put up front, and after that the schedule "
            + "for the autumn recordings, the guests we still have to ask, and who pays for the hall"

        function paragraph() {
            return findChild(stage, "liveTranscriptText")
        }

        function init() {
            StudioAppearance.schemeOverride = StudioAppearance.Light
            stage.ghost = undefined
            stage.faint = undefined
            stage.dim = "We went through the budget."
            stage.current = "The studio plan"
            stage.isCaretBlinking = true
            stage.visible = true
        }

        function cleanup() {
            StudioAppearance.schemeOverride = StudioAppearance.System
        }

        function distance(a, b) {
            return Math.abs(a.r - b.r) + Math.abs(a.g - b.g) + Math.abs(a.b - b.b)
        }

        // Pixels of `image` in the rows [top, bottom) that stand out from `ground`.
        function ink(image, left, right, top, bottom, ground) {
            let found = 0
            for (let y = Math.floor(top); y < bottom; ++y)
                for (let x = Math.floor(left); x < right; ++x)
                    if (distance(image.pixel(x, y), ground) > 0.45)
                        ++found
            return found
        }

        function test_theStretchesMakeOneParagraph_data() {
            return [
                {tag: "only current", ghost: undefined, faint: undefined, dim: undefined, current: "Hello there",
                 text: "Hello there", spoken: "Hello there"},
                {tag: "all four", ghost: "One.", faint: "Two.", dim: "Three.", current: "Four",
                 text: "One. Two. Three. Four", spoken: "One. Two. Three. Four"},
                {tag: "an empty dim keeps its space", ghost: undefined, faint: undefined, dim: "", current: "Four",
                 text: " Four", spoken: " Four"},
                {tag: "only dim, current empty", ghost: undefined, faint: undefined, dim: "Earlier words",
                 current: "", text: "Earlier words ", spoken: "Earlier words "},
            ]
        }

        function test_theStretchesMakeOneParagraph(data) {
            stage.ghost = data.ghost
            stage.faint = data.faint
            stage.dim = data.dim
            stage.current = data.current
            compare(paragraph().plainText, data.text)
            compare(stage.Accessible.name, data.spoken)
        }

        function test_theCaretBlinksWhileShownAndRestsVisibleHidden() {
            stage.visible = false
            stage.visible = true
            verify(findChild(stage, "liveTranscriptCaretBlink").running)
            tryVerify(() => stage.caretOpacity < 0.5, 4000, "the caret fades out")
            tryVerify(() => stage.caretOpacity > 0.9, 4000, "and back in")
            tryVerify(() => stage.caretOpacity < 0.8, 4000)
            stage.visible = false
            verify(!findChild(stage, "liveTranscriptCaretBlink").running, "nothing blinks off screen")
            compare(stage.caretOpacity, 1)
            stage.visible = true
            compare(stage.caretOpacity, 1, "shown again, it starts visible")
            verify(findChild(stage, "liveTranscriptCaretBlink").running)
        }

        function test_aStageThatIsNotToBlinkHasASteadyCaret() {
            stage.visible = false
            stage.isCaretBlinking = false
            stage.visible = true
            verify(!findChild(stage, "liveTranscriptCaretBlink").running)
            wait(400)
            compare(stage.caretOpacity, 1)
        }

        // The glow is centred at 55 % of the height and fades out by 480.
        function test_theBackdropGlowsInTheAccentBelowTheMiddle() {
            stage.current = ""
            stage.dim = undefined
            waitForRendering(stage)
            const image = grabImage(stage)
            const glow = image.pixel(stage.width / 2, stage.height * 0.55)
            const high = image.pixel(stage.width / 2, 2)
            const corner = image.pixel(2, 2)
            verify(distance(corner, StudioPalette.background) < 0.02, "the corner is the background")
            verify(distance(glow, StudioPalette.background) > 0.03, "the centre is tinted")
            // Nearer the accent than the background is.
            verify(distance(glow, StudioPalette.accent) < distance(StudioPalette.background, StudioPalette.accent))
            verify(distance(glow, StudioPalette.background) > distance(high, StudioPalette.background))
        }

        // A paragraph of several lines: its top line is faded nearly away,
        // its last line is drawn at full strength, and the caret stands after
        // it in the accent.
        function test_theParagraphFadesTowardsTheTopAndTheCaretIsDrawn_data() {
            return [{tag: "light", dark: false}, {tag: "dark", dark: true}]
        }

        function test_theParagraphFadesTowardsTheTopAndTheCaretIsDrawn(data) {
            StudioAppearance.schemeOverride = data.dark ? StudioAppearance.Dark : StudioAppearance.Light
            stage.dim = undefined
            stage.current = longText
            stage.visible = false
            stage.isCaretBlinking = false
            stage.visible = true
            const text = paragraph()
            verify(text.lineCount >= 4, "wrapped: " + text.lineCount)
            verify(text.width <= 640)
            waitForRendering(stage)
            const image = grabImage(stage)
            const origin = text.mapToItem(stage, 0, 0)
            const lineHeight = text.height / text.lineCount
            const left = origin.x
            const right = origin.x + text.width
            const ground = image.pixel(2, stage.height / 2)
            // The upper half of the first line against that of the third
            // (both whole lines; the third lies below 55 % of the height).
            const top = ink(image, left, right, origin.y, origin.y + lineHeight * 0.5, ground)
            const lastTop = origin.y + lineHeight * 2
            const bottom = ink(image, left, right, lastTop, lastTop + lineHeight * 0.5, ground)
            verify(bottom > 60, "the last line is drawn: " + bottom)
            verify(top * 3 < bottom, "the first line fades out: " + top + " against " + bottom)

            const caret = findChild(stage, "liveTranscriptCaret")
            const at = caret.mapToItem(stage, 0, 0)
            compare(caret.width, 2)
            compare(caret.height, 18)
            verify(Math.abs(at.x - (origin.x + text.width + 3)) < 0.5, "3 after the paragraph")
            const mid = image.pixel(at.x + 1, at.y + caret.height / 2)
            verify(distance(mid, StudioPalette.accent) < 0.25, "the caret is drawn in the accent: " + mid)
            compare(text.font.pixelSize, 18)
            compare(text.font.family, StudioFont.serif(18).family)
        }
    }
}
