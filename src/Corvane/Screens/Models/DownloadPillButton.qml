import QtQuick
import QtQuick.Controls
import Corvane.DesignSystem

// The capsule that starts a download: filled in the accent colour, or a
// ghost with a hairline outline.
AbstractButton {
    id: pill

    property bool filled: true

    padding: 0
    implicitWidth: label.implicitWidth + 32
    implicitHeight: label.implicitHeight + 12
    hoverEnabled: true

    background: Rectangle {
        radius: height / 2
        color: pill.filled ? (pill.hovered ? StudioPalette.accentDeep : StudioPalette.accent)
                           : (pill.hovered ? StudioPalette.surfaceHi : "transparent")
        border.width: pill.filled ? 0 : 1
        border.color: StudioPalette.border
        Behavior on color {
            ColorAnimation {
                duration: 120
                easing.type: Easing.BezierSpline
                easing.bezierCurve: [0.16, 1, 0.3, 1, 1, 1]
            }
        }
    }
    contentItem: StudioText {
        id: label
        text: pill.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font: StudioFont.sans(12, Font.Medium)
        tracking: -0.1
        color: pill.filled ? StudioPalette.background : StudioPalette.text
    }
}
