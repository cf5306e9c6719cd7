import QtQuick
import QtTest
import Corvane.Testing
import Corvane.Screens

// The quick-dictate editor over the demo, which cannot stream: the banner
// says there is no live preview (wrapped inside the window), the editor has the focus and takes typing,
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
            const bannerText = findChild(view, "previewBannerText")
            verify(bannerText.text.length > 0)
            // The reason wraps inside the window instead of running off its edge.
            const banner = findChild(view, "previewBanner")
            verify(bannerText.mapToItem(banner, bannerText.width, 0).x <= banner.width)
            verify(bannerText.contentWidth <= bannerText.width)
            verify(banner.height >= bannerText.contentHeight)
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
