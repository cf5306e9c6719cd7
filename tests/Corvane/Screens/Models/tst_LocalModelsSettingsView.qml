import QtQuick
import QtTest
import Corvane.Testing

// The local-models pane over the demo: the Whisper category opens its list
// and goes back; a search that matches nothing leaves no section, and one of
// only spaces filters nothing.
Item {
    id: root
    width: 900
    height: 600

    TestCase {
        name: "LocalModelsSettingsView"
        when: windowShown

        property Item view: null

        function init() {
            view = ScreenFixture.open("settings.localModels", root)
            verify(view !== null)
        }

        function cleanup() {
            ScreenFixture.close()
            view = null
        }

        function test_theCategoryOpensItsListAndGoesBack() {
            const vm = ScreenFixture.viewModel
            tryVerify(() => vm.isLoaded, 5000)
            const category = findChild(view, "category_localWhisper")
            verify(category !== null)
            mouseClick(category)
            const list = findChild(view, "categoryList")
            tryVerify(() => list.visible)
            verify(vm.whisperRows.count > 0)
            verify(!findChild(view, "categoryEmpty").visible)
            verify(!findChild(view, "localModelsRoot").visible)
            mouseClick(findChild(view, "categoryBack"))
            tryVerify(() => findChild(view, "localModelsRoot").visible)
        }

        function test_aSearchThatMatchesNothingLeavesNoSection() {
            const vm = ScreenFixture.viewModel
            tryVerify(() => vm.isLoaded, 5000)
            vm.searchQuery = "zzz"
            verify(!findChild(view, "categoriesSection").visible)
            verify(!findChild(view, "recommendedSection").visible)
            verify(findChild(view, "noSearchResults").visible)
            vm.searchQuery = "  "
            verify(findChild(view, "categoriesSection").visible)
        }
    }
}
