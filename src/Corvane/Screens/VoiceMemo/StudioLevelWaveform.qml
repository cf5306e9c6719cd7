import QtQuick
import Corvane.DesignSystem

// The input level over the last few seconds, newest at the right: one bar
// per sample of the level (0…1), taken every `sampleInterval` while
// running, centred vertically, coloured like the record panel's waveform.
// It draws the real signal level, never a made-up shape; silence is a row of
// short stubs. The level is sampled on a clock rather than on each change:
// in silence the level stays the same, and the waveform must keep moving
// (old speech scrolls away) instead of freezing.
Canvas {
    id: wave

    property real level: 0
    property bool running: true
    property int bars: 96
    // The levels drawn, oldest first (kept by the view, cleared on demand).
    property var history: []

    function clear() {
        wave.history = []
        wave.requestPaint()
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
        wave.requestPaint()
    }

    // This Qt's linter does not know Timer (the engine does).
    // qmllint disable
    Timer {
        objectName: "levelWaveformSampler"
        interval: wave.sampleInterval
        repeat: true
        running: wave.running && wave.visible
        onTriggered: wave.sample()
    }
    // qmllint enable
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    onPaint: {
        const ctx = wave.getContext("2d")
        ctx.reset()
        const n = wave.bars
        const gap = 1
        const w = (wave.width - (n - 1) * gap) / n
        if (w <= 0)
            return
        const start = n - wave.history.length
        for (let i = 0; i < n; ++i) {
            const value = i >= start ? wave.history[i - start] : 0
            const h = Math.max(value * wave.height, 2)
            const d = Math.abs(i / Math.max(n - 1, 1) - 0.5)
            const base = i >= n - 4 ? StudioPalette.text : (d < 0.25 ? StudioPalette.accent : StudioPalette.accentDeep)
            ctx.fillStyle = Qt.rgba(base.r, base.g, base.b, i >= start ? 0.9 : 0.25)
            ctx.fillRect(i * (w + gap), (wave.height - h) / 2, w, h)
        }
        ctx.fillStyle = Qt.rgba(StudioPalette.text.r, StudioPalette.text.g, StudioPalette.text.b, 0.1)
        ctx.fillRect(wave.width / 2 - 0.5, 0, 1, wave.height)
    }
}
