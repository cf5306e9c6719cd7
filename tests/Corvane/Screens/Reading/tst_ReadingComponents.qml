import QtQuick
import QtTest
import Corvane.DesignSystem
import Corvane.Screens

// The library's pieces on their own: a transcript list row (tag, speaker
// names, hover, callbacks) and the filter chips (selection written on click,
// a selection that matches no chip), a take-break rule whose pill keeps its
// size when the row is too narrow for the dashes, the current paragraph's
// block hugging its text without a binding loop, and the finished header's
// transport (one signal per press, the play glyph following the state and
// springing into place) and title (an accent part in italics, the user's
// text never read as markup).
Item {
    id: root
    width: 1000
    height: 400

    property string chosen: "none"
    property int taps: 0

    StudioTranscriptListRow {
        id: listRow
        width: 1000
        title: "Studio interview"
        status: "Transcribed"
        tag: "budget"
        hasTag: true
        when: "14 Dec 2026"
        duration: "1:00"
        speakers: [{ name: "Ada", color: "#6EA8FF", size: StudioPersonAvatar.SM },
                   { name: "Ben", color: "#C98668", size: StudioPersonAvatar.SM },
                   { name: "Cleo", color: "#7EB88A", size: StudioPersonAvatar.SM }]
        fileSize: "1.2 MB"
        isFavorited: true
        sourceLetter: "M"
        seed: 1
        onTapped: root.taps += 1
    }

    StudioFilterChipGroup {
        id: chips
        y: 60
        options: [{ value: "all", label: "All" }, { value: "zoom", label: "Zoom" }, { value: "file", label: "File" }]
        selection: "nothing"
        onSelected: value => root.chosen = value
    }

    StudioFilterChipGroup {
        id: emptyChips
        y: 120
    }

    StudioFinishedTakeBreakRule {
        id: narrowRule
        y: 180
        width: 120
        takeIndex: 3
        startTimecode: "12:07"
    }

    property var transportCalls: []

    StudioFinishedHeader {
        id: finishedHeader
        y: 240
        width: 900
        eyebrow: "TRANSCRIBED · Dec 14, 2026 · 9:41 AM"
        title: "Standup <b>notes</b>"
        recordingTime: "0:05"
        totalDuration: "1:00"
        onPlayPause: root.transportCalls = root.transportCalls.concat(["playPause"])
        onSkipBack: root.transportCalls = root.transportCalls.concat(["back"])
        onSkipForward: root.transportCalls = root.transportCalls.concat(["forward"])
    }

    Component {
        id: paragraphRow
        StudioFinishedParagraphRow {
            y: 320
            timecode: "0:12"
            speakerTag: "Ben"
            speakerColor: "#C98668"
        }
    }

    property var appliedOffsets: []

    AdjustStartTimestampSheet {
        id: sheet
        initialOffset: 0
        previewSegments: [10, 3590, 20, 30, 40]
        onApplied: offset => root.appliedOffsets = root.appliedOffsets.concat([offset])
    }

    TestCase {
        name: "ReadingComponents"
        when: windowShown

        function test_listRowTexts() {
            compare(findChild(listRow, "listRowTag").text, "#budget")
            compare(ReadingFormat.tagText("#done"), "#done")
            compare(ReadingFormat.tagText(""), "#")
            compare(findChild(listRow, "listRowSpeakers").text, "Ada + 2 more")
            compare(ReadingFormat.speakerNames(["Ada", "Ben"]), "Ada, Ben")
            compare(ReadingFormat.speakerNames([]), "")
            compare(findChild(listRow, "listRowBadge").text, "M")
            compare(listRow.Accessible.description, "Transcribed · 14 Dec 2026 · 1:00")
        }

        function test_listRowHoverAndTap() {
            const background = findChild(listRow, "listRowBackground")
            mouseMove(listRow, 500, listRow.height / 2)
            tryVerify(() => Qt.colorEqual(background.color, StudioPalette.surface))
            mouseClick(listRow, 500, listRow.height / 2)
            compare(root.taps, 1)
            mouseMove(root, 500, 390)
            tryVerify(() => background.color.a === 0)
        }

        function test_chipsWriteTheSelection() {
            const all = findChildren(chips, "filterChip")
            compare(all.length, 3)
            for (const chip of all)
                compare(chip.isSelected, false, "a selection matching no chip selects none")
            mouseClick(all[1])
            compare(chips.selection, "zoom")
            compare(root.chosen, "zoom")
            verify(all[1].isSelected)
            root.chosen = ""
            mouseClick(all[1])
            compare(root.chosen, "zoom", "clicking the selected chip writes it again")
            compare(emptyChips.width, 4)
        }

        function test_narrowTakeBreakKeepsItsPill() {
            const pill = findChild(narrowRule, "takePill")
            const text = findChild(narrowRule, "takePillText")
            compare(text.text, "TAKE 3 · 12:07")
            verify(pill.width >= text.implicitWidth + 16)
        }

        function test_startTimestampSheet() {
            sheet.open()
            tryCompare(sheet, "opened", true)
            const field = findChild(sheet.contentItem, "offsetField")
            const apply = findChild(sheet.footer, "applyButton")
            const reset = findChild(sheet.footer, "resetButton")
            compare(field.text, "0")
            verify(apply.enabled)
            compare(reset.enabled, false, "nothing to reset from 0 to 0")
            const cases = [[" \n ", false, false], ["1:30", false, false], ["12,5", false, false],
                           ["inf", false, false], ["1e308", false, false], ["-0", true, false],
                           ["5", true, true], ["1e2", true, true]]
            for (const [draft, canApply, canReset] of cases) {
                field.text = draft
                compare(apply.enabled, canApply, draft)
                compare(reset.enabled, canReset, draft)
            }
            // The preview: the first three starts, shifted by the draft (never below 0:00).
            findChild(sheet.contentItem, "previewSwitch").checked = true
            field.text = "-30"
            const section = findChild(sheet.contentItem, "previewSection")
            verify(section.visible)
            compare(findChildren(section, "previewRow").length, 3)
            compare(findChildren(section, "previewShifted")[0].text, "0:00")
            field.text = "20"
            compare(findChildren(section, "previewShifted")[1].text, "1:00:10")
            compare(findChildren(section, "previewRaw")[1].text, "59:50")
            // Reset stores 0 whatever the draft says.
            mouseClick(reset)
            tryCompare(sheet, "opened", false)
            compare(root.appliedOffsets, [0])
            // Reopened: the stored offset again, the preview hidden; Apply sends the draft.
            sheet.open()
            tryCompare(sheet, "opened", true)
            compare(findChild(sheet.contentItem, "previewSwitch").checked, false)
            field.text = " 12.5 "
            mouseClick(apply)
            tryCompare(sheet, "opened", false)
            compare(root.appliedOffsets, [0, 12.5])
        }

        function test_finishedHeaderTransport() {
            root.transportCalls = []
            const play = findChild(finishedHeader, "finishedPlayPause")
            compare(play.symbol, "play.fill")
            compare(play.Accessible.name, "Play")
            mouseClick(findChild(finishedHeader, "finishedSkipBack"))
            mouseClick(play)
            mouseClick(findChild(finishedHeader, "finishedSkipForward"))
            compare(root.transportCalls, ["back", "playPause", "forward"])
            // The new glyph springs into place from smaller and ends at full size.
            const glyph = findChild(play, "transportGlyph")
            compare(glyph.scale, 1)
            finishedHeader.isPlaying = true
            compare(play.symbol, "pause.fill")
            compare(play.Accessible.name, "Pause")
            verify(play.swappingGlyph)
            verify(glyph.scale < 1, glyph.scale)
            tryCompare(play, "swappingGlyph", false)
            compare(glyph.scale, 1)
            compare(findChild(finishedHeader, "finishedSkipBack").swappingGlyph, false, "only the play glyph changes")
            compare(play.width, 46)
            compare(findChild(finishedHeader, "finishedSkipBack").width, 38)
            finishedHeader.isPlaying = false
            verify(play.swappingGlyph)
            tryCompare(play, "swappingGlyph", false)
            compare(glyph.scale, 1)
            const readout = findChild(finishedHeader, "finishedReadout")
            verify(readout.text.indexOf("0:05</font> / 1:00") >= 0, readout.text)
        }

        function test_finishedHeaderTitle() {
            const title = findChild(finishedHeader, "finishedTitle")
            compare(title.textFormat, Text.PlainText)
            compare(title.text, "Standup <b>notes</b>", "a plain title is shown verbatim")
            finishedHeader.titleAccent = "& more"
            compare(title.textFormat, Text.StyledText)
            verify(title.text.indexOf("Standup &lt;b&gt;notes&lt;/b&gt; <i>") === 0, title.text)
            verify(title.text.indexOf("&amp; more</font></i>") > 0, title.text)
            finishedHeader.titleAccent = ""
            // The title column and the transport share their bottom edge.
            const transport = findChild(finishedHeader, "finishedTransport")
            const column = title.parent
            compare(Math.round(transport.y + transport.height), Math.round(column.y + column.height))
        }

        // The current paragraph's tinted block is as wide as its text plus
        // 28, at most to the row's trailing edge, and sizing it loops no
        // binding, however the row's width, body or state change.
        function test_currentParagraphBlockHugsItsText() {
            failOnWarning(/Binding loop/)
            const shortBody = "Thanks, Ada."
            const longBody = "The budget for the café covers the new espresso machine, two more chairs by the window, "
                             + "the repairs to the terrace and a year of the bakery's deliveries, which we agreed last week."
            const cases = [[shortBody, 600, false], [longBody, 600, true], [longBody, 320, true], [shortBody, 160, true]]
            for (const [body, width, wraps] of cases) {
                // Resting first; the playhead then reaches it.
                const row = createTemporaryObject(paragraphRow, root, { "width": width, "body": body })
                verify(row !== null)
                row.isCurrent = true
                const block = findChild(row, "paragraphBlock")
                const text = findChild(row, "paragraphBody")
                const label = body.length + " chars at " + width
                compare(block.x, 78, label)
                verify(block.width <= width - 78, label)
                compare(block.width, Math.min(text.contentWidth + 28, width - 78), label)
                compare(text.lineCount > 1, wraps, label)
                if (!wraps)
                    verify(block.width < width - 78 - 100, label + ": a short paragraph gets a short block")
                // Resting, then current again at another width.
                row.isCurrent = false
                compare(block.x, 94, label)
                compare(block.width, width - 94, label)
                row.width = width + 40
                row.isCurrent = true
                compare(block.width, Math.min(text.contentWidth + 28, width + 40 - 78), label)
                row.body = body + " " + body
                verify(block.width <= width + 40 - 78, label)
            }
        }

        function findChildren(parent, name) {
            const out = []
            const visit = item => {
                if (!item || !item.children)
                    return
                for (let i = 0; i < item.children.length; ++i) {
                    const child = item.children[i]
                    if (child.objectName === name)
                        out.push(child)
                    visit(child)
                }
            }
            visit(parent)
            return out
        }
    }
}
