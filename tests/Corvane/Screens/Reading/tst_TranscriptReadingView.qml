import QtQuick
import QtTest
import Corvane.Testing

// The reading page over the stored two-voice interview, driven as a person
// would: the blocks as delegates of their kinds in order, the body inset,
// the current paragraph at a playhead, a drag on the waveform that seeks
// once at its end, a speed picked from the pill's menu and stored snapped,
// a segment's speaker reassigned from its row menu and a new speaker made
// for one, read back from the store, and the finished header scrolling away
// with the paragraphs.
Item {
    id: root
    width: 900
    height: 900

    TestCase {
        name: "TranscriptReadingView"
        when: windowShown

        property Item view: null
        property string transcriptId: ""

        function init() {
            // A transcript of its own for every test: edits never leak.
            transcriptId = ScreenFixture.addReadingTranscript("Studio interview")
            verify(transcriptId.length > 0)
            view = ScreenFixture.openTranscript("transcript", root, transcriptId)
            verify(view !== null)
            tryCompare(ScreenFixture.viewModel, "isLoaded", true)
            tryCompare(ScreenFixture.viewModel.body.blocks, "count", 13)
            // The list has laid out its head and first rows.
            tryVerify(() => item("blockList").contentHeight > 0)
        }

        function cleanup() {
            ScreenFixture.close()
            view = null
            root.width = 900
        }

        function item(name) {
            return findChild(view, name)
        }

        function test_blocksInOrderWithTheCurrentParagraph() {
            const list = item("blockList")
            const expected = ["paragraph", "marker", "paragraph", "takeBreak", "paragraph", "paragraph", "marker",
                              "paragraph", "takeBreak", "paragraph", "paragraph", "paragraph", "paragraph"]
            for (let i = 0; i < expected.length; ++i) {
                list.positionViewAtIndex(i, ListView.Contain)
                const delegate = list.itemAtIndex(i)
                verify(delegate !== null, "delegate " + i)
                compare(delegate.kind, expected[i], "block " + i)
                tryVerify(() => delegate.item !== null)
                compare(delegate.item.objectName, expected[i] === "paragraph" ? "paragraphRow"
                                                 : expected[i] === "marker" ? "markerRule" : "takeBreakRule")
            }
            list.positionViewAtBeginning()

            // A resting paragraph's body starts 94 pt in (at 0 s the first
            // paragraph is the current one; Ben's rests).
            const resting = list.itemAtIndex(2).item
            compare(list.itemAtIndex(2).isCurrent, false)
            compare(findChild(resting, "paragraphBody").mapToItem(resting, 0, 0).x, 94)
            compare(findChild(list.itemAtIndex(0).item, "paragraphBody").mapToItem(list.itemAtIndex(0).item, 0, 0).x, 92)
            compare(findChild(list.itemAtIndex(1).item, "markerLabel").text, "Budget")
            compare(findChild(list.itemAtIndex(3).item, "takePillText").text, "TAKE 2 · 0:20")

            // 12 s into 60 s is Ben's first paragraph: it gets the tinted
            // block, starting at the 78-pt column's edge.
            ScreenFixture.viewModel.player.playbackPosition = 12 / 60
            tryCompare(list.itemAtIndex(2), "isCurrent", true)
            compare(list.itemAtIndex(0).isCurrent, false)
            const block = findChild(list.itemAtIndex(2).item, "paragraphBlock")
            compare(block.x, 78)
            verify(Qt.colorEqual(findChild(list.itemAtIndex(2).item, "paragraphAccentBar").color,
                                 findChild(list.itemAtIndex(1).item, "markerLabel").color))
        }

        function test_finishedHeaderOverTheParagraphs() {
            compare(item("finishedTitle").text, "Studio interview")
            compare(view.title, "Studio interview", "the page is titled after its recording")
            verify(item("finishedEyebrow").text.indexOf("TRANSCRIBED \u00B7 ") === 0, item("finishedEyebrow").text)
            verify(item("finishedReadout").text.indexOf("1:00") > 0)
            // The skips move 5 s of the 60, never before the start or past the end.
            const cases = [["finishedSkipForward", 0, 5 / 60], ["finishedSkipBack", 2 / 60, 0],
                           ["finishedSkipForward", 58 / 60, 1], ["finishedSkipBack", 30 / 60, 25 / 60]]
            for (const [button, from, to] of cases) {
                ScreenFixture.viewModel.player.seek(from)
                mouseClick(item(button))
                fuzzyCompare(ScreenFixture.viewModel.player.playbackPosition, to, 1e-9, button + " from " + from)
            }
            // The header and the timeline sit above the paragraphs, inset 28
            // a side; the playback bar stays at the bottom, under every tab.
            const list = item("blockList")
            const bar = item("playbackBar")
            const header = item("finishedHeader")
            const timeline = item("timeline")
            verify(header.mapToItem(view, 0, 0).y < timeline.mapToItem(view, 0, 0).y)
            verify(timeline.mapToItem(view, 0, timeline.height).y < list.itemAtIndex(0).mapToItem(view, 0, 0).y)
            for (const part of [header, timeline]) {
                compare(part.mapToItem(list, 0, 0).x, 28, part.objectName)
                compare(part.width, list.width - 56, part.objectName)
            }
            verify(bar.mapToItem(view, 0, 0).y >= list.mapToItem(view, 0, list.height).y)
            compare(timeline.height, 130)
        }

        // The header and the timeline scroll away with the paragraphs; the
        // outline rail beside the list stays where it is.
        function test_headerScrollsWithTheParagraphs() {
            root.width = 1300 // wide enough for the rail beside the list
            const list = item("blockList")
            const header = item("finishedHeader")
            const timeline = item("timeline")
            const rail = item("outlineRail")
            tryCompare(rail, "visible", true)
            waitForRendering(view)
            const listTop = list.mapToItem(view, 0, 0).y
            const headerTop = header.mapToItem(view, 0, 0).y
            const timelineTop = timeline.mapToItem(view, 0, 0).y
            const railTop = rail.mapToItem(view, 0, 0).y
            compare(headerTop, listTop + 22, "the header opens the list")
            const start = list.contentY
            const range = list.topMargin + list.contentHeight + list.bottomMargin - list.height
            verify(range > 300, "the body is long enough to scroll past the head: " + range)
            list.contentY = start + 120
            compare(header.mapToItem(view, 0, 0).y, headerTop - 120)
            compare(timeline.mapToItem(view, 0, 0).y, timelineTop - 120)
            compare(rail.mapToItem(view, 0, 0).y, railTop)
            // Scrolled past it, the header is out of the list's view.
            list.contentY = start + timelineTop - listTop + timeline.height + 20
            verify(timeline.mapToItem(list, 0, timeline.height).y < 0)
            list.contentY = start
            compare(header.mapToItem(view, 0, 0).y, headerTop)
        }

        function test_searchHighlightsWithoutMarkup() {
            ScreenFixture.viewModel.body.searchText = "  CAFE "
            const list = item("blockList")
            tryVerify(() => list.itemAtIndex(0) !== null && list.itemAtIndex(0).item !== null)
            const body = findChild(list.itemAtIndex(0).item, "paragraphBody")
            tryVerify(() => body.text.indexOf("background-color:#ffff00") >= 0
                            || body.text.indexOf("background-color:#FFFF00") >= 0)
            compare(body.getText(0, body.length), "Welcome back to the studio. Today we talk about the budget for the café.")
        }

        function test_dragOnTheWaveformSeeksOnceAtItsEnd() {
            const scrubber = item("waveformScrubber")
            verify(scrubber.visible)
            compare(ScreenFixture.viewModel.player.seekCount, 0)
            const y = scrubber.height / 2
            mousePress(scrubber, scrubber.width * 0.25, y)
            mouseMove(scrubber, scrubber.width * 0.5, y)
            fuzzyCompare(ScreenFixture.viewModel.player.playbackPosition, 0.5, 0.01)
            compare(ScreenFixture.viewModel.player.seekCount, 0, "no seek while dragging")
            mouseMove(scrubber, scrubber.width * 0.75, y)
            mouseRelease(scrubber, scrubber.width * 0.75, y)
            compare(ScreenFixture.viewModel.player.seekCount, 1)
            fuzzyCompare(ScreenFixture.viewModel.player.playbackPosition, 0.75, 0.01)
            compare(item("elapsedTime").text, "0:45")
            compare(item("totalTime").text, "1:00")
            // Past the right edge commits 1.
            mousePress(scrubber, scrubber.width * 0.9, y)
            mouseMove(scrubber, scrubber.width + 40, y)
            mouseRelease(scrubber, scrubber.width + 40, y)
            compare(ScreenFixture.viewModel.player.seekCount, 2)
            compare(ScreenFixture.viewModel.player.playbackPosition, 1)
            compare(item("playPauseButton").enabled, false)
            verify(item("audioUnavailable").visible)
        }

        function test_speedPickedFromThePillIsStored() {
            const pill = item("speedPill")
            compare(item("speedPillText").text, "1×")
            mouseClick(pill)
            const menu = item("speedMenu")
            tryCompare(menu, "opened", true)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down) // 0.5, 0.75, 1, 1.25, 1.5
            keyClick(Qt.Key_Return)
            tryCompare(ScreenFixture.viewModel.player, "playbackSpeed", 1.5)
            compare(item("speedPillText").text, "1.5×")
        }

        function test_segmentSpeakerReassignedFromItsMenu() {
            const chips = item("bodyModeChips")
            // The second chip is "Segments".
            mouseClick(chips, chips.width - 20, chips.height / 2)
            tryCompare(item("segmentList"), "visible", true)
            const list = item("segmentList")
            // The rows are made once the segments show.
            tryVerify(() => list.itemAtIndex(0) !== null)
            const row = list.itemAtIndex(0)
            compare(row.speakerName, "Ada")
            compare(findChild(row, "segmentTimestamp").text, "0:00")
            row.openMenu()
            tryCompare(findChild(row, "segmentMenu"), "opened", true)
            keyClick(Qt.Key_Down)   // Reassign Speaker
            keyClick(Qt.Key_Right)  // its submenu, Ada (checked) highlighted
            tryCompare(findChild(row, "reassignMenu"), "opened", true)
            keyClick(Qt.Key_Down)   // Ben
            keyClick(Qt.Key_Return)
            const ids = ScreenFixture.segmentIds(transcriptId)
            tryVerify(() => ScreenFixture.speakerOfSegment(ids[0]) === "Ben")
            tryCompare(list.itemAtIndex(0), "speakerName", "Ben")
        }

        // "New Speaker…" in a segment's menu asks for a name: a blank one
        // cannot be saved, Cancel changes nothing, and a saved name becomes
        // the segment's new speaker in the store.
        function test_segmentGetsANewSpeakerFromItsMenu() {
            const chips = item("bodyModeChips")
            mouseClick(chips, chips.width - 20, chips.height / 2)
            const list = item("segmentList")
            tryCompare(list, "visible", true)
            tryVerify(() => list.itemAtIndex(1) !== null)
            const row = list.itemAtIndex(1)
            const ids = ScreenFixture.segmentIds(transcriptId)
            const was = ScreenFixture.speakerOfSegment(ids[1])
            const dialog = item("newSpeakerDialog")
            const field = findChild(dialog.contentItem, "newSpeakerName")
            const save = findChild(dialog.footer, "newSpeakerCreate")
            const requestNewSpeaker = () => {
                row.openMenu()
                tryCompare(findChild(row, "segmentMenu"), "opened", true)
                keyClick(Qt.Key_Down)   // Reassign Speaker
                keyClick(Qt.Key_Right)  // its submenu, Ada (checked) highlighted
                tryCompare(findChild(row, "reassignMenu"), "opened", true)
                keyClick(Qt.Key_Down)   // Ben
                keyClick(Qt.Key_Down)   // Unassign
                keyClick(Qt.Key_Down)   // New Speaker…
                keyClick(Qt.Key_Return)
                tryCompare(dialog, "opened", true)
                compare(field.text, "", "every prompt starts empty")
            }
            requestNewSpeaker()
            compare(dialog.header.text, "New Speaker")
            compare(save.enabled, false)
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Space)
            compare(field.text, "  ", "the name field has the focus")
            compare(save.enabled, false, "a blank name")
            keyClick(Qt.Key_Return)
            compare(dialog.opened, true, "Return does not save a blank name")
            field.text = "Cleo"
            mouseClick(findChild(dialog.footer, "newSpeakerCancel"))
            tryCompare(dialog, "opened", false)
            compare(ScreenFixture.speakerOfSegment(ids[1]), was)

            requestNewSpeaker()
            keyClick(Qt.Key_Space)
            compare(save.enabled, false)
            keyClick(Qt.Key_C)
            keyClick(Qt.Key_L)
            keyClick(Qt.Key_E)
            keyClick(Qt.Key_O)
            verify(save.enabled)
            keyClick(Qt.Key_Return)
            tryCompare(dialog, "opened", false)
            tryVerify(() => ScreenFixture.speakerOfSegment(ids[1]) === "cleo")
            tryCompare(list.itemAtIndex(1), "speakerName", "cleo")
            compare(ScreenFixture.speakerOfSegment(ids[0]), "Ada", "only the row's segment moves")
            compare(ScreenFixture.viewModel.errorMessage, "")
        }

        function test_speakerRenamedFromThePopover() {
            mouseClick(item("speakersButton"))
            const popover = item("speakersPopover")
            tryCompare(popover, "opened", true)
            const field = findChild(popover.contentItem, "speakerName")
            compare(field.text, "Ada")
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_Space)       // a blank name is not saved
            keyClick(Qt.Key_Return)
            const ids = ScreenFixture.segmentIds(transcriptId)
            compare(ScreenFixture.speakerOfSegment(ids[0]), "Ada")
            field.text = " Adele "
            keyClick(Qt.Key_Return)
            tryVerify(() => ScreenFixture.speakerOfSegment(ids[0]) === "Adele")
        }

        function test_exportMenuOffersTheWritableFormatsAndShowsTheOutcome() {
            const button = item("exportButton")
            verify(button !== null && button.visible)
            mouseClick(button)
            const menu = findChild(button, "exportMenu")
            tryCompare(menu, "opened", true)
            const markdown = findChild(menu.contentItem, "exportAs_markdown")
            verify(markdown !== null)
            verify(findChild(menu.contentItem, "exportAs_pdf") === null, "nothing offered that cannot be written")
            markdown.triggered()
            const alert = item("exportAlert")
            tryCompare(alert, "visible", true)
            verify(ScreenFixture.viewModel.exports.alertTitle.length > 0)
            mouseClick(findChild(alert, "exportAlertOk"))
            tryCompare(alert, "visible", false)
        }
    }
}
