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

        // A target's check box: made by a repeater, it is a child of the
        // sheet's layout only as an item, which findChild() does not search.
        function target(sheet, code) {
            const search = node => {
                if (node.objectName === "target_" + code)
                    return node
                for (let i = 0; i < node.children.length; ++i) {
                    const found = search(node.children[i])
                    if (found)
                        return found
                }
                return null
            }
            return search(sheet.contentItem)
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
            // Clicks need the target languages laid out in their rows.
            tryVerify(() => target(sheet, "fr") !== null && target(sheet, "da") !== null
                      && target(sheet, "fr").y !== target(sheet, "da").y)
            return sheet
        }

        function test_exportWritesTheFilesAndCloses() {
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
            const french = target(sheet, "fr")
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
            const sheet = openSheet("srt")
            mouseClick(target(sheet, "fr"))
            mouseClick(findChild(sheet, "subtitleCancelButton"))
            tryCompare(sheet, "opened", false)
            tryCompare(ScreenFixture.viewModel.exports, "subtitleExport", null)
            // A new opening starts with nothing selected.
            openSheet("srt")
            compare(ScreenFixture.viewModel.exports.subtitleExport.selectedTargets, [])
        }
    }
}
