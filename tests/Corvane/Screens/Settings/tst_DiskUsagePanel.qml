import QtQuick
import QtQuick.Controls
import QtTest
import Corvane.Testing

// The disk usage panel as a person reaches it: the advanced pane's row
// pushes it, the figures replace the progress indicator, each policy's
// switch reveals its controls, the day stepper moves by 30 within 30…365,
// a run waits for its confirmation (cancel runs nothing), a run without an
// export folder says where to set one, and the back button returns to the
// pane.
Item {
    id: root
    width: 900
    height: 700

    TestCase {
        name: "DiskUsagePanel"
        when: windowShown

        property Item view: null
        property QtObject pane: null

        function init() {
            view = ScreenFixture.open("settings.advanced", root)
            verify(view !== null)
            pane = ScreenFixture.viewModel
            const row = findChild(view, "advancedDiskUsage")
            verify(row.visible)
            mouseClick(row)
            verify(pane.diskUsage !== null)
            tryCompare(findChild(view, "diskUsagePanel"), "visible", true)
        }

        function cleanup() {
            ScreenFixture.close()
            view = null
            pane = null
        }

        function item(name) {
            return findChild(view, name)
        }

        function test_theFiguresComeAfterTheScan() {
            const panel = pane.diskUsage
            tryCompare(panel, "hasReport", true, 10000)
            compare(item("diskUsageProgress").visible, false)
            compare(item("diskUsageRecordingsValue").text, panel.recordingsText)
            compare(item("diskUsageTotalValue").text, panel.totalText)
            verify(item("diskUsageTotal").visible)
            compare(item("diskUsageError").visible, false)
        }

        function test_theSwitchesRevealTheirControls() {
            const panel = pane.diskUsage
            panel.archivePolicyEnabled = false
            panel.deleteExportedEnabled = false
            compare(item("diskUsageArchiveRun").visible, false)
            compare(item("diskUsageDays").visible, false)
            compare(item("diskUsageDeleteRun").visible, false)

            mouseClick(item("diskUsageArchiveSwitch"))
            compare(panel.archivePolicyEnabled, true)
            verify(item("diskUsageArchiveRun").visible)
            const days = item("diskUsageDays")
            verify(days.visible)
            compare(days.value, 90)
            days.increase()
            days.valueModified()
            compare(panel.archiveDaysThreshold, 120)
            verify(item("diskUsageDaysLabel").text.indexOf("120") >= 0)
            days.value = 30
            days.decrease()
            days.valueModified()
            compare(panel.archiveDaysThreshold, 30)

            mouseClick(item("diskUsageDeleteSwitch"))
            verify(item("diskUsageDeleteRun").visible)
            panel.archivePolicyEnabled = false
            panel.deleteExportedEnabled = false
        }

        function test_aRunWaitsForItsConfirmation() {
            const panel = pane.diskUsage
            panel.archivePolicyEnabled = true
            tryCompare(panel, "isRunning", false)
            mouseClick(item("diskUsageArchiveRun"))
            const dialog = item("diskUsageArchiveConfirmation")
            tryCompare(dialog, "visible", true)
            mouseClick(item("diskUsageArchiveConfirmationCancel"))
            tryCompare(dialog, "visible", false)
            compare(panel.runMessage, "")

            // The demo has no export folder: the run says where to set one.
            mouseClick(item("diskUsageArchiveRun"))
            tryCompare(dialog, "visible", true)
            mouseClick(item("diskUsageArchiveConfirmationContinue"))
            tryCompare(panel, "runMessage",
                       "Configure an export folder in Settings \u2192 Export to use this policy.", 10000)
            const outcome = item("diskUsageArchiveOutcome")
            verify(outcome.visible)
            compare(outcome.text, panel.runMessage)
            tryCompare(panel, "isRunning", false)
            panel.archivePolicyEnabled = false
        }

        function test_theDeleteConfirmationListsWhatItDeletes() {
            const panel = pane.diskUsage
            panel.deleteExportedEnabled = true
            mouseClick(item("diskUsageDeleteRun"))
            const dialog = item("diskUsageDeleteConfirmation")
            tryCompare(dialog, "visible", true)
            compare(panel.deletionFiles.count, 0)
            // Both confirmations are one component: look inside this one.
            verify(findChild(dialog.contentItem, "diskUsageDeletionSummary").visible)
            mouseClick(item("diskUsageDeleteConfirmationCancel"))
            tryCompare(dialog, "visible", false)
            panel.deleteExportedEnabled = false
        }

        function test_backReturnsToThePane() {
            mouseClick(item("diskUsageBack"))
            compare(pane.diskUsage, null)
            tryCompare(item("diskUsagePanel"), "visible", false)
            verify(item("advancedDiskUsage").visible)
        }
    }
}
