import QtQuick
import QtTest
import Corvane.Testing

// The meeting header on a meeting's transcript page: the platform as the
// headline (not the meeting's title), the three times and the length, the
// people heard as avatars, the summary and notes collapsed until opened,
// and the star that saves the meeting's favourite flag. A transcript
// outside any meeting shows no header.
Item {
    id: root
    width: 1100
    height: 800

    TestCase {
        name: "MeetingDetailHeader"
        when: windowShown

        property Item view: null
        property string transcriptId: ""

        function init() {
            transcriptId = ScreenFixture.addReadingTranscript("Studio interview")
            verify(transcriptId.length > 0)
        }

        function cleanup() {
            ScreenFixture.close()
            view = null
        }

        function open() {
            view = ScreenFixture.openTranscript("transcript", root, transcriptId)
            verify(view !== null)
            tryCompare(ScreenFixture.viewModel, "isLoaded", true)
        }

        function item(name) {
            return findChild(view, name)
        }

        function test_noMeetingNoHeader() {
            open()
            compare(item("meetingDetailHeader").visible, false)
        }

        function test_theHeaderOfAMeeting() {
            verify(ScreenFixture.addMeetingToTranscript(transcriptId, "teams"))
            open()
            const header = item("meetingDetailHeader")
            verify(header.visible)
            compare(findChild(header, "meetingHeadline").text, "Teams")
            const times = findChild(header, "meetingTimes")
            let labels = []
            for (let i = 0; i < times.children.length; ++i) {
                const child = times.children[i]
                if (child.objectName === "meetingTime")
                    labels.push(child.modelData.label)
            }
            compare(labels, ["Scheduled", "Started", "Ended", "Duration"])
            verify(findChild(header, "meetingPeople").visible)
            compare(findChild(header, "meetingMorePeople").visible, false)

            const summary = findChild(header, "meetingLiveSummary")
            verify(summary.visible)
            const body = findChild(summary, "disclosureBody")
            compare(body.visible, false)
            mouseClick(findChild(summary, "disclosureToggle"))
            tryCompare(body, "visible", true)
            compare(body.text, "Decided: a second café by the river.")
            verify(findChild(header, "meetingNotes").visible)

            const symbol = findChild(header, "meetingFavoriteSymbol")
            compare(symbol.name, "star")
            mouseClick(findChild(header, "meetingFavoriteButton"))
            tryCompare(symbol, "name", "star.fill")
            compare(ScreenFixture.viewModel.meetingHeader.isFavorite, true)
        }
    }
}
