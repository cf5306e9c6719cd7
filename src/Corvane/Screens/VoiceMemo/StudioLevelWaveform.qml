import QtQuick
import Corvane.DesignSystem

// The input level over the last few seconds, newest at the right: one bar
// per `sampleInterval` of the level (0…1) while running, centred
// vertically, coloured like the record panel's waveform. It draws the real
// signal level, never a made-up shape; silence is a row of short stubs.
//
// The bars are added `barsPerTick` at a time on a StudioFrameTick, so the
// window draws once per tick (a meter beside it on the same tick draws in
// the same frame) while the bars keep their rate. Each tick's bars are the
// levels reported since the last tick, newest last; where fewer arrived the
// level simply stayed, so the level held before fills in: in silence the
// level never changes, and the waveform must still move (old speech
// scrolls away) instead of freezing. The bars are drawn in C++
// (StudioLevelBars).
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

    // The recorder reports its level 20 times a second: a bar per report.
    property int sampleInterval: 50
    property int barsPerTick: 2

    // The levels reported since the last tick, and the level before them.
    // Plain JavaScript state: collecting a report draws nothing.
    property var reported: []
    property real held: 0

    onLevelChanged: {
        if (!sampler.ticking)
            return
        wave.reported.push(Math.max(0, Math.min(1, wave.level)))
        // A tick draws the newest barsPerTick and the level before them.
        if (wave.reported.length > wave.barsPerTick + 1)
            wave.reported.shift()
    }

    function sample() {
        const n = Math.max(1, wave.barsPerTick)
        const fresh = wave.reported.slice(-n)
        const before = wave.reported.length > fresh.length ? wave.reported[wave.reported.length - fresh.length - 1]
                                                          : wave.held
        while (fresh.length < n)
            fresh.unshift(before)
        wave.held = Math.max(0, Math.min(1, wave.level))
        wave.reported = []
        const all = wave.history.concat(fresh)
        wave.history = all.slice(Math.max(0, all.length - wave.bars))
    }

    StudioFrameTick {
        id: sampler
        objectName: "levelWaveformSampler"
        interval: wave.sampleInterval * Math.max(1, wave.barsPerTick)
        running: wave.running && wave.visible
        // Nothing is kept while it rests (its window cannot be seen): it
        // starts again from the level of the moment.
        onTickingChanged: {
            wave.reported = []
            wave.held = Math.max(0, Math.min(1, wave.level))
        }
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
