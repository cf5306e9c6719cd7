import QtQuick
import QtTest
import Corvane.Testing

// The prerequisite window over the demo, where nothing is pending: the
// unsupported-host pane with its one close button, and no install controls.
Item {
    id: root
    width: 480
    height: 360

    TestCase {
        name: "LiveCaptionsPrereqView"
        when: windowShown

        property Item view: null

        function init() {
            view = ScreenFixture.open("live-captions-prereq", root)
            verify(view !== null)
        }

        function cleanup() {
            ScreenFixture.close()
            view = null
        }

        function test_theUnsupportedHostPaneOffersOnlyClosing() {
            verify(findChild(view, "prereqTitle").text.length > 0)
            verify(findChild(view, "unsupportedCloseButton").visible)
            compare(findChild(view, "installButton").visible, false)
            compare(findChild(view, "retryButton").visible, false)
        }
    }
}
