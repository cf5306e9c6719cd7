import QtQuick
import QtQuick.Templates as T
import Corvane.DesignSystem

// The check box: a 16-point rounded square at the leading edge (the right
// one in a right-to-left layout), then its
// title (sans 13 in text). Unchecked the square is surfaceHi with a 1.5-point
// textDim outline, firm enough to read on the darkest sheet; checked it is filled
// with the accent and carries a bold check mark in the background colour. The
// keyboard focus ring is the accent just outside the square; Space toggles it.
// Disabled it is drawn at opacity 0.5. The whole row is the hit area.
T.CheckBox {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)
    padding: 4
    spacing: 8
    leftPadding: padding + (control.mirrored ? 0 : indicator.width + (text.length > 0 ? spacing : 0))
    rightPadding: padding + (control.mirrored ? indicator.width + (text.length > 0 ? spacing : 0) : 0)
    font: StudioFont.sans(13)
    hoverEnabled: false
    opacity: enabled ? 1 : 0.5
    Accessible.name: text

    indicator: Rectangle {
        objectName: "checkBoxSquare"
        x: control.mirrored ? control.width - width - control.padding : control.padding
        y: (control.height - height) / 2
        implicitWidth: 16
        implicitHeight: 16
        radius: 4
        color: control.checked ? StudioPalette.accent : StudioPalette.surfaceHi
        border.width: control.checked ? 0 : 1.5
        border.color: StudioPalette.textDim

        StudioSymbol {
            objectName: "checkBoxMark"
            anchors.centerIn: parent
            visible: control.checked
            name: "checkmark"
            weight: StudioSymbol.Bold
            size: 10
            color: StudioPalette.background
        }
        StudioFocusRing {
            objectName: "checkBoxFocusRing"
            controlRadius: parent.radius
            gap: 3
            visible: control.visualFocus
        }
    }

    contentItem: StudioText {
        text: control.text
        font: control.font
        color: StudioPalette.text
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }
}
