import QtQuick
import QtQuick.Templates as T
import Corvane.DesignSystem

// An on/off switch in the desktop's accent, readable in both schemes: a
// 32 × 18 track (accent when on, the separator's grey when off) with a white
// knob, and the optional label after it. Disabled it is drawn at opacity 0.5.
T.Switch {
    id: control

    implicitWidth: implicitIndicatorWidth + (text.length > 0 ? spacing + implicitContentWidth : 0)
    implicitHeight: Math.max(implicitIndicatorHeight, implicitContentHeight)
    spacing: 8
    padding: 0
    font.pixelSize: 13
    opacity: enabled ? 1 : 0.5
    Accessible.name: text

    indicator: Rectangle {
        implicitWidth: 32
        implicitHeight: 18
        x: control.leftPadding
        y: (control.height - height) / 2
        radius: height / 2
        color: control.checked ? SystemColorToken.accent : StudioPalette.surfaceHi
        border.width: StudioMetrics.borderWidth
        border.color: control.checked ? SystemColorToken.accent : StudioPalette.border

        Rectangle {
            width: 14
            height: 14
            radius: 7
            y: 2
            x: control.checked ? parent.width - width - 2 : 2
            color: "white"
            border.width: 0.5
            border.color: Qt.rgba(0, 0, 0, 0.15)

            Behavior on x {
                StudioSpring {}
            }
        }
    }

    contentItem: StudioText {
        leftPadding: control.indicator.width + control.spacing
        verticalAlignment: Text.AlignVCenter
        visible: control.text.length > 0
        text: control.text
        font: control.font
        color: StudioPalette.textDim
    }
}
