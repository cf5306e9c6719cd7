import QtQuick
import QtQuick.Templates as T
import Corvane.DesignSystem

// The radio button: a 16-point circle at the leading edge (the right one in
// a right-to-left layout), then its title
// (sans 13 in text). Off the circle is surfaceHi with a 1.5-point textDim
// outline, firm enough to read on the darkest sheet; on it is filled with the accent
// around a dot in the background colour. Radio buttons with the same parent
// are exclusive. The keyboard focus ring is the accent just outside the
// circle; Space chooses it. Disabled it is drawn at opacity 0.5. The whole row
// is the hit area.
T.RadioButton {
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
        objectName: "radioCircle"
        x: control.mirrored ? control.width - width - control.padding : control.padding
        y: (control.height - height) / 2
        implicitWidth: 16
        implicitHeight: 16
        radius: width / 2
        color: control.checked ? StudioPalette.accent : StudioPalette.surfaceHi
        border.width: control.checked ? 0 : 1.5
        border.color: StudioPalette.textDim

        Rectangle {
            objectName: "radioDot"
            anchors.centerIn: parent
            visible: control.checked
            width: 6
            height: 6
            radius: 3
            color: StudioPalette.background
        }
        StudioFocusRing {
            objectName: "radioFocusRing"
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
