import QtQuick
import QtTest
import Corvane.Screens

// The booth's live level waveform keeps moving in silence: the level is
// sampled on a clock, so speech scrolls away when the level stays low and
// unchanged, and nothing moves while the memo is paused; the bars draw what
// was sampled.
Item {
    id: root
    width: 600
    height: 100

    StudioLevelWaveform {
        id: wave
        anchors.fill: parent
        bars: 8
        sampleInterval: 20
        running: false
    }

    TestCase {
        name: "StudioLevelWaveform"
        when: windowShown

        function test_silenceScrollsOldSpeechAway() {
            wave.level = 0.9
            wave.running = true
            tryVerify(() => wave.history.length === 8, 3000, "the level is sampled while it stays the same")
            verify(wave.history.every(value => value === 0.9))
            const bars = findChild(wave, "levelWaveformBars")
            compare(bars.levels.length, 8, "the bars draw the sampled levels")
            verify(bars.levels.every(value => Math.abs(value - 0.9) < 1e-9))
            // Silence: the level drops once and then never changes again.
            wave.level = 0
            tryVerify(() => wave.history.every(value => value === 0), 3000, "the speech scrolls out")
            compare(wave.history.length, 8)

            wave.running = false
            wave.level = 0.5
            const held = wave.history.slice()
            wait(200)
            compare(wave.history, held, "a paused memo's waveform holds still")
        }
    }
}
