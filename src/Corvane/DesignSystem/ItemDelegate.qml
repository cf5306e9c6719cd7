import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Corvane.DesignSystem

// A row of a list: its title (and icon) in the palette's text colour, on the
// raised surface under the pointer and on the accent's dim tint while
// highlighted or pressed. The keyboard focus ring is the accent around it.
T.ItemDelegate {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)
    padding: 6
    leftPadding: 8
    rightPadding: 8
    spacing: 6
    icon.width: 16
    icon.height: 16
    icon.color: StudioPalette.text
    opacity: enabled ? 1 : 0.5

    contentItem: IconLabel {
        spacing: control.spacing
        mirrored: control.mirrored
        display: control.display
        // The linter does not know the type of this property (Qt::Alignment).
        alignment: control.display === IconLabel.IconOnly || control.display === IconLabel.TextUnderIcon ? Qt.AlignCenter : Qt.AlignLeft // qmllint disable
        icon: control.icon
        text: control.text
        font: control.font
        color: StudioPalette.text
    }

    background: Rectangle {
        implicitWidth: 100
        implicitHeight: 24
        radius: StudioMetrics.radiusSmall
        color: control.highlighted || control.down ? StudioPalette.accentDim
            : control.enabled && control.hovered ? StudioPalette.surfaceHi : "transparent"

        StudioFocusRing {
            controlRadius: parent.radius
            gap: -1
            visible: control.visualFocus
        }
    }
}
