import QtQuick
import QtTest
import Corvane.Testing

// The captions panel over the demo (no audio server, so the engine cannot
// run): the state body says so once the selection is answered, and Ctrl+F
// and Escape enter and leave the search bar.
Item {
    id: root
    width: 1040
    height: 420

    TestCase {
        name: "LiveCaptionsView"
        when: windowShown

        property Item view: null

        function init() {
            view = ScreenFixture.open("live-captions", root)
            verify(view !== null)
        }

        function cleanup() {
            ScreenFixture.close()
            view = null
        }

        function test_aHostThatCannotCaptionSaysSo() {
            const model = ScreenFixture.viewModel
            tryCompare(model, "isSelecting", false)
            const state = findChild(view, "stateText")
            tryVerify(() => state.visible && state.text.length > 0)
            compare(findChild(view, "captionLines").visible, false)
            compare(findChild(view, "pauseButton").visible, false)
            compare(findChild(view, "jumpToLive").visible, false)
        }

        function test_ctrlFSearchesAndEscapeLeaves() {
            const field = findChild(view, "searchField")
            compare(view.searchMode, false)
            keyClick(Qt.Key_F, Qt.ControlModifier)
            compare(view.searchMode, true)
            tryVerify(() => field.activeFocus)
            keyClick(Qt.Key_W)
            compare(ScreenFixture.viewModel.searchQuery, "w")
            keyClick(Qt.Key_Escape)
            compare(view.searchMode, false)
            compare(ScreenFixture.viewModel.searchQuery, "")
        }
    }
}
