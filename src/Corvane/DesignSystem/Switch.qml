import QtQuick
import QtQuick.Templates as T
import Corvane.DesignSystem

// The on/off switch (mirrored in a right-to-left layout): its title at the leading edge (sans 13 in text), the
// switch at the trailing edge, a 32×18 capsule filled with the accent when
// on and with surfaceMax (and a border) when off, and a 14-point knob that
// slides to the side that is on. Disabled it is drawn at opacity 0.5. The
// whole row is the hit area; Space toggles it when it has focus.
T.Switch {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)
    padding: 4
    spacing: 10
    leftPadding: padding + (control.mirrored ? indicator.width + (text.length > 0 ? spacing : 0) : 0)
    rightPadding: padding + (control.mirrored ? 0 : indicator.width + (text.length > 0 ? spacing : 0))
    font: StudioFont.sans(13)
    hoverEnabled: false
    opacity: enabled ? 1 : 0.5
    Accessible.name: text

    indicator: Rectangle {
        objectName: "switchTrack"
        x: control.mirrored ? control.padding : control.width - control.padding - width
        y: (control.height - height) / 2
        implicitWidth: 32
        implicitHeight: 18
        radius: height / 2
        color: control.checked ? StudioPalette.accent : StudioPalette.surfaceMax
        border.width: control.checked ? 0 : StudioMetrics.borderWidth
        border.color: StudioPalette.borderHi

        Rectangle {
            objectName: "switchKnob"
            width: 14
            height: 14
            radius: 7
            y: 2
            x: control.checked !== control.mirrored ? parent.width - width - 2 : 2
            color: control.checked ? StudioPalette.background : StudioPalette.text
            opacity: control.checked ? 1 : 0.85

            Behavior on x {
                StudioSpring {}
            }
        }
        StudioFocusRing {
            objectName: "switchFocusRing"
            controlRadius: parent.radius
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
