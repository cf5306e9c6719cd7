import QtQuick
import QtTest
import Corvane.DesignSystem
import Corvane.Screens

// The pieces the captions panel is drawn from, on their own: a caption
// line in each of its four states (colours, italics, the caret and the
// speaker column), the chip (caption, active look, a button only with an
// action) and the glyph button (the active highlight on the radius-7
// square, no hover fill, disabled without an action), read from what they
// draw as well as from their properties.
Item {
    id: root
    width: 700
    height: 400

    LiveCaptionLine {
        id: line
        x: 10
        y: 10
        width: 600
        text: "The budget is final"
        speakerName: "You"
        speakerColor: "#e8b96a"
        fontSize: 22
    }

    LiveCaptionsChip {
        id: chip
        x: 10
        y: 200
        symbol: "mic"
        value: "Desk microphone"
    }

    LiveCaptionsIconButton {
        id: iconButton
        x: 300
        y: 200
        size: 24
        symbol: "pause.fill"
        label: "Pause"
    }

    SignalSpy {
        id: iconClicks
        target: iconButton
        signalName: "clicked"
    }
    SignalSpy {
        id: chipClicks
        target: chip
        signalName: "clicked"
    }

    TestCase {
        name: "LiveCaptionsChrome"
        when: windowShown

        function init() {
            StudioAppearance.schemeOverride = StudioAppearance.Light
            line.captionState = LiveCaptionLine.Current
            line.showSpeakerName = true
            line.speakerName = "You"
            line.speakerColor = "#e8b96a"
            line.fontSize = 22
            chip.label = ""
            chip.caret = false
            chip.active = false
            chip.hasAction = false
            iconButton.active = false
            iconButton.hasAction = false
            iconClicks.clear()
            chipClicks.clear()
        }

        function cleanup() {
            StudioAppearance.schemeOverride = StudioAppearance.System
        }

        // Colours equal to a 255th, alpha included.
        function same(a, b) {
            return near(a, b, 0.005) && Math.abs(a.a - b.a) <= 0.005
        }

        function near(a, b, tolerance) {
            return Math.abs(a.r - b.r) <= tolerance && Math.abs(a.g - b.g) <= tolerance && Math.abs(a.b - b.b) <= tolerance
        }

        // How many pixels of `image` in `area` are close to `colour`.
        function count(image, area, colour) {
            let found = 0
            for (let y = Math.floor(area.y); y < area.y + area.height; ++y) {
                for (let x = Math.floor(area.x); x < area.x + area.width; ++x) {
                    if (near(image.pixel(x, y), colour, 0.09))
                        ++found
                }
            }
            return found
        }

        function test_eachStateStylesTheLine_data() {
            // text colour, italic, caret, name colour, name bold, dot colour
            const speaker = StudioFormat.hexColor("#e8b96a", "black")
            return [
                {tag: "past", state: LiveCaptionLine.Past, text: StudioPalette.textGhost, italic: false, caret: false,
                 name: Qt.rgba(StudioPalette.text.r, StudioPalette.text.g, StudioPalette.text.b, 0.22), medium: false, dot: StudioPalette.textGhost},
                {tag: "recent", state: LiveCaptionLine.Recent, text: StudioPalette.textDim, italic: false, caret: false,
                 name: Qt.rgba(StudioPalette.text.r, StudioPalette.text.g, StudioPalette.text.b, 0.42), medium: false, dot: speaker},
                {tag: "current", state: LiveCaptionLine.Current, text: StudioPalette.text, italic: false, caret: true,
                 name: speaker, medium: true, dot: speaker},
                {tag: "live", state: LiveCaptionLine.Live, text: StudioPalette.textDim, italic: true, caret: true,
                 name: speaker, medium: true, dot: speaker},
            ]
        }

        function test_eachStateStylesTheLine(data) {
            line.captionState = data.state
            const caption = findChild(line, "captionText")
            verify(same(caption.color, data.text), "text " + caption.color)
            compare(caption.font.italic, data.italic)
            compare(findChild(line, "captionCaret").visible, data.caret)
            verify(same(findChild(line, "speakerName").color, data.name), "name " + findChild(line, "speakerName").color)
            compare(findChild(line, "speakerName").font.weight === Font.Medium, data.medium)
            verify(same(findChild(line, "speakerDot").color, data.dot), "dot " + findChild(line, "speakerDot").color)
        }

        function test_withoutASpeakerColourTheNeutralColoursStand() {
            line.speakerColor = ""
            compare(findChild(line, "speakerName").color, StudioPalette.text)
            compare(findChild(line, "speakerDot").color, StudioPalette.textDim)
            line.captionState = LiveCaptionLine.Recent
            compare(findChild(line, "speakerDot").color, StudioPalette.textDim)
        }

        function test_theSpeakerColumnHoldsItsPlace() {
            const caption = findChild(line, "captionText")
            compare(caption.mapToItem(line, 0, 0).x, 104, "90 of column and 14 of gap")
            line.speakerName = ""
            waitForRendering(line)
            compare(caption.mapToItem(line, 0, 0).x, 104, "a line without a name keeps the text aligned")
            compare(findChild(line, "speakerColumn").width, 90)
            line.showSpeakerName = false
            waitForRendering(line)
            compare(caption.mapToItem(line, 0, 0).x, 0, "no column and no gap")
        }

        function test_theCaretFollowsTheTextSize() {
            line.fontSize = 20
            const caret = findChild(line, "captionCaret")
            fuzzyCompare(caret.height, 19, 0.001)
            compare(caret.width, 2)
            fuzzyCompare(findChild(line, "captionText").extraLineSpacing, 8, 0.001)
            const caption = findChild(line, "captionText")
            compare(caret.x, caption.width + 4)
        }

        function test_theCaretBlinksAndRestartsVisibleOnAChangeOfState() {
            tryVerify(() => line.caretOpacity < 0.5, 3000, "the caret fades out")
            tryVerify(() => line.caretOpacity > 0.9, 3000, "and back in")
            tryVerify(() => line.caretOpacity < 0.7, 3000)
            line.captionState = LiveCaptionLine.Live
            compare(line.caretOpacity, 1, "a new state starts the blink visible")
            line.captionState = LiveCaptionLine.Recent
            compare(findChild(line, "captionCaret").visible, false)
        }

        // The drawn line: the accent caret just after the text, the text in
        // the full text colour; italic and dim when live.
        function test_theDrawnLineShowsTheCaretAfterTheText() {
            line.captionState = LiveCaptionLine.Current
            const caret = findChild(line, "captionCaret")
            line.caretOpacity = 1
            waitForRendering(line)
            const image = grabImage(line)
            const at = caret.mapToItem(line, 0, 0)
            verify(count(image, Qt.rect(at.x, at.y + 2, 2, caret.height - 4), StudioPalette.accent) >= caret.height - 6,
                   "the caret is drawn in the accent")
            const caption = findChild(line, "captionText")
            const textAt = caption.mapToItem(line, 0, 0)
            verify(count(image, Qt.rect(textAt.x, textAt.y, caption.width, caption.height), StudioPalette.text) > 30,
                   "the text is drawn in the text colour")
        }

        function test_theChipShowsItsCaptionAndCaretOnlyWhenAsked() {
            const label = findChild(chip, "chipLabel")
            compare(label.visible, false)
            const narrow = chip.implicitWidth
            chip.label = "Input"
            compare(label.visible, true)
            compare(label.text, "INPUT")
            compare(label.color, StudioPalette.textFaint)
            tryVerify(() => chip.implicitWidth > narrow + 7)
            compare(findChild(chip, "chipCaret").visible, false)
            chip.caret = true
            compare(findChild(chip, "chipCaret").visible, true)
            compare(findChild(chip, "sourceName").color, StudioPalette.text)
        }

        function test_anActiveChipIsRaisedAndAnInactiveOneDrawsNoBacking() {
            const backing = findChild(chip, "chipBacking")
            compare(backing.color.a, 0)
            compare(backing.border.color.a, 0)
            chip.active = true
            compare(backing.color, StudioPalette.surfaceHi)
            compare(backing.border.color, StudioPalette.borderHi)
            compare(backing.radius, 7.5, "radius 7, the line centred on the outline")
        }

        function test_aChipIsAButtonOnlyWithAnAction() {
            const press = findChild(chip, "chipButton")
            compare(press.visible, false)
            compare(press.enabled, false)
            mouseClick(chip)
            compare(chipClicks.count, 0)
            chip.hasAction = true
            compare(press.visible, true)
            mouseClick(chip)
            compare(chipClicks.count, 1)
            compare(press.background, null)
        }

        function test_theIconButtonWithoutAnActionIsDisabledButNamed() {
            const button = iconButton.button
            compare(button.enabled, false)
            compare(button.Accessible.name, "Pause")
            mouseClick(iconButton)
            compare(iconClicks.count, 0)
            iconButton.hasAction = true
            compare(button.enabled, true)
            mouseClick(iconButton)
            compare(iconClicks.count, 1)
            button.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Space)
            compare(iconClicks.count, 2)
        }

        function test_theActiveIconButtonIsHighlightedEvenWithoutAnAction() {
            const square = findChild(iconButton, "iconButtonSquare")
            compare(square.radius, 7)
            compare(square.color.a, 0)
            compare(findChild(iconButton, "iconButtonGlyph").color, StudioPalette.textDim)
            waitForRendering(iconButton)
            const plain = grabImage(iconButton).pixel(3, 12)
            iconButton.active = true
            compare(square.color, StudioPalette.accentDim)
            compare(findChild(iconButton, "iconButtonGlyph").color, StudioPalette.accent)
            waitForRendering(iconButton)
            verify(!near(grabImage(iconButton).pixel(3, 12), plain, 0.01), "the tinted square is drawn")
        }

        function test_noHoverOrPressedFill() {
            iconButton.hasAction = true
            const square = findChild(iconButton, "iconButtonSquare")
            mouseMove(iconButton, 12, 12)
            compare(square.color.a, 0)
            mousePress(iconButton, 12, 12)
            compare(square.color.a, 0)
            mouseRelease(iconButton, 12, 12)
            compare(iconClicks.count, 1)
        }

        function test_darkRecoloursTheChrome() {
            StudioAppearance.schemeOverride = StudioAppearance.Dark
            chip.active = true
            compare(findChild(chip, "chipBacking").color, StudioPalette.surfaceHi)
            compare(findChild(line, "captionText").color, StudioPalette.text)
            verify(StudioAppearance.dark)
        }
    }
}
