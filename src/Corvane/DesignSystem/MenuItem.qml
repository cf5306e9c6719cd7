import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Corvane.DesignSystem

// An entry of a menu: its title (and icon) in the palette's text colour, on
// the accent's dim tint while highlighted by the keyboard or the pointer; a
// check mark before it when it is checkable and checked, a chevron after it
// when it opens a submenu (both mirrored right to left). Disabled it is drawn
// at opacity 0.5.
T.MenuItem {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)
    padding: 6
    leftPadding: 10
    rightPadding: 10
    spacing: 6
    icon.width: 16
    icon.height: 16
    icon.color: StudioPalette.text
    opacity: enabled ? 1 : 0.5

    contentItem: IconLabel {
        readonly property real arrowPadding: control.subMenu && control.arrow ? control.arrow.width + control.spacing : 0
        readonly property real indicatorPadding: control.checkable && control.indicator ? control.indicator.width + control.spacing : 0
        leftPadding: !control.mirrored ? indicatorPadding : arrowPadding
        rightPadding: control.mirrored ? indicatorPadding : arrowPadding

        spacing: control.spacing
        mirrored: control.mirrored
        display: control.display
        // The linter does not know the type of this property (Qt::Alignment).
        alignment: Qt.AlignLeft // qmllint disable
        icon: control.icon
        text: control.text
        font: control.font
        color: StudioPalette.text
    }

    arrow: StudioSymbol {
        x: control.mirrored ? control.leftPadding : control.width - width - control.rightPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        visible: control.subMenu
        name: control.mirrored ? "chevron.left" : "chevron.right"
        size: 10
        weight: StudioSymbol.Bold
        color: StudioPalette.textDim
    }

    indicator: StudioSymbol {
        x: control.mirrored ? control.width - width - control.rightPadding : control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        visible: control.checkable
        opacity: control.checked ? 1 : 0
        name: "checkmark"
        size: 12
        weight: StudioSymbol.Bold
        color: StudioPalette.accent
    }

    background: Rectangle {
        implicitWidth: 180
        implicitHeight: 24
        x: 4
        width: control.width - 8
        radius: StudioMetrics.radiusSmall
        color: control.highlighted || control.down ? StudioPalette.accentDim : "transparent"
    }
}
