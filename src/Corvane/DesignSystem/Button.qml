import QtQuick
import QtQuick.Templates as T
import Corvane.DesignSystem

// The push button, with an optional symbol before its title. Its colours
// come from the desktop (SystemColorToken), so it follows the user's accent:
// a highlighted button is the primary action (the accent with white text),
// any other one the secondary (the control background with the primary
// text), a flat one has no fill until pressed. Disabled it is drawn at
// opacity 0.5; pressed at 0.85; the keyboard focus ring is the accent just
// outside the fill. The whole rounded fill is the hit area, and a button
// stretched by its layout keeps its title in the middle.
T.Button {
    id: control

    // A name of the design system's symbol table, drawn before the title.
    property string systemImage
    // The content is at least this tall (the design's push button: 22).
    property real minimumContentHeight: 0
    property color foreground: control.highlighted ? SystemColorToken.white : SystemColorToken.primary
    property color fill: control.highlighted ? SystemColorToken.accent
        : control.flat && !control.down ? "transparent" : SystemColorToken.controlBackground

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             Math.max(control.minimumContentHeight, implicitContentHeight) + topPadding + bottomPadding)
    leftPadding: StudioMetrics.controlPaddingH
    rightPadding: StudioMetrics.controlPaddingH
    topPadding: 6
    bottomPadding: 6
    spacing: 4
    hoverEnabled: false
    opacity: !enabled ? 0.5 : down ? 0.85 : 1
    Accessible.name: text

    Behavior on opacity {
        StudioSpring {}
    }

    contentItem: Item {
        implicitWidth: children[0].implicitWidth
        implicitHeight: children[0].implicitHeight

        Row {
            anchors.centerIn: parent
            spacing: control.spacing

            StudioSymbol {
                anchors.verticalCenter: parent.verticalCenter
                visible: control.systemImage.length > 0
                name: control.systemImage
                size: control.font.pixelSize > 0 ? control.font.pixelSize : 13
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

        StudioFocusRing {
            visible: control.visualFocus
        }
    }
}
