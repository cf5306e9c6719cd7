import QtQuick
import QtTest
import Corvane.Testing

// The Dictations page driven as a person would: its rows, a
// search typed into the toolbar's field, select mode (a click anywhere on a
// row toggles it and opens nothing), deleting the selection, and leaving
// select mode with Done.
Item {
    id: root
    width: 900
    height: 640

    TestCase {
        name: "DictationsView"
        when: windowShown

        property Item view: null

        function initTestCase() {
            verify(ScreenFixture.addDictation("Grocery list", ["Milk, eggs and bread."]))
            verify(ScreenFixture.addDictation("Email to Sam", ["Dear Sam, thanks for the notes."]))
            verify(ScreenFixture.addDictation("Reminder", ["Call the dentist."]))
        }

        function init() {
            view = ScreenFixture.open("dictations", root)
            verify(view !== null)
        }

        function cleanup() {
            ScreenFixture.close()
            view = null
        }

        function item(name) {
            return findChild(view, name)
        }

        function rows() {
            const list = item("dictationsList")
            tryVerify(() => list.count === 0 || list.itemAtIndex(list.count - 1) !== null)
            const found = []
            for (let i = 0; i < list.count; ++i)
                found.push(list.itemAtIndex(i))
            return found
        }

        // The library is shared with the other views' tests: the dictations
        // go to the trash, where no other screen shows them.
        function cleanupTestCase() {
            view = ScreenFixture.open("dictations", root)
            const ids = rows().map(row => row.recordingId)
            ScreenFixture.viewModel.toggleSelectMode()
            for (const id of ids)
                ScreenFixture.viewModel.toggleSelection(id)
            verify(ScreenFixture.viewModel.deleteSelected())
            compare(item("dictationsList").count, 0)
            ScreenFixture.close()
        }

        function test_a_searchNarrowsTheRows() {
            tryCompare(item("dictationsList"), "count", 3)
            compare(item("dictationsDelete").visible, false)
            const field = item("dictationsSearchField")
            field.forceActiveFocus()
            keyClick(Qt.Key_M)
            keyClick(Qt.Key_I)
            keyClick(Qt.Key_L)
            keyClick(Qt.Key_K)
            compare(ScreenFixture.viewModel.searchText, "milk")
            tryCompare(item("dictationsList"), "count", 1)
            tryVerify(() => {
                const row = item("dictationsList").itemAtIndex(0)
                return row !== null && row.title === "Grocery list"
            })
        }

        function test_b_selectModeTogglesRowsAndDeletesThem() {
            const select = item("dictationsSelect")
            compare(select.text, "Select")
            mouseClick(select)
            compare(ScreenFixture.viewModel.isSelectModeActive, true)
            compare(select.text, "Done")
            const remove = item("dictationsDelete")
            verify(remove.visible)
            compare(remove.enabled, false, "disabled until something is selected")

            const first = rows()[0]
            mouseClick(first, first.width - 20, first.height / 2)
            compare(ScreenFixture.viewModel.selectedCount, 1)
            compare(first.isSelected, true)
            compare(remove.enabled, true)
            mouseClick(first, 10, first.height / 2)
            compare(ScreenFixture.viewModel.selectedCount, 0, "the second click deselects")
            mouseClick(first)
            mouseClick(remove)
            tryCompare(item("dictationsList"), "count", 2)
            compare(ScreenFixture.viewModel.isSelectModeActive, false, "deleting ends select mode")
            compare(select.text, "Select")
        }

        function test_c_doneLeavesSelectModeAndEmptiesTheSelection() {
            const select = item("dictationsSelect")
            mouseClick(select)
            mouseClick(rows()[0])
            compare(ScreenFixture.viewModel.selectedCount, 1)
            mouseClick(select)
            compare(ScreenFixture.viewModel.isSelectModeActive, false)
            compare(ScreenFixture.viewModel.selectedCount, 0)
        }
    }
}
