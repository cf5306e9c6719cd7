import QtQuick
import QtQuick.Templates as T
import Corvane.DesignSystem

// A number with steps: the value in the control's font on the field frame,
// and at the trailing edge (the left one right to left) two stacked
// chevrons that step it up and down, tinted while pressed. Up and Down
// step it from the keyboard; disabled it is drawn at opacity 0.5.
T.SpinBox {
    id: control

    readonly property real stepperWidth: 20

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentItem.implicitWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 4
    leftPadding: 8 + (control.mirrored ? control.stepperWidth : 0)
    rightPadding: 8 + (control.mirrored ? 0 : control.stepperWidth)
    editable: false
    opacity: enabled ? 1 : 0.5

    validator: IntValidator {
        bottom: Math.min(control.from, control.to)
        top: Math.max(control.from, control.to)
    }

    contentItem: TextInput {
        z: 2
        text: control.displayText
        font: control.font
        color: StudioPalette.text
        selectionColor: StudioPalette.accent
        selectedTextColor: StudioPalette.background
        horizontalAlignment: TextInput.AlignHCenter
        verticalAlignment: TextInput.AlignVCenter
        readOnly: !control.editable
        validator: control.validator
        clip: width < implicitWidth
    }

    up.indicator: Rectangle {
        x: control.mirrored ? 1 : control.width - width - 1
        y: 1
        width: control.stepperWidth
        height: control.height / 2 - 1
        radius: StudioMetrics.radiusControl - 1
        color: control.up.pressed ? StudioPalette.surfaceMax : "transparent"

        StudioSymbol {
            anchors.centerIn: parent
            name: "chevron.up"
            size: 9
            weight: StudioSymbol.Bold
            color: control.value < Math.max(control.from, control.to) ? StudioPalette.textDim : StudioPalette.textGhost
        }
    }

    down.indicator: Rectangle {
        x: control.mirrored ? 1 : control.width - width - 1
        y: control.height / 2
        width: control.stepperWidth
        height: control.height / 2 - 1
        radius: StudioMetrics.radiusControl - 1
        color: control.down.pressed ? StudioPalette.surfaceMax : "transparent"

        StudioSymbol {
            anchors.centerIn: parent
            name: "chevron.down"
            size: 9
            weight: StudioSymbol.Bold
            color: control.value > Math.min(control.from, control.to) ? StudioPalette.textDim : StudioPalette.textGhost
        }
    }

    background: StudioFieldFrame {
        implicitWidth: 90
        focused: control.activeFocus
    }
}
