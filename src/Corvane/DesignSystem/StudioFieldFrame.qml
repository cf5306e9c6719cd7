import QtQuick
import Corvane.DesignSystem

// The frame of a text entry (text field, text area, spin box): the raised
// surface with a hairline border at the control radius, the accent ring
// while the field holds the keyboard focus. Disabled controls draw it at
// their own opacity.
Rectangle {
    id: frame

    // Whether the field holds the keyboard focus.
    property bool focused: false

    implicitWidth: 120
    implicitHeight: 26
    radius: StudioMetrics.radiusControl
    color: StudioPalette.surfaceHi
    border.width: StudioMetrics.borderWidth
    border.color: frame.focused ? StudioPalette.accent : StudioPalette.borderHi

    StudioFocusRing {
        objectName: "fieldFocusRing"
        controlRadius: frame.radius
        gap: 1
        opacity: 0.5
        visible: frame.focused
    }
}
