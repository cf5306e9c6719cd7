import QtQuick
import QtTest
import Corvane.Testing

// Recently Deleted with nothing in the trash: the empty state, an Empty Trash
// button that cannot be pressed, and a search field that edits the search.
Item {
    id: root
    width: 900
    height: 500

    TestCase {
        name: "TrashView"
        when: windowShown

        property Item view: null

        function init() {
            view = ScreenFixture.open("recentlyDeleted", root)
            verify(view !== null)
            // The views' tests share one library: what others trashed goes first.
            verify(ScreenFixture.viewModel.emptyTrash())
        }

        function cleanup() {
            ScreenFixture.close()
            view = null
        }

        function test_emptyTrash() {
            verify(ScreenFixture.addTranscript("Kept memo", ["Not deleted."]))
            tryVerify(() => findChild(view, "trashEmpty") !== null && findChild(view, "trashEmpty").visible)
            compare(findChild(view, "emptyTrashButton").enabled, false)
            const field = findChild(view, "trashSearchField")
            field.forceActiveFocus()
            keyClick(Qt.Key_K)
            compare(ScreenFixture.viewModel.searchText, "k")
        }
    }
}
