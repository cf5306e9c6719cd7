import QtQuick
import QtTest
import Corvane.Testing

// The cloud speech pane over the demo: a tile opens its provider's form (also
// from the keyboard: Tab between tiles, Space to choose), the
// custom server refuses a key over plain http to another computer, and a
// check against a closed loopback port shows the engine's own failure in the
// status line; the cost stepper stores its steps.
Item {
    id: root
    width: 760
    height: 640

    TestCase {
        name: "CloudModelsSettingsView"
        when: windowShown

        property Item view: null

        function init() {
            view = ScreenFixture.open("settings.cloudModels", root)
            verify(view !== null)
            // Clicks are placed from the laid-out geometry of the next frame.
            waitForRendering(root)
        }

        function cleanup() {
            ScreenFixture.close()
            view = null
        }

        function item(name) {
            return findChild(view, name)
        }

        // Types into the field after clicking it; with `replace` the text
        // typed replaces what the field holds.
        function type(field, text, replace) {
            waitForRendering(root) // a form just shown is laid out at the next frame
            mouseClick(field)
            tryCompare(field, "activeFocus", true)
            if (replace)
                field.selectAll()
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i])
        }

        function test_theTilesAreReachedWithTheKeyboard() {
            const first = item("tile-groq")
            const second = item("tile-customServer")
            verify(first !== null && second !== null)
            first.forceActiveFocus()
            verify(findChild(first, "chipFocusRing").visible)
            keyClick(Qt.Key_Tab)
            verify(second.activeFocus, "Tab moves to the next tile")
            compare(findChild(first, "chipFocusRing").visible, false)
            keyClick(Qt.Key_Space)
            tryCompare(item("providerForm"), "visible", true)
            compare(ScreenFixture.viewModel.form.provider, "customServer")
        }

        // From the pane itself (nothing in it focused yet), the first Tab
        // lands on the first tile (OpenAI's) with the focus ring, and Space
        // and Return both choose it.
        function test_tabFromThePaneReachesATileThatTheKeyChooses_data() {
            return [{ tag: "space", key: Qt.Key_Space }, { tag: "return", key: Qt.Key_Return }]
        }

        function test_tabFromThePaneReachesATileThatTheKeyChooses(data) {
            const first = item("tile-openAIWhisper")
            view.forceActiveFocus()
            verify(!first.activeFocus)
            keyClick(Qt.Key_Tab)
            verify(first.activeFocus, "Tab reaches the first tile")
            verify(findChild(first, "chipFocusRing").visible)
            compare(item("providerForm").visible, false)
            keyClick(data.key)
            tryCompare(item("providerForm"), "visible", true)
            compare(ScreenFixture.viewModel.form.provider, "openAIWhisper")
        }

        // The ring marks where the keyboard is: a click chooses the tile
        // without one, the next Tab shows it on the next tile.
        function test_aClickedTileShowsNoRingUntilTheKeyboardMoves() {
            const first = item("tile-groq")
            const second = item("tile-customServer")
            mouseClick(first)
            verify(first.activeFocus)
            compare(findChild(first, "chipFocusRing").visible, false)
            keyClick(Qt.Key_Tab)
            verify(second.activeFocus)
            verify(findChild(second, "chipFocusRing").visible)
        }

        function test_aTileOpensItsFormAndACheckShowsTheFailure() {
            compare(item("providerForm").visible, false)
            mouseClick(item("tile-customServer"))
            tryCompare(item("providerForm"), "visible", true)
            const form = ScreenFixture.viewModel.form
            compare(form.provider, "customServer")
            tryCompare(form, "loadedInitial", true)

            type(item("apiKeyField"), "secret")
            type(item("serverURLField"), "http://10.1.2.3")
            verify(item("serverURLProblem").visible)
            compare(item("saveButton").enabled, false)
            compare(item("connectButton").enabled, false)

            type(item("serverURLField"), "http://127.0.0.1:9", true)
            compare(item("serverURLProblem").visible, false)
            verify(item("connectButton").enabled)
            mouseClick(item("connectButton"))
            tryVerify(() => item("connectStatus").visible, 20000)
            verify(item("connectStatusText").text.length > 0)
            compare(form.status, 3) // Failed
            verify(item("connectButton").enabled)
        }

        function test_theCostStepperStoresItsSteps() {
            const vm = ScreenFixture.viewModel
            const before = vm.costWarningThreshold
            mouseClick(item("costWarningUp"))
            tryVerify(() => Math.abs(vm.costWarningThreshold - (before + 0.1)) < 1e-9)
            compare(item("costWarningValue").text, vm.costWarningText)
            mouseClick(item("costWarningDown"))
            tryVerify(() => Math.abs(vm.costWarningThreshold - before) < 1e-9)
        }
    }
}
