import QtQuick
import QtTest
import Corvane.Testing

// The privacy pane as a person uses it: the switch stores its setting, the
// folder button is always there, and the e-mail button waits for a report.
Item {
    id: root
    width: 900
    height: 600

    TestCase {
        name: "PrivacySettingsView"
        when: windowShown

        property Item view: null

        function init() {
            view = ScreenFixture.open("settings.privacy", root)
            verify(view !== null)
        }

        function cleanup() {
            ScreenFixture.close()
            view = null
        }

        function item(name) {
            return findChild(view, name)
        }

        function test_theSwitchAndTheButtons() {
            const model = ScreenFixture.viewModel
            tryCompare(model, "busy", false)
            compare(model.reportCount, 0, "the demo keeps no reports")
            compare(item("privacyReportCount").text, "0 saved reports")
            verify(item("privacyShowFolder").enabled)
            compare(item("privacyEmailLatest").enabled, false)
            const toggle = item("privacyShare")
            const before = model.shareEnabled
            mouseClick(toggle)
            compare(model.shareEnabled, !before)
            tryCompare(model, "busy", false)
            mouseClick(toggle)
            compare(model.shareEnabled, before)
        }
    }
}
