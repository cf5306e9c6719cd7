import QtQuick
import QtTest
import Corvane.Testing
import Corvane.Screens

// The quick-dictate editor over the demo, which cannot stream: the banner
// says there is no live preview, the editor has the focus and takes typing,
// and Escape ends the dictation without pasting.
Item {
    id: root
    width: 480
    height: 200

    TestCase {
        name: "QuickDictateView"
        when: windowShown

        property Item view: null

        function init() {
            view = ScreenFixture.open("quick-dictate", root)
            verify(view !== null)
        }

        function cleanup() {
            ScreenFixture.close()
            view = null
        }

        function test_theBannerAndTheEditorShow() {
            const editor = findChild(view, "quickDictateEditor")
            tryVerify(() => editor.activeFocus)
            tryCompare(view.viewModel, "state", QuickDictateWindowViewModel.Recording)
            verify(findChild(view, "previewBanner").visible)
            verify(findChild(view, "previewBannerText").text.length > 0)
            verify(findChild(view, "quickDictateStatus").text.length > 0)
            verify(findChild(view, "quickDictateHint").text.length > 0)
        }

        function test_typingEditsTheTextAndEscapeCancels() {
            const editor = findChild(view, "quickDictateEditor")
            tryVerify(() => editor.activeFocus)
            keyClick(Qt.Key_H)
            keyClick(Qt.Key_I)
            compare(view.viewModel.liveText, "hi")
            keyClick(Qt.Key_Escape)
            tryCompare(view.viewModel, "state", QuickDictateWindowViewModel.Cancelled)
            verify(view.viewModel.dismissed)
        }
    }
}
