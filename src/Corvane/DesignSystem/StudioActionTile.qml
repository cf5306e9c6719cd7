import QtQuick
import QtQuick.Templates as T
import Corvane.DesignSystem

// A button tile: a 22-point symbol above a one-line title, padded 14 (12 at
// the bottom), at least 88 tall and as wide as it is given. surfaceHi while
// hovered, surface otherwise, outlined in border; pressed it shrinks to 0.98
// at opacity 0.88. `isAccent` draws the symbol in the accent colour.
T.AbstractButton {
    id: tile

    property string systemImage
    property bool isAccent: false

    implicitWidth: Math.max(120, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(88, implicitContentHeight + topPadding + bottomPadding)
    topPadding: 14
    leftPadding: 14
    bottomPadding: 12
    rightPadding: 14
    hoverEnabled: true
    scale: down ? 0.98 : 1
    opacity: down ? 0.88 : 1
    font.pixelSize: 13
    font.weight: Font.Medium
    font.letterSpacing: -0.1
    Accessible.name: text

    Behavior on scale {
        StudioSpring {}
    }
    Behavior on opacity {
        StudioSpring {}
    }

    contentItem: Column {
        spacing: 14

        StudioSymbol {
            name: tile.systemImage
            size: 22
            color: tile.isAccent ? StudioPalette.accent : Qt.rgba(StudioPalette.text.r, StudioPalette.text.g, StudioPalette.text.b, 0.85)
        }
        Text {
            width: parent.width
            text: tile.text
            font: tile.font
            color: StudioPalette.text
            elide: Text.ElideRight
            maximumLineCount: 1
            textFormat: Text.PlainText
        }
    }

    background: Rectangle {
        radius: StudioMetrics.radiusTile
        color: tile.hovered ? StudioPalette.surfaceHi : StudioPalette.surface
        border.width: 1
        border.color: StudioPalette.border

        Behavior on color {
            ColorAnimation {
                duration: StudioMotion.springDuration
            }
        }
    }
}
