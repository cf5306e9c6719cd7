import QtQuick
import QtTest
import Corvane.DesignSystem

// The in-flight rail: a progress item per job with its bar drawn at the
// job's progress (none while that progress is not a number), the count beside the heading, the
// empty line without jobs, and the week's card (with its hairline) only when
// it has rows. The rail is 360 wide in a wider parent.
Item {
    id: root
    width: 800
    height: 600

    ListModel {
        id: jobs
        ListElement { jobId: "a"; filename: "Standup"; progress: 0; status: "Recording · 4:05" }
        ListElement { jobId: "b"; filename: "Untitled voice memo"; progress: 0.5; status: "Transcribing" }
    }
    ListModel { id: noJobs }
    ListModel {
        id: weekly
        ListElement { label: "Captured"; value: "2h 05m" }
        ListElement { label: "Words"; value: "1,234" }
        ListElement { label: "Voices"; value: "2" }
    }
    ListModel { id: noRows }

    StudioInFlightRail {
        id: rail
        jobs: jobs
        weeklyStats: weekly
    }

    TestCase {
        name: "StudioInFlightRail"
        when: windowShown

        function init() {
            rail.jobs = jobs
            rail.weeklyStats = weekly
        }

        function visibleNamed(name) {
            const found = []
            const visit = item => {
                for (let i = 0; i < item.children.length; ++i) {
                    const child = item.children[i]
                    if (child.objectName === name && child.visible)
                        found.push(child)
                    visit(child)
                }
            }
            visit(rail)
            return found
        }

        function test_jobsWithTheirBars() {
            compare(rail.width, 360)
            compare(findChild(rail, "inFlightHeading").eyebrow, "2")
            verify(!findChild(rail, "inFlightEmpty").visible)
            const first = findChild(rail, "inFlightJob_a")
            const second = findChild(rail, "inFlightJob_b")
            verify(first && second)
            for (const item of [first, second]) {
                verify(!item.isIndeterminate)
                verify(findChild(item, "jobBar").visible, "the bar shows for every job")
            }
            compare(findChild(first, "jobFilename").text, "Standup")
            compare(findChild(first, "jobStatus").text, "RECORDING · 4:05")
            compare(first.progress, 0)
            compare(second.progress, 0.5)
            verify(second.y > first.y, "jobs stand in their order")
        }

        // Progress nobody knows yet (not a number) is neither "0 %" nor
        // "100 %": no percentage and no bar, and the status is read alone;
        // once a fraction arrives, both show.
        function test_unknownProgressIsIndeterminate() {
            jobs.append({ jobId: "c", filename: "Import", progress: NaN, status: "Transcribing" })
            const item = findChild(rail, "inFlightJob_c")
            verify(item)
            verify(isNaN(item.progress))
            verify(!item.showsProgress)
            verify(!findChild(item, "jobPercent").visible, "no percentage")
            verify(!findChild(item, "jobBar").visible, "no bar")
            compare(item.Accessible.description, "Transcribing")
            compare(findChild(item, "jobStatus").text, "TRANSCRIBING")

            jobs.setProperty(2, "progress", 0.25)
            verify(item.showsProgress)
            verify(findChild(item, "jobPercent").visible)
            verify(findChild(item, "jobBar").visible)
            verify(findChild(item, "jobPercent").text.indexOf("25") >= 0, findChild(item, "jobPercent").text)
            jobs.remove(2)
        }

        function test_noJobsSaysTheQueueIsEmpty() {
            rail.jobs = noJobs
            compare(findChild(rail, "inFlightHeading").eyebrow, "0")
            const empty = findChild(rail, "inFlightEmpty")
            verify(empty.visible)
            compare(empty.text, "Nothing in the queue.")
        }

        function test_weeklyStatsOnlyWithRows_data() {
            return [
                { tag: "rows, with jobs", jobs: jobs, rows: weekly, shown: true },
                { tag: "rows, no jobs", jobs: noJobs, rows: weekly, shown: true },
                { tag: "no rows", jobs: jobs, rows: noRows, shown: false },
                { tag: "no model", jobs: jobs, rows: null, shown: false },
            ]
        }

        function test_weeklyStatsOnlyWithRows(data) {
            rail.jobs = data.jobs
            rail.weeklyStats = data.rows
            compare(findChild(rail, "inFlightWeeklyStats").visible, data.shown)
            compare(findChild(rail, "inFlightHairline").visible, data.shown)
            if (!data.shown)
                return
            const values = visibleNamed("weeklyStatsValue").map(text => text.text)
            compare(values, ["2h 05m", "1,234", "2"])
        }
    }
}
