import QtQuick
import Corvane.DesignSystem

// The keyboard focus ring: an accent line just outside a control's shape,
// shown by the control while the keyboard (not the pointer) is on it.
Rectangle {
    id: ring

    // The corner radius of the control's shape; the ring follows it.
    property real controlRadius: StudioMetrics.radiusControl
    // How far outside the shape the ring stands.
    property real gap: 2

    anchors.fill: parent
    anchors.margins: -ring.gap
    radius: ring.controlRadius + ring.gap
    color: "transparent"
    border.width: 2
    border.color: StudioPalette.accent
}
