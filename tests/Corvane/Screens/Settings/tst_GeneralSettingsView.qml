import QtQuick
import QtTest
import Corvane.Testing

// The general pane as a person uses it in the demo, which has no update
// checker: the switch starts off and follows clicks, and "check now" cannot
// be pressed; no outcome or last-check line shows.
Item {
    id: root
    width: 900
    height: 600

    TestCase {
        name: "GeneralSettingsView"
        when: windowShown

        property Item view: null

        function init() {
            view = ScreenFixture.open("settings.general", root)
            verify(view !== null)
        }

        function cleanup() {
            ScreenFixture.close()
            view = null
        }

        function item(name) {
            return findChild(view, name)
        }

        function test_theSwitchFollowsClicks() {
            const model = ScreenFixture.viewModel
            const toggle = item("updatesAutomaticallyCheck")
            verify(toggle.visible)
            compare(toggle.checked, false)
            mouseClick(toggle)
            compare(model.automaticallyChecksForUpdates, true)
            compare(toggle.checked, true)
            mouseClick(toggle)
            compare(model.automaticallyChecksForUpdates, false)
        }

        function test_checkNowNeedsAChecker() {
            const button = item("updatesCheckNow")
            verify(button.visible)
            compare(button.enabled, ScreenFixture.viewModel.hasUpdater)
            // Nothing was checked, and without a checker there is no last check.
            compare(item("updatesCheckMessage").visible, false)
            compare(item("updatesLastChecked").visible, false)
        }
    }
}
