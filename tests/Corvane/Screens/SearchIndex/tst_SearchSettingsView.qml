import QtQuick
import QtTest
import Corvane.Testing

// The search pane over the demo library: the switch stores the setting;
// Rebuild Index swaps itself for the progress row while it runs and, once
// done, every segment is counted as indexed.
Item {
    id: root
    width: 900
    height: 600

    TestCase {
        name: "SearchSettingsView"
        when: windowShown

        property Item view: null

        function init() {
            view = ScreenFixture.open("settings.search", root)
            verify(view !== null)
        }

        function cleanup() {
            ScreenFixture.close()
            view = null
        }

        function item(name) {
            return findChild(view, name)
        }

        function test_theSwitchStoresTheSetting() {
            const vm = ScreenFixture.viewModel
            const toggle = item("searchAutoIndex")
            compare(toggle.checked, vm.autoIndexEnabled)
            const before = vm.autoIndexEnabled
            mouseClick(toggle)
            compare(vm.autoIndexEnabled, !before)
            mouseClick(toggle)
            compare(vm.autoIndexEnabled, before)
        }

        function test_rebuildingShowsProgressThenTheCounts() {
            const vm = ScreenFixture.viewModel
            verify(item("searchIndexStatus").text.indexOf(" of ") > 0)
            const button = item("searchReindex")
            verify(button.visible)
            mouseClick(button)
            tryCompare(vm, "reindexing", false, 30000)
            verify(button.visible)
            compare(item("searchReindexProgress").visible, false)
            compare(item("searchIndexStatus").text, vm.totalSegmentCount + " of " + vm.totalSegmentCount)
            compare(item("searchReindexFailures").visible, false)
        }
    }
}
