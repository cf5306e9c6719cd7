import QtQuick
import QtQuick.Controls
import QtTest
import Corvane.Testing

// The walk-through with the keyboard, over the demo (whose permissions grant
// what is asked): Return presses the control Tab has put the focus on, and
// that control shows its focus ring; with no control focused Return passes
// the current step by. A passed-over row says so.
Item {
    id: root
    width: 1100
    height: 760

    TestCase {
        name: "OnboardingKeyboard"
        when: windowShown

        property Item view: null

        function init() {
            view = ScreenFixture.open("onboarding", root)
            verify(view !== null)
        }

        function cleanup() {
            ScreenFixture.close()
            view = null
        }

        // Tabs until `target` has the focus; false when it never gets it.
        function tabTo(target) {
            for (let i = 0; i < 12 && !target.activeFocus; ++i)
                keyClick(Qt.Key_Tab)
            return target.activeFocus
        }

        function ringOf(button) {
            const rings = []
            const walk = item => {
                for (let i = 0; i < item.children.length; ++i) {
                    const child = item.children[i]
                    if (child.toString().indexOf("StudioFocusRing") === 0)
                        rings.push(child)
                    walk(child)
                }
            }
            walk(button)
            if (button.background)
                walk(button.background)
            return rings.length > 0 ? rings[0] : null
        }

        // First: the demo's permissions stay granted for the later cases.
        function test_aReturnWithNothingFocusedSkips() {
            const vm = ScreenFixture.viewModel
            const mic = findChild(view, "permissionRow_microphone")
            tryCompare(mic, "state", 1)
            keyClick(Qt.Key_Return)
            tryCompare(vm, "currentStep", 1)
            compare(mic.state, 0)
            compare(findChild(mic, "pendingText").text, "SKIPPED")
            compare(findChild(findChild(view, "permissionRow_screenRecording"), "grantPill").visible, true)
        }

        function test_returnPressesTheFocusedGrant() {
            const vm = ScreenFixture.viewModel
            const mic = findChild(view, "permissionRow_microphone")
            const pill = findChild(mic, "grantPill")
            tryCompare(mic, "state", 1)
            verify(tabTo(pill), "Tab reaches the microphone's grant")
            const ring = ringOf(pill)
            verify(ring !== null)
            verify(ring.visible, "the focused grant shows its focus")
            keyClick(Qt.Key_Return)
            // Granted (done), not passed by (pending).
            tryCompare(mic, "state", 2, 5000)
        }

        function test_theSkipControlShowsItsFocus() {
            const skip = findChild(view, "onboardingSkip")
            verify(tabTo(skip), "Tab reaches the skip control")
            verify(ringOf(skip).visible)
        }
    }
}
