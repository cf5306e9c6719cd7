import QtQuick
import QtTest
import Corvane.Testing

// The meeting page driven as a person would: the stored title, the speaker
// blocks with the search text highlighted, the inspector's display mode,
// reading options and add-person field, the copy toast, the inspector
// toggle, and the segments body after choosing it, with the search marked.
Item {
    id: root
    width: 1100
    height: 700

    TestCase {
        name: "MeetingDetailView"
        when: windowShown

        property Item view: null

        function initTestCase() {
            verify(ScreenFixture.addMeeting("Design <b>review</b>", true))
        }

        function init() {
            view = ScreenFixture.openAbout("openMeeting", root)
            verify(view !== null)
        }

        function cleanup() {
            ScreenFixture.viewModel.displayMode = "transcript"
            ScreenFixture.viewModel.compactMode = false
            ScreenFixture.close()
            view = null
        }

        function item(name) {
            return findChild(view, name)
        }

        function test_readsTheMeetingAsSpeakerBlocks() {
            compare(item("meetingTitle").text, "Design <b>review</b>", "the title is shown as stored")
            const body = item("meetingTranscriptBody")
            verify(body.visible)
            verify(body.count > 0)
            verify(item("meetingPlaybackBar").visible)
            verify(!item("meetingSegmentsBody").visible)

            const search = item("meetingSearchField")
            search.forceActiveFocus()
            keyClick(Qt.Key_C)
            keyClick(Qt.Key_A)
            keyClick(Qt.Key_F)
            keyClick(Qt.Key_E)
            compare(ScreenFixture.viewModel.searchText, "cafe")
            tryVerify(() => item("blockText") !== null)
        }

        // The segments body marks what the page's search finds, as the
        // transcript body does; without a search its text is plain.
        function test_theSegmentsBodyHighlightsThePagesSearch() {
            ScreenFixture.viewModel.displayMode = "segments"
            const body = item("meetingSegmentsBody")
            tryCompare(body, "visible", true)
            tryVerify(() => findChild(body, "segmentText") !== null)
            const text = findChild(body, "segmentText")
            compare(text.textFormat, TextEdit.PlainText)

            const search = item("meetingSearchField")
            search.forceActiveFocus()
            for (const key of [Qt.Key_B, Qt.Key_U, Qt.Key_D, Qt.Key_G, Qt.Key_E, Qt.Key_T])
                keyClick(key)
            compare(ScreenFixture.viewModel.searchText, "budget")
            let marked = 0
            for (let row = 0; row < body.count; ++row) {
                body.positionViewAtIndex(row, ListView.Contain)
                const entry = body.itemAtIndex(row)
                const shown = entry ? findChild(entry, "segmentText") : null
                if (shown && shown.textFormat === TextEdit.RichText && shown.text.toLowerCase().indexOf("#ffff00") >= 0)
                    ++marked
            }
            verify(marked >= 2, "the segments that say \"budget\" are highlighted: " + marked)
        }

        function test_theInspectorChangesTheBodyAndAddsAPerson() {
            const inspector = item("meetingInspector")
            verify(inspector.visible)
            mouseClick(item("compactModeButton"))
            verify(ScreenFixture.viewModel.compactMode)
            tryCompare(item("blockTime"), "visible", false)

            const chips = item("displayModePicker")
            verify(chips !== null)
            // An ended meeting offers transcript and segments only.
            compare(ScreenFixture.viewModel.availableModes.length, 2)
            ScreenFixture.viewModel.displayMode = "segments"
            tryCompare(item("meetingSegmentsBody"), "visible", true)
            verify(item("meetingSegmentsBody").count > 0)

            const field = item("addPersonField")
            field.forceActiveFocus()
            keyClick(Qt.Key_C)
            keyClick(Qt.Key_L)
            keyClick(Qt.Key_E)
            keyClick(Qt.Key_O)
            keyClick(Qt.Key_Return)
            compare(field.text, "")
            compare(ScreenFixture.viewModel.errorMessage, "")

            mouseClick(item("copyButton"))
            tryCompare(item("copyToast"), "visible", true)
            tryCompare(item("copyToast"), "visible", false, 4000)

            mouseClick(item("inspectorButton"))
            tryCompare(inspector, "visible", false)
            mouseClick(item("inspectorButton"))
            tryCompare(inspector, "visible", true)
        }
    }
}
