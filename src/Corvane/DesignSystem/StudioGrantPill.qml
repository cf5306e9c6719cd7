import QtQuick
import QtQuick.Templates as T
import Corvane.DesignSystem

// The pill a permission row asks with: its label (and an optional trailing
// symbol) in the background colour on an accent capsule, 4 % brighter while
// hovered, with the focus ring while the keyboard is on it. Padding 12 at
// the sides, 8 above and below.
T.AbstractButton {
    id: pill

    property string trailingSymbol

    implicitWidth: implicitContentWidth + 24
    implicitHeight: implicitContentHeight + 16
    leftPadding: 12
    rightPadding: 12
    topPadding: 8
    bottomPadding: 8
    hoverEnabled: true
    font.pixelSize: 13
    font.weight: Font.Medium
    font.letterSpacing: -0.1
    Accessible.ignored: true

    contentItem: Row {
        spacing: 4

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: pill.text
            font: pill.font
            color: StudioPalette.background
            textFormat: Text.PlainText
        }
        StudioSymbol {
            anchors.verticalCenter: parent.verticalCenter
            visible: pill.trailingSymbol.length > 0
            name: pill.trailingSymbol
            weight: StudioSymbol.Bold
            size: 11
            color: StudioPalette.background
        }
    }

    background: Rectangle {
        radius: height / 2
        color: pill.hovered ? Qt.lighter(StudioPalette.accent, 1.04) : StudioPalette.accent

        Behavior on color {
            ColorAnimation {
                duration: StudioMotion.duration(120)
            }
        }

        StudioFocusRing {
            controlRadius: parent.radius
            visible: pill.visualFocus
        }
    }
}
