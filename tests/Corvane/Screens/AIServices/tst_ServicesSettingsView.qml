import QtQuick
import QtTest
import Corvane.Testing

// The services pane over the demo: eleven chips, the empty configured list,
// a chip opening the sheet for that kind (local kinds show the hint, the
// optional key and the base URL), Cancel closing it, and Advanced showing
// the cost threshold at its default.
Item {
    id: root
    width: 900
    height: 640

    TestCase {
        name: "ServicesSettingsView"
        when: windowShown

        property Item view: null

        function init() {
            view = ScreenFixture.open("settings.services", root)
            verify(view !== null)
            tryCompare(ScreenFixture.viewModel, "busy", false)
        }

        function cleanup() {
            ScreenFixture.close()
            view = null
        }

        function item(name) {
            return findChild(view, name)
        }

        // The sheet's items live in its dialog's content.
        function sheetItem(name) {
            const content = findChild(view, "providerSheetContent")
            return content ? findChild(content, name) : null
        }

        function test_chipsAndTheEmptyList() {
            compare(ScreenFixture.viewModel.chips.count, 11)
            verify(item("chip-ollama") !== null)
            verify(item("emptyConfigured").visible)
        }

        function test_aChipOpensTheSheetForItsKind() {
            const chip = item("chip-anthropic")
            tryVerify(() => chip.width > 0 && chip.height > 0)
            waitForRendering(view)
            mouseClick(chip)
            tryVerify(() => ScreenFixture.viewModel.sheet !== null)
            compare(ScreenFixture.viewModel.sheet.kind, "anthropic")
            tryVerify(() => sheetItem("sheetTitle") !== null)
            compare(sheetItem("sheetTitle").text, "Add Anthropic")
            verify(!sheetItem("localHint").visible)
            verify(!sheetItem("baseURLField").visible)
            // A cloud kind needs its key before Done.
            verify(!sheetItem("doneButton").enabled)
            mouseClick(sheetItem("cancelButton"))
            tryCompare(ScreenFixture.viewModel, "sheet", null)
        }

        function test_aLocalServerSheetShowsTheHintAndTheAddress() {
            ScreenFixture.viewModel.presentNew("lmStudio")
            tryVerify(() => sheetItem("sheetTitle") !== null)
            const sheet = ScreenFixture.viewModel.sheet
            compare(sheet.baseURL, "http://localhost:1234/v1")
            compare(sheetItem("sheetTitle").text, "Add LM Studio")
            verify(sheetItem("localHint").visible)
            verify(sheetItem("baseURLField").visible)
            verify(!sheetItem("azureDeploymentField").visible)
            verify(sheetItem("doneButton").enabled)
            ScreenFixture.viewModel.dismissSheet()
            tryCompare(ScreenFixture.viewModel, "sheet", null)
        }

        function test_advancedShowsTheCostThreshold() {
            verify(!item("costValue").visible)
            view.advancedExpanded = true
            tryVerify(() => item("costValue").visible)
            compare(item("costValue").text, ScreenFixture.viewModel.currencyText(1.0))
        }
    }
}
