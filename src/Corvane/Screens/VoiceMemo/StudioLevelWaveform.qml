import QtQuick
import Corvane.DesignSystem

// The input level over the last few seconds, newest at the right: one bar
// per sample of the level (0…1), taken every `sampleInterval` while
// running, centred vertically, coloured like the record panel's waveform.
// It draws the real signal level, never a made-up shape; silence is a row of
// short stubs. The level is sampled on a clock rather than on each change:
// in silence the level stays the same, and the waveform must keep moving
// (old speech scrolls away) instead of freezing. The clock is a
// StudioFrameTick, so a meter beside it that moves on the same tick draws in
// the same frame. The bars are drawn in C++ (StudioLevelBars).
Item {
    id: wave

    property real level: 0
    property bool running: true
    property int bars: 96
    // The levels drawn, oldest first (kept by the view, cleared on demand).
    property var history: []

    function clear() {
        wave.history = []
    }

    implicitHeight: 64
    Accessible.role: Accessible.Graphic
    //% "Input waveform"
    Accessible.name: qsTrId("studio.heroWaveform.a11y.label")

    // The recorder reports its level 20 times a second.
    property int sampleInterval: 50

    function sample() {
        const next = wave.history.slice(Math.max(0, wave.history.length - wave.bars + 1))
        next.push(Math.max(0, Math.min(1, wave.level)))
        wave.history = next
    }

    // On the shared tick: whatever else moves with it on the screen changes
    // in the same frame.
    StudioFrameTick {
        objectName: "levelWaveformSampler"
        interval: wave.sampleInterval
        running: wave.running && wave.visible
        onTriggered: wave.sample()
    }

    StudioLevelBars {
        objectName: "levelWaveformBars"
        anchors.fill: parent
        bars: wave.bars
        levels: wave.history
        textColor: StudioPalette.text
        accentColor: StudioPalette.accent
        accentDeepColor: StudioPalette.accentDeep
    }
}
