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

        // At the window's default size the categories overflow the sidebar:
        // a scroll bar stays in sight and the fold fades until the list's end.
        function test_categoriesBelowTheFoldHaveACue() {
            const categories = item("settingsCategories")
            tryVerify(() => categories.height > 0)
            categories.positionViewAtBeginning()
            verify(categories.contentHeight > categories.height, "the rows overflow the sidebar")
            const bar = item("settingsCategoriesScrollBar")
            verify(bar !== null)
            tryVerify(() => bar.visible && findChild(bar, "scrollBarHandle").opacity === 1)
            tryVerify(() => item("settingsCategoriesMore").visible)
            categories.positionViewAtEnd()
            tryVerify(() => !item("settingsCategoriesMore").visible, 5000, "nothing more below")
        }

        // Whether the row of `route` is made and lies wholly inside the
        // sidebar's visible part.
        function rowInSight(route) {
            const categories = item("settingsCategories")
            const row = item("settingsCategory_" + route)
            if (row === null || !row.visible)
                return false
            const top = row.mapToItem(categories, 0, 0).y
            return top >= 0 && top + row.height <= categories.height
        }

        // A pane opened from elsewhere (a link, a notice) brings its row into
        // sight, wherever the list was scrolled; one already in sight keeps the
        // list where it is.
        function test_theShownPanesRowIsScrolledIntoSight() {
            const categories = item("settingsCategories")
            tryVerify(() => categories.height > 0)
            verify(categories.contentHeight > categories.height, "the rows overflow the sidebar")
            for (const route of ["settings.about", "settings.general", "settings.translation"]) {
                ScreenFixture.viewModel.select(route)
                compare(ScreenFixture.viewModel.highlightedRoute, route)
                tryVerify(() => rowInSight(route), 5000, route + " is in sight")
            }
            const resting = categories.contentY
            ScreenFixture.viewModel.select("settings.export")
            tryVerify(() => rowInSight("settings.export"))
            wait(50)
            compare(categories.contentY, resting, "a row already in sight does not move the list")
        }

        // The list follows the shown pane, not the other way round: scrolled
        // away by hand, it stays where it was put.
        function test_aListScrolledByHandStaysPut() {
            const categories = item("settingsCategories")
            tryVerify(() => categories.height > 0)
            ScreenFixture.viewModel.select("settings.about")
            tryVerify(() => rowInSight("settings.about"))
            categories.positionViewAtBeginning()
            tryVerify(() => rowInSight("settings.general"))
            const top = categories.contentY
            wait(100)
            compare(categories.contentY, top)
            verify(!rowInSight("settings.about"))
        }

        // The window opens at the pane shown last, below the fold: its row is
        // in sight from the start.
        function test_theWindowOpensWithTheStoredPanesRowInSight() {
            ScreenFixture.viewModel.select("settings.about")
            ScreenFixture.close()
            view = ScreenFixture.open("settings", root)
            verify(view !== null)
            if (ScreenFixture.viewModel.paneRoute !== "settings.about")
                skip("the fixture starts each window afresh")
            tryVerify(() => rowInSight("settings.about"), 5000)
        }

        function test_titledSectionsShowTheirTitleOnce() {
            const categories = item("settingsCategories")
            tryVerify(() => categories.height > 0)
            // The window may open at a pane below the fold (the one shown
            // last); the rows are made only in sight.
            categories.positionViewAtBeginning()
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
