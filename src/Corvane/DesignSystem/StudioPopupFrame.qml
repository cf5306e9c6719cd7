import QtQuick
import Corvane.DesignSystem

// The background of everything that floats over a window (menus, popups,
// a picker's list, tool tips): opaque, the window background first and the
// raised surface over it so it reads the same over any content, with a
// hairline border and a soft shadow below.
Rectangle {
    id: frame

    implicitWidth: 40
    implicitHeight: 20
    radius: StudioMetrics.radiusControl
    color: StudioPalette.background
    border.width: StudioMetrics.borderWidth
    border.color: StudioPalette.borderHi

    Rectangle {
        anchors.fill: parent
        anchors.margins: frame.border.width
        radius: frame.radius - frame.border.width
        color: StudioPalette.surfaceHi
    }
    Rectangle {
        z: -1
        x: 0
        y: 2
        width: frame.width
        height: frame.height
        radius: frame.radius
        color: "#000000"
        opacity: 0.12
    }
}
