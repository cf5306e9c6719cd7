import QtQuick
import QtQuick.Templates as T
import Corvane.DesignSystem

// A value on a line: a 4-point track of the strongest surface, the part up
// to the value in the accent, and a 16-point round knob of the background
// colour ringed in the accent. Mirrored right to left by the template; the
// keyboard focus ring circles the knob; disabled it is drawn at opacity 0.5.
T.Slider {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitHandleWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitHandleHeight + topPadding + bottomPadding)
    padding: 4
    opacity: enabled ? 1 : 0.5

    handle: Rectangle {
        objectName: "sliderKnob"
        x: control.leftPadding + Math.round(control.horizontal ? control.visualPosition * (control.availableWidth - width)
                                                              : (control.availableWidth - width) / 2)
        y: control.topPadding + Math.round(control.horizontal ? (control.availableHeight - height) / 2
                                                             : control.visualPosition * (control.availableHeight - height))
        implicitWidth: 16
        implicitHeight: 16
        radius: width / 2
        color: control.pressed ? StudioPalette.accentDim : StudioPalette.background
        border.width: 2
        border.color: StudioPalette.accent

        StudioFocusRing {
            controlRadius: parent.radius
            visible: control.visualFocus
        }
    }

    background: Rectangle {
        readonly property real thickness: 4
        x: control.leftPadding + (control.horizontal ? 0 : (control.availableWidth - width) / 2)
        y: control.topPadding + (control.horizontal ? (control.availableHeight - height) / 2 : 0)
        implicitWidth: control.horizontal ? 160 : thickness
        implicitHeight: control.horizontal ? thickness : 160
        width: control.horizontal ? control.availableWidth : thickness
        height: control.horizontal ? thickness : control.availableHeight
        radius: thickness / 2
        color: StudioPalette.surfaceMax

        Rectangle {
            objectName: "sliderFill"
            x: control.horizontal ? (control.mirrored ? parent.width - width : 0) : 0
            y: control.horizontal ? 0 : control.visualPosition * parent.height
            width: control.horizontal ? control.position * parent.width : parent.width
            height: control.horizontal ? parent.height : control.position * parent.height
            radius: parent.radius
            color: StudioPalette.accent
        }
    }
}
