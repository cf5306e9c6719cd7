import QtQuick
import QtTest
import Corvane.DesignSystem

// The progress ring: filled clockwise from twelve o'clock to the progress,
// the rest in the track colour; a spinner instead while the progress is
// unknown (negative or not a number).
Item {
    id: root
    width: 200
    height: 200

    StudioProgressRing {
        id: ring
        width: 44
        height: 44
        lineWidth: 4
        trackColor: "#0000ff"
        fillColor: "#ff0000"
    }

    TestCase {
        name: "StudioProgressRing"
        when: windowShown

        // The colour under the ring's stroke at a clock angle (0 = twelve
        // o'clock, clockwise, in turns).
        function colourAt(image, turns) {
            const radius = 22 - 2 - 0.5
            const angle = -Math.PI / 2 + 2 * Math.PI * turns
            return image.pixel(Math.round(22 + radius * Math.cos(angle)), Math.round(22 + radius * Math.sin(angle)))
        }

        function isRed(colour) {
            return colour.r > 0.8 && colour.g < 0.2 && colour.b < 0.2
        }

        function isBlue(colour) {
            return colour.b > 0.8 && colour.r < 0.2 && colour.g < 0.2
        }

        function test_fillsToTheProgress_data() {
            return [
                { tag: "nothing", progress: 0, filled: [], track: [0.1, 0.5, 0.9] },
                { tag: "a quarter", progress: 0.25, filled: [0.05, 0.2], track: [0.3, 0.5, 0.9] },
                { tag: "most", progress: 0.8, filled: [0.05, 0.5, 0.75], track: [0.85, 0.95] },
                { tag: "beyond one", progress: 3, filled: [0.1, 0.5, 0.9], track: [] }
            ]
        }

        function test_fillsToTheProgress(data) {
            ring.progress = data.progress
            verify(ring.isDeterminate)
            verify(findChild(ring, "progressRingArc").visible)
            verify(!findChild(ring, "progressRingSpinner").visible)
            // The canvas paints on a later frame: wait for the picture.
            const drawn = () => {
                const image = grabImage(ring)
                return data.filled.every(turns => isRed(colourAt(image, turns)))
                    && data.track.every(turns => isBlue(colourAt(image, turns)))
            }
            tryVerify(drawn, 3000, "filled to " + data.progress + " turns")
        }

        function test_unknownProgressSpins_data() {
            return [
                { tag: "negative", progress: -1 },
                { tag: "not a number", progress: NaN }
            ]
        }

        function test_unknownProgressSpins(data) {
            ring.progress = data.progress
            verify(!ring.isDeterminate)
            verify(!findChild(ring, "progressRingArc").visible)
            const spinner = findChild(ring, "progressRingSpinner")
            verify(spinner.visible)
            verify(spinner.running)
        }
    }
}
