import QtQuick
import QtTest
import Corvane.Testing

// The settings window as a person sees it: the built panes listed in the
// sidebar, the shown one highlighted, a click on a row showing its pane (the
// about pane with its name, version and links; Support hidden while the
// support page is not built).
Item {
    id: root
    width: 900
    height: 600

    TestCase {
        name: "SettingsView"
        when: windowShown

        property Item view: null

        function init() {
            view = ScreenFixture.open("settings", root)
            verify(view !== null)
        }

        function cleanup() {
            ScreenFixture.close()
            view = null
        }

        function item(name) {
            return findChild(view, name)
        }

        function test_aRowShowsItsPane() {
            // The list makes its rows once it is laid out; About is the last
            // row, below the fold under the section titles.
            const categories = item("settingsCategories")
            tryVerify(() => categories.height > 0)
            categories.positionViewAtEnd()
            tryVerify(() => item("settingsCategory_settings.about") !== null)
            const about = item("settingsCategory_settings.about")
            verify(about.visible)
            compare(item("settingsCategory_settings.roadmap"), null, "hidden categories are not listed")
            mouseClick(about)
            compare(ScreenFixture.viewModel.paneRoute, "settings.about")
            compare(ScreenFixture.viewModel.highlightedRoute, "settings.about")
            tryVerify(() => item("aboutName") !== null && item("aboutName").visible)
            compare(item("aboutName").text, "Corvane")
            verify(item("aboutVersion").text.startsWith("Version "))
            verify(item("aboutWebsite").visible)
            verify(item("aboutSupport").visible, "the support page is there to go to")
            compare(item("settingsNoPane").visible, false)
        }

        function test_titledSectionsShowTheirTitleOnce() {
            const categories = item("settingsCategories")
            tryVerify(() => categories.height > 0)
            tryVerify(() => item("settingsSection_audioVideo") !== null)
            const title = item("settingsSection_audioVideo")
            verify(title.visible)
            verify(title.height > 0)
            compare(title.title, qsTrId("settings.section.audioVideo"))
            compare(item("settingsSection_top"), null, "the first section has no title")
        }

        function test_theSidebarStaysWithinItsWidths() {
            const sidebar = item("settingsSidebar")
            verify(sidebar.width >= 200 && sidebar.width <= 260)
        }
    }
}
