import QtQuick
import QtTest
import Corvane.Testing

// The queue with nothing waiting: its empty state, and a search field that
// edits the search text.
Item {
    id: root
    width: 900
    height: 500

    TestCase {
        name: "QueueView"
        when: windowShown

        property Item view: null

        function init() {
            view = ScreenFixture.open("queue", root)
            verify(view !== null)
        }

        function cleanup() {
            ScreenFixture.close()
            view = null
        }

        function test_nothingWaiting() {
            tryVerify(() => findChild(view, "queueEmpty") !== null)
            const field = findChild(view, "queueSearchField")
            field.forceActiveFocus()
            keyClick(Qt.Key_M)
            compare(ScreenFixture.viewModel.searchText, "m")
        }
    }
}
