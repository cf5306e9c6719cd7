import QtQuick
import QtTest
import Corvane.DesignSystem
import Corvane.Screens

// The finished transcript's waveform in both schemes: the bars not yet
// played stand out of their box at least 3:1 over the window's background,
// as a graphic a person has to see.
Item {
    id: root
    width: 800
    height: 200

    StudioFinishedTimeline {
        id: timeline
        width: 760
        peaks: [0.2, 0.6, 0.9, 0.4, 0.7]
        playheadFraction: 0.2
    }

    TestCase {
        name: "FinishedTimelineContrast"
        when: windowShown

        function cleanup() {
            StudioAppearance.schemeOverride = StudioAppearance.System
        }

        // `top` (with its alpha) laid over the opaque `under`.
        function over(top, under) {
            return Qt.rgba(top.r * top.a + under.r * (1 - top.a), top.g * top.a + under.g * (1 - top.a),
                           top.b * top.a + under.b * (1 - top.a), 1)
        }
        function luminance(c) {
            const channel = v => v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4)
            return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b)
        }
        function contrast(a, b) {
            const la = luminance(a)
            const lb = luminance(b)
            return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05)
        }

        function test_theBarsStandOutOfTheirBox_data() {
            return [{ tag: "dark", scheme: StudioAppearance.Dark }, { tag: "light", scheme: StudioAppearance.Light }]
        }
        function test_theBarsStandOutOfTheirBox(data) {
            StudioAppearance.schemeOverride = data.scheme
            const box = findChild(timeline, "timelineBox")
            const waveform = findChild(timeline, "timelineWaveform")
            verify(box !== null && waveform !== null)
            const boxColour = over(box.color, StudioPalette.background)
            const bar = over(waveform.restColor, boxColour)
            verify(contrast(bar, boxColour) >= 3, "contrast " + contrast(bar, boxColour).toFixed(2))
        }
    }
}
