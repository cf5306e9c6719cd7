import QtQuick
import QtQuick.Controls
import Corvane.DesignSystem

// A circular progress indicator: a ring filled clockwise from twelve o'clock
// to `progress` while the progress is known, and a spinner while it is not
// (a negative value or not a number). The owner gives the accessible texts,
// since only it knows what is in progress.
Item {
    id: ring

    property real progress: -1
    property real lineWidth: 2.5
    property color trackColor: StudioPalette.surfaceMax
    property color fillColor: StudioPalette.accent

    readonly property bool isDeterminate: !isNaN(progress) && progress >= 0
    readonly property real fraction: StudioFormat.unitFraction(progress)

    implicitWidth: 16
    implicitHeight: 16

    Canvas {
        id: canvas
        objectName: "progressRingArc"
        anchors.fill: parent
        visible: ring.isDeterminate
        readonly property real fraction: ring.fraction
        readonly property real lineWidth: ring.lineWidth
        readonly property color track: ring.trackColor
        readonly property color fill: ring.fillColor
        onFractionChanged: requestPaint()
        onLineWidthChanged: requestPaint()
        onTrackChanged: requestPaint()
        onFillChanged: requestPaint()
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onVisibleChanged: if (visible) requestPaint()
        onPaint: {
            const context = getContext("2d")
            const radius = Math.max(0, Math.min(width, height) / 2 - lineWidth / 2 - 0.5)
            context.reset()
            context.lineWidth = lineWidth
            context.lineCap = "round"
            context.strokeStyle = track
            context.beginPath()
            context.arc(width / 2, height / 2, radius, 0, 2 * Math.PI)
            context.stroke()
            if (fraction <= 0)
                return
            context.strokeStyle = fill
            context.beginPath()
            context.arc(width / 2, height / 2, radius, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * fraction)
            context.stroke()
        }
    }

    BusyIndicator {
        objectName: "progressRingSpinner"
        anchors.fill: parent
        padding: 0
        visible: !ring.isDeterminate
        running: visible
    }
}
