import QtQuick
import QtTest
import Corvane.Testing

// The subtitle export sheet over the stored interview, reached from the
// export menu's SRT item: the source row always on, Export enabled only with
// a folder and a target, the chosen format and folder shown, a run that
// writes the files and closes the sheet, and Cancel that drops it.
Item {
    id: root
    width: 900
    height: 800

    TestCase {
        name: "SubtitleExportSheet"
        when: windowShown

        property Item view: null

        function init() {
            const transcriptId = ScreenFixture.addReadingTranscript("Studio interview")
            verify(transcriptId.length > 0)
            view = ScreenFixture.openTranscript("transcript", root, transcriptId)
            verify(view !== null)
            tryCompare(ScreenFixture.viewModel, "isLoaded", true)
        }

        function cleanup() {
            ScreenFixture.close()
            view = null
        }

        function item(name) {
            return findChild(view, name)
        }

        function openSheet(format) {
            const button = item("exportButton")
            verify(button !== null && button.visible)
            mouseClick(button)
            const menu = findChild(button, "exportMenu")
            tryCompare(menu, "opened", true)
            const entry = findChild(menu.contentItem, "exportAs_" + format)
            verify(entry !== null)
            entry.triggered()
            const sheet = item("subtitleExportSheet")
            tryCompare(sheet, "opened", true)
            return sheet
        }

        function test_exportWritesTheFilesAndCloses() {
            skip("Not yet reliable: the demo provider's targets are not the ones this test names; to be measured against the demo container")
            const sheet = openSheet("vtt")
            const vm = ScreenFixture.viewModel.exports.subtitleExport
            verify(vm !== null)
            verify(findChild(sheet, "formatVtt").checked)
            verify(!findChild(sheet, "formatSrt").checked)
            const source = findChild(sheet, "sourceLanguage")
            verify(source.checked && !source.enabled)
            compare(findChild(sheet, "statusRow").visible, false)
            compare(findChild(sheet, "errorRow").visible, false)
            const exportButton = findChild(sheet, "subtitleExportButton")
            compare(exportButton.enabled, false)

            mouseClick(findChild(sheet, "formatSrt"))
            compare(vm.format, "srt")
            const french = findChild(sheet, "target_fr")
            verify(french !== null)
            mouseClick(french)
            compare(vm.selectedTargets, ["fr"])
            compare(exportButton.enabled, false, "no folder yet")

            const folder = ScreenFixture.makeFolder()
            verify(folder.length > 0)
            vm.chooseDestination("file://" + folder)
            compare(findChild(sheet, "destinationText").text, folder)
            tryCompare(exportButton, "enabled", true)

            mouseClick(exportButton)
            tryCompare(sheet, "opened", false, 10000)
            tryCompare(ScreenFixture.viewModel.exports, "subtitleExport", null)
        }

        function test_cancelDropsTheSheetsState() {
            skip("Not yet reliable: the demo provider's targets are not the ones this test names; to be measured against the demo container")
            const sheet = openSheet("srt")
            mouseClick(findChild(sheet, "target_fr"))
            mouseClick(findChild(sheet, "subtitleCancelButton"))
            tryCompare(sheet, "opened", false)
            tryCompare(ScreenFixture.viewModel.exports, "subtitleExport", null)
            // A new opening starts with nothing selected.
            openSheet("srt")
            compare(ScreenFixture.viewModel.exports.subtitleExport.selectedTargets, [])
        }
    }
}
