import QtQuick
import QtQuick.Controls
import QtTest
import Corvane.Testing

// The transcript page's tab strip and options inspector over the stored
// two-voice interview, driven as a person would: the strip as one segmented
// control (no wider than 480) whose segments switch the page's tab; the
// inspector open at first with its sections in order; the text-size slider
// stepping in whole points within 11…22; the two switches hiding the
// segment rows' times and speakers; the audit section only for a
// transcript that rules changed, collapsed at first; the offset row's text;
// a speaker renamed and recoloured from the row's menu and read back from
// the store; and a favourite row that moves the playhead and scrolls the
// segment list to its row.
Item {
    id: root
    width: 1100
    height: 800

    TestCase {
        name: "OptionsInspector"
        when: windowShown

        property Item view: null
        property string transcriptId: ""

        function init() {
            transcriptId = ScreenFixture.addReadingTranscript("Studio interview")
            verify(transcriptId.length > 0)
        }

        function open() {
            view = ScreenFixture.openTranscript("transcript", root, transcriptId)
            verify(view !== null)
            tryCompare(ScreenFixture.viewModel, "isLoaded", true)
            tryCompare(ScreenFixture.viewModel.body.blocks, "count", 13)
        }

        function cleanup() {
            ScreenFixture.close()
            view = null
        }

        function item(name) {
            return findChild(view, name)
        }

        function allNamed(parent, name) {
            let found = []
            for (let i = 0; i < parent.children.length; ++i) {
                const child = parent.children[i]
                if (child.objectName === name)
                    found.push(child)
                found = found.concat(allNamed(child, name))
            }
            return found
        }

        function visibleSegmentRow() {
            const list = item("segmentList")
            tryVerify(() => list.itemAtIndex(0) !== null)
            return list.itemAtIndex(0)
        }

        function test_theTabStripSwitchesTabs() {
            open()
            const strip = item("tabStrip")
            verify(strip.visible)
            compare(strip.shownLabels, ["Transcript", "Highlights", "Action Items", "Chat", "Translation"])
            const track = findChild(strip, "tabStripTrack")
            verify(track.width <= 480)
            // Centred in the space it is given.
            fuzzyCompare(track.x + track.width / 2, strip.width / 2, 1)
            const highlights = findChild(strip, "tab.Highlights")
            compare(highlights.width, findChild(strip, "tab.Transcript").width)
            mouseClick(highlights)
            tryCompare(ScreenFixture.viewModel, "selectedTab", 1)
            compare(item("readingBody").visible, false)
            // Keyboard: Right and Left step through the offered tabs.
            strip.forceActiveFocus()
            keyClick(Qt.Key_Right)
            compare(ScreenFixture.viewModel.selectedTab, 2)
            keyClick(Qt.Key_Left)
            keyClick(Qt.Key_Left)
            compare(ScreenFixture.viewModel.selectedTab, 0)
            keyClick(Qt.Key_Left)
            compare(ScreenFixture.viewModel.selectedTab, 0)
            tryCompare(item("readingBody"), "visible", true)
        }

        function test_theInspectorShowsItsSectionsAndDisplayOptions() {
            open()
            const inspector = item("optionsInspector")
            verify(inspector.visible)
            verify(inspector.width >= 240 && inspector.width <= 360)
            // No rules changed this transcript: no audit section.
            compare(findChild(inspector, "auditSection").visible, false)
            compare(findChild(inspector, "auditDisclosure").visible, false)
            compare(findChild(inspector, "offsetValue").text, "0s")
            compare(findChild(inspector, "speakersEmpty").visible, false)
            compare(allNamed(inspector, "inspectorSpeakerRow").length, 2)
            verify(findChild(inspector, "favoritesEmpty").visible)
            compare(findChild(inspector, "favoritesEmpty").text.length > 0, true)

            // The inspector button hides and shows it.
            mouseClick(item("inspectorButton"))
            tryCompare(inspector, "visible", false)
            mouseClick(item("inspectorButton"))
            tryCompare(inspector, "visible", true)

            ScreenFixture.viewModel.body.bodyMode = 1 // segments
            let row = visibleSegmentRow()
            verify(findChild(row, "segmentTimestamp").visible)
            const slider = findChild(inspector, "fontSizeSlider")
            compare(slider.value, 14)
            compare(slider.from, 11)
            compare(slider.to, 22)
            compare(slider.stepSize, 1)
            slider.forceActiveFocus()
            keyClick(Qt.Key_Right)
            compare(ScreenFixture.viewModel.options.fontSize, 15)
            compare(row.fontSize, 15)
            for (let i = 0; i < 12; ++i)
                keyClick(Qt.Key_Right)
            compare(ScreenFixture.viewModel.options.fontSize, 22)
            compare(findChild(inspector, "fontSizeValue").text, "22")

            const timestamps = findChild(inspector, "showTimestampsSwitch")
            verify(timestamps.checked)
            mouseClick(timestamps)
            compare(ScreenFixture.viewModel.options.showsTimestamps, false)
            tryCompare(findChild(row, "segmentTimestamp"), "visible", false)
            mouseClick(findChild(inspector, "showSpeakersSwitch"))
            compare(ScreenFixture.viewModel.options.showsSpeakers, false)
            compare(row.showsSpeaker, false)

            // Compact rows, from the toolbar, are stored for every page.
            mouseClick(item("compactModeButton"))
            tryCompare(row, "isCompact", true)
            mouseClick(item("compactModeButton"))
            tryCompare(row, "isCompact", false)
        }

        function test_theAuditListsEachRuleOnceOpened() {
            verify(ScreenFixture.addFindReplaceAudit(transcriptId, "gonna", "going to", 12))
            verify(ScreenFixture.addFindReplaceAudit(transcriptId, "teh", "the", 1200))
            open()
            const inspector = item("optionsInspector")
            verify(findChild(inspector, "auditSection").visible)
            const disclosure = findChild(inspector, "auditDisclosure")
            verify(disclosure.visible)
            compare(disclosure.Accessible.name, "2 rules applied")
            compare(allNamed(inspector, "auditRow").length, 0)
            mouseClick(disclosure)
            tryCompare(disclosure, "checked", true)
            const rows = allNamed(inspector, "auditRow")
            compare(rows.length, 2)
            compare(rows[0].pattern, "gonna")
            compare(rows[1].replacement, "the")
            compare(rows[1].matchCount, Number(1200).toLocaleString(Qt.locale(), "f", 0))
        }

        function test_aSpeakerIsRenamedAndRecolouredFromItsMenu() {
            open()
            const inspector = item("optionsInspector")
            const ada = allNamed(inspector, "inspectorSpeakerRow")[0]
            const menuButton = findChild(ada, "speakerEditMenuButton")
            mouseClick(menuButton)
            const rename = findChild(ada, "speakerRenameItem")
            tryVerify(() => rename.visible)
            mouseClick(rename)
            const alert = findChild(inspector, "renameSpeakerAlert")
            tryCompare(alert, "opened", true)
            const field = findChild(alert, "renameSpeakerField")
            compare(field.text, "Ada")
            field.selectAll()
            keyClick(Qt.Key_Backspace)
            for (const c of "Ada Lovelace")
                keyClick(c)
            keyClick(Qt.Key_Return)
            tryCompare(alert, "visible", false)
            tryCompare(ScreenFixture.viewModel.speakers.rows, "count", 2)
            let names = []
            for (let i = 0; i < allNamed(inspector, "inspectorSpeakerRow").length; ++i)
                names.push(allNamed(inspector, "inspectorSpeakerRow")[i].name)
            verify(names.indexOf("Ada Lovelace") >= 0, names)

            // The colour sheet stores each pick at once; Done only closes.
            const row = allNamed(inspector, "inspectorSpeakerRow").find(r => r.name === "Ben")
            mouseClick(findChild(row, "speakerEditMenuButton"))
            const recolor = findChild(row, "speakerColorItem")
            tryVerify(() => recolor.visible)
            mouseClick(recolor)
            const sheet = findChild(inspector, "speakerColorSheet")
            tryCompare(sheet, "opened", true)
            const swatches = allNamed(sheet.contentItem, "speakerColorSwatch")
            verify(swatches.length > 1)
            const pick = swatches.find(s => !s.selected)
            mouseClick(pick)
            tryVerify(() => allNamed(inspector, "inspectorSpeakerRow").find(r => r.name === "Ben").color.toLowerCase()
                      === pick.modelData.toLowerCase())
            mouseClick(findChild(sheet, "speakerColorDone"))
            tryCompare(sheet, "visible", false)
        }

        function test_aFavouriteMovesThePlayheadAndScrollsToItsRow() {
            open()
            ScreenFixture.viewModel.body.bodyMode = 1 // segments
            const ids = ScreenFixture.segmentIds(transcriptId)
            const last = ids[ids.length - 1]
            ScreenFixture.viewModel.toggleFavorite(last)
            const inspector = item("optionsInspector")
            tryCompare(findChild(inspector, "favoritesEmpty"), "visible", false)
            const favorite = findChild(inspector, "favoriteJumpRow")
            verify(favorite !== null)
            verify(favorite.Accessible.name.startsWith("0:55 — "))
            const list = item("segmentList")
            list.positionViewAtBeginning()
            mouseClick(favorite)
            tryCompare(ScreenFixture.viewModel.body, "scrollTarget", "")
            fuzzyCompare(ScreenFixture.viewModel.player.playbackPosition * 60, 55, 0.01)
            // The favourite's row is now in view.
            const index = ScreenFixture.viewModel.body.segments.indexOf(last)
            tryVerify(() => list.itemAtIndex(index) !== null && list.itemAtIndex(index).y + list.itemAtIndex(index).height
                      > list.contentY && list.itemAtIndex(index).y < list.contentY + list.height)
        }
    }
}
