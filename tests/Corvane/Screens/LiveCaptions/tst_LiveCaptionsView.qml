import QtQuick
import QtTest
import Corvane.DesignSystem
import Corvane.Screens
import Corvane.Testing

// The captions panel over the demo (no audio server, so the engine cannot
// run): the state body says so once the selection is answered, and Ctrl+F
// and Escape enter and leave the search bar. Captions are put in the view
// model's line list as a session would: the tall body draws them as a
// transcript, and in both panels the user's drag leaves the live line (the
// jump-to-live pill shows) while scrolls the list makes itself do not.
Item {
    id: root
    width: 1040
    height: 420

    TestCase {
        name: "LiveCaptionsView"
        when: windowShown

        property Item view: null

        function init() {
            view = ScreenFixture.open("live-captions", root)
            verify(view !== null)
        }

        function cleanup() {
            if (view && view.display)
                view.display.layout = LiveCaptionsDisplay.Default
            ScreenFixture.close()
            view = null
        }

        function texts(count) {
            const out = []
            for (let i = 0; i < count; ++i)
                out.push("Caption line number " + i + " of a long session that keeps going")
            return out
        }

        // The tall body, once its layout is chosen.
        function openTall() {
            view.display.layout = LiveCaptionsDisplay.Tall
            const tall = findChild(view, "tallBody")
            tryVerify(() => tall.visible)
            return tall
        }

        function test_theTallBodyIsATranscriptThatFadesWithAge() {
            verify(ScreenFixture.showCaptionLines(["Good morning  everyone", "The budget", "meeting starts at noon"],
                                                  "and the agenda"))
            const tall = openTall()
            compare(findChild(view, "stateBody").visible, false)
            compare(findChild(view, "defaultLines").visible, false)
            const summary = findChild(tall, "tallSummary")
            verify(summary.text.indexOf("9 ") === 0, summary.text)
            verify(summary.text.indexOf("1") > 0, summary.text)
            compare(summary.text, summary.text.toUpperCase())
            verify(findChild(tall, "tallEyebrow").visible)

            const rows = [findChild(tall, "tallRow0"), findChild(tall, "tallRow1"), findChild(tall, "tallRow2")]
            fuzzyCompare(rows[0].opacity, 0.08, 0.001)
            fuzzyCompare(rows[1].opacity, 0.08 + 0.92 * Math.pow(0.5, 1.6), 0.001)
            compare(rows[2].opacity, 1)
            const newest = findChild(rows[2], "tallCaption")
            const older = findChild(rows[1], "tallCaption")
            compare(newest.font.pixelSize, 17)
            verify(older.font.pixelSize < 17)
            compare(newest.color, StudioPalette.text)
            const live = findChild(tall, "tallLiveRow")
            verify(live !== null)
            const liveText = findChild(live, "tallCaption")
            verify(liveText.font.italic)
            compare(liveText.text, "and the agenda")
            verify(!newest.font.italic)

            // A session without captions yet: no eyebrow, nothing counted.
            verify(ScreenFixture.showCaptionLines([], ""))
            tryVerify(() => !findChild(tall, "tallEyebrow").visible)
            verify(findChild(tall, "tallSummary").text.indexOf("0") === 0)
        }

        function test_aDragLeavesTheLiveLineAndThePillReturnsToIt_data() {
            return [{tag: "default panel", tall: false}, {tag: "tall panel", tall: true}]
        }

        function test_aDragLeavesTheLiveLineAndThePillReturnsToIt(data) {
            const model = ScreenFixture.viewModel
            verify(ScreenFixture.showCaptionLines(texts(40), "still speaking"))
            const body = data.tall ? openTall() : view
            const list = findChild(body, "captionLines")
            const pill = findChild(body, "jumpToLive")
            tryVerify(() => list.visible && list.count === 41)
            tryVerify(() => list.atYEnd, 5000, "the list starts at the live line")
            compare(model.isAtLive, true)
            compare(pill.visible, false)

            // Scrolls the list makes itself are not the user's.
            list.positionViewAtBeginning()
            compare(model.isAtLive, true)
            verify(ScreenFixture.showCaptionLines(texts(41), "still speaking"))
            tryVerify(() => list.atYEnd, 5000, "new text follows the live line")

            // The user drags the list down (back in the session).
            mouseDrag(list, list.width / 2, list.height / 4, 0, list.height / 2)
            tryCompare(model, "isAtLive", false)
            tryCompare(pill, "visible", true)
            tryCompare(list, "moving", false)
            const readingAt = list.contentY
            verify(ScreenFixture.showCaptionLines(texts(42), "more words"))
            tryCompare(list, "count", 43)
            compare(list.contentY, readingAt, "new text leaves the reader where they are")
            compare(model.isAtLive, false)

            mouseClick(pill)
            compare(model.isAtLive, true)
            tryVerify(() => list.atYEnd, 5000, "back at the live line")
            tryCompare(pill, "visible", false)
        }

        // The default panel: every confirmed line but the newest is recent,
        // fading with age from 0.08; the newest is current, or recent while
        // the live line (italic, with the caret) follows it.
        function test_theDefaultPanelFadesOlderLinesAndMarksTheNewest() {
            verify(ScreenFixture.showCaptionLines(["one", "two", "three", "four", "five"], ""))
            const list = findChild(view, "captionLines")
            tryVerify(() => list.visible && list.count === 5)
            const expected = [0.08, 0.1801, 0.3835, 0.6606, 1]
            for (let i = 0; i < 5; ++i) {
                const row = list.itemAtIndex(i)
                verify(row !== null, "row " + i)
                fuzzyCompare(row.opacity, expected[i], 0.001)
                compare(row.captionState, i === 4 ? LiveCaptionLine.Current : LiveCaptionLine.Recent)
            }
            verify(ScreenFixture.showCaptionLines(["one", "two", "three", "four", "five", "six"], "and more"))
            tryCompare(list, "count", 7)
            tryVerify(() => list.itemAtIndex(6) !== null && list.itemAtIndex(5) !== null)
            compare(list.itemAtIndex(5).opacity, 1)
            compare(list.itemAtIndex(5).captionState, LiveCaptionLine.Recent, "the live line follows it")
            const live = list.itemAtIndex(6)
            compare(live.captionState, LiveCaptionLine.Live)
            compare(live.opacity, 1)
            verify(findChild(live, "captionText").font.italic)
            verify(findChild(live, "captionCaret").visible)
            compare(findChild(list.itemAtIndex(5), "captionCaret").visible, false)
        }

        function test_aHostThatCannotCaptionSaysSo() {
            const model = ScreenFixture.viewModel
            tryCompare(model, "isSelecting", false)
            const state = findChild(view, "stateText")
            tryVerify(() => state.visible && state.text.length > 0)
            compare(findChild(view, "captionLines").visible, false)
            compare(findChild(view, "pauseButtonControl").enabled, false, "nothing to pause")
            compare(findChild(view, "jumpToLive").visible, false)
        }

        function test_ctrlFSearchesAndEscapeLeaves() {
            const field = findChild(view, "searchField")
            compare(view.searchMode, false)
            keyClick(Qt.Key_F, Qt.ControlModifier)
            compare(view.searchMode, true)
            tryVerify(() => field.activeFocus)
            keyClick(Qt.Key_W)
            compare(ScreenFixture.viewModel.searchQuery, "w")
            keyClick(Qt.Key_Escape)
            compare(view.searchMode, false)
            compare(ScreenFixture.viewModel.searchQuery, "")
        }
    }
}
