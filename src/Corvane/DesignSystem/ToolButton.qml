import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Corvane.DesignSystem

// A button of a tool row: no fill at rest, the raised surface under the
// pointer, the strongest surface while pressed and the accent's tint while
// checked; its icon and title in the palette's text colour. The keyboard
// focus ring is the accent just outside it; disabled it is drawn at opacity
// 0.5.
T.ToolButton {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 6
    spacing: 6
    icon.width: 16
    icon.height: 16
    icon.color: StudioPalette.text
    opacity: enabled ? 1 : 0.5

    contentItem: IconLabel {
        spacing: control.spacing
        mirrored: control.mirrored
        display: control.display
        icon: control.icon
        text: control.text
        font: control.font
        color: StudioPalette.text
    }

    background: Rectangle {
        implicitWidth: 24
        implicitHeight: 24
        radius: StudioMetrics.radiusSmall
        color: control.down ? StudioPalette.surfaceMax
            : control.checked || control.highlighted ? StudioPalette.accentDim
            : control.enabled && control.hovered ? StudioPalette.surfaceHi : "transparent"

        Behavior on color {
            ColorAnimation { duration: StudioMotion.duration(120) }
        }

        StudioFocusRing {
            controlRadius: parent.radius
            visible: control.visualFocus
        }
    }
}
