import QtQuick
import QtQuick.Controls
import Corvane.DesignSystem

// The capsule that starts a download: filled in the accent colour, or a
// ghost with a hairline outline; the focus ring while the keyboard is on it.
AbstractButton {
    id: pill

    property bool filled: true

    leftPadding: 16
    rightPadding: 16
    topPadding: 6
    bottomPadding: 6
    hoverEnabled: true

    background: Rectangle {
        radius: height / 2
        color: pill.filled ? (pill.hovered ? StudioPalette.accentDeep : StudioPalette.accent)
                           : (pill.hovered ? StudioPalette.surfaceHi : "transparent")
        border.width: pill.filled ? 0 : 1
        border.color: StudioPalette.border

        StudioFocusRing {
            controlRadius: parent.radius
            visible: pill.visualFocus
        }
    }
    contentItem: StudioText {
        text: pill.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font: StudioFont.sans(12, Font.Medium)
        tracking: -0.1
        color: pill.filled ? StudioPalette.background : StudioPalette.text
    }
}
