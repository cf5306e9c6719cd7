import QtQuick
import Corvane.DesignSystem

// The keyboard focus ring: an accent line just outside a control's shape,
// shown by the control while the keyboard (not the pointer) is on it.
Rectangle {
    id: ring

    // The corner radius of the control's shape; the ring follows it.
    property real controlRadius: StudioMetrics.radiusControl

    anchors.fill: parent
    anchors.margins: -2
    radius: ring.controlRadius + 2
    color: "transparent"
    border.width: 2
    border.color: StudioPalette.accent
}
