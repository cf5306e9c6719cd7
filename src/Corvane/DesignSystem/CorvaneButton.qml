import QtQuick
import QtQuick.Templates as T
import Corvane.DesignSystem

// The push button: primary, secondary or destructive, with an optional
// symbol before its title. Its colours come from the desktop
// (SystemColorToken), so it follows the user's accent. Disabled it is drawn
// at opacity 0.5; pressed at 0.85. It has no hover look. The whole rounded
// fill is the hit area.
T.Button {
    id: control

    enum Variant { Primary, Secondary, Destructive }

    property int variant: CorvaneButton.Primary
    property string systemImage

    readonly property color foreground: variant === CorvaneButton.Secondary ? SystemColorToken.primary : SystemColorToken.white
    readonly property color fill: variant === CorvaneButton.Primary ? SystemColorToken.accent
        : variant === CorvaneButton.Destructive ? SystemColorToken.red : SystemColorToken.controlBackground

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(StudioMetrics.controlMinHeight, implicitContentHeight) + topPadding + bottomPadding
    leftPadding: StudioMetrics.controlPaddingH
    rightPadding: StudioMetrics.controlPaddingH
    topPadding: StudioMetrics.controlPaddingV
    bottomPadding: StudioMetrics.controlPaddingV
    font.pixelSize: 13
    hoverEnabled: false
    opacity: !enabled ? 0.5 : down ? 0.85 : 1
    Accessible.name: text

    Behavior on opacity {
        StudioSpring {}
    }

    // Centred, so a button stretched by its layout keeps its title in the middle.
    contentItem: Item {
        implicitWidth: children[0].implicitWidth
        implicitHeight: children[0].implicitHeight

        Row {
            anchors.centerIn: parent
            spacing: 4

            StudioSymbol {
                anchors.verticalCenter: parent.verticalCenter
                visible: control.systemImage.length > 0
                name: control.systemImage
                size: 13
                color: control.foreground
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: control.text
                font: control.font
                color: control.foreground
                textFormat: Text.PlainText
            }
        }
    }

    background: Rectangle {
        implicitWidth: 0
        implicitHeight: 0
        radius: StudioMetrics.radiusControl
        color: control.fill
    }
}
