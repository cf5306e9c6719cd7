import QtQuick
import QtQuick.Controls
import Corvane.DesignSystem

// A meeting's transcription in the sidebar: a small ring filled to the
// progress while one is known, a spinner while none is. The tooltip and the
// accessible name say "transcribing"; the accessible value is the
// percentage ("46%"), empty without progress.
Item {
    id: indicator

    property bool hasProgress: false
    property real progress: 0
    property string progressText

    //% "Transcribing"
    readonly property string label: qsTrId("sidebar.activeRecordings.transcribing")

    implicitWidth: 16
    implicitHeight: 16
    Accessible.role: Accessible.ProgressBar
    Accessible.name: label
    Accessible.description: progressText
    ToolTip.visible: hover.hovered
    ToolTip.text: label
    ToolTip.delay: 500

    Canvas {
        id: ring
        objectName: "transcribingRing"
        anchors.fill: parent
        visible: indicator.hasProgress
        readonly property real fraction: StudioFormat.unitFraction(indicator.progress)
        readonly property color track: StudioPalette.surfaceMax
        readonly property color fill: StudioPalette.accent
        onFractionChanged: requestPaint()
        onTrackChanged: requestPaint()
        onFillChanged: requestPaint()
        onPaint: {
            const context = getContext("2d")
            const radius = Math.min(width, height) / 2 - 2
            context.reset()
            context.lineWidth = 2.5
            context.strokeStyle = ring.track
            context.beginPath()
            context.arc(width / 2, height / 2, radius, 0, 2 * Math.PI)
            context.stroke()
            context.strokeStyle = ring.fill
            context.beginPath()
            context.arc(width / 2, height / 2, radius, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * ring.fraction)
            context.stroke()
        }
    }

    BusyIndicator {
        objectName: "transcribingSpinner"
        anchors.fill: parent
        padding: 0
        visible: !indicator.hasProgress
        running: visible
    }

    HoverHandler {
        id: hover
    }
}
