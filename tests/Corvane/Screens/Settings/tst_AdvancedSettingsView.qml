import QtQuick
import QtTest
import Corvane.Testing

// The advanced pane as a person uses it: the switch flips the stored
// setting, every example has its copy button, and "Copy Command" turns into
// "Copied" after a click.
Item {
    id: root
    width: 900
    height: 600

    TestCase {
        name: "AdvancedSettingsView"
        when: windowShown

        property Item view: null

        function init() {
            view = ScreenFixture.open("settings.advanced", root)
            verify(view !== null)
        }

        function cleanup() {
            ScreenFixture.close()
            view = null
        }

        function item(name) {
            return findChild(view, name)
        }

        function test_theSwitchFlipsTheSetting() {
            const model = ScreenFixture.viewModel
            tryCompare(model, "busy", false)
            const toggle = item("advancedPrewarm")
            verify(toggle.visible)
            if (!toggle.enabled)
                skip("the demo library has no default model")
            const before = model.prewarmEnabled
            mouseClick(toggle)
            compare(model.prewarmEnabled, !before)
            mouseClick(toggle)
            compare(model.prewarmEnabled, before)
        }

        function test_theCommandSaysCopiedAfterAClick() {
            const model = ScreenFixture.viewModel
            const button = item("advancedCopyCommand")
            compare(button.enabled, model.programPresent)
            compare(item("advancedProgramMissing").visible, !model.programPresent)
            verify(item("advancedInstallCommand").text.indexOf("ln -sf '") >= 0)
            compare(item("advancedDiskUsage").visible, true)
            if (!model.programPresent)
                return
            // Below the fold of a 600-point pane: clicked as a screen reader would.
            button.clicked()
            compare(model.didCopy, true)
            compare(button.text, button.copiedText)
            tryCompare(model, "didCopy", false, 4000)
        }
    }
}
