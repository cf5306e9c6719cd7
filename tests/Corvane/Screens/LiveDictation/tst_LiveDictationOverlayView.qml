import QtQuick
import QtTest
import Corvane.Testing
import Corvane.Screens

// The live dictation overlay over the demo, whose dictation is idle and
// whose microphone sends no levels: the capsule with six resting bars and no
// caption; the accessible value reads that the overlay is listening.
Item {
    id: root
    width: 180
    height: 96

    TestCase {
        name: "LiveDictationOverlayView"
        when: windowShown

        property Item view: null

        function init() {
            view = ScreenFixture.open("live-dictation", root)
            verify(view !== null)
        }

        function cleanup() {
            ScreenFixture.close()
            view = null
        }

        function test_theCapsuleRestsWithoutLevelsOrCaption() {
            const capsule = findChild(view, "liveDictationCapsule")
            verify(capsule.visible)
            verify(capsule.width <= root.width)
            for (let i = 0; i < 6; ++i) {
                const bar = findChild(view, "liveDictationBar" + i)
                verify(bar !== null)
                // A bar at rest is 2 px tall, 70 / 6 px wide.
                compare(bar.children[0].height, 2)
                fuzzyCompare(bar.width, 70 / 6, 0.01)
            }
            verify(!findChild(view, "liveDictationCaptionBox").visible)
            verify(view.Accessible.name.length > 0)
            compare(view.Accessible.description, view.viewModel.accessibilityValue)
            verify(view.viewModel.accessibilityValue.length > 0)
        }
    }
}
