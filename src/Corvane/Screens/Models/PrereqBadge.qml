import QtQuick
import Corvane.DesignSystem

// The glyph tile above a prerequisite window's texts.
Rectangle {
    id: badge

    property string symbol

    implicitWidth: 72
    implicitHeight: 72
    radius: 16
    color: StudioPalette.surface
    border.width: 1
    border.color: StudioPalette.border
    Accessible.ignored: true

    StudioSymbol {
        anchors.centerIn: parent
        size: 32
        color: StudioPalette.textDim
        name: badge.symbol
    }
}
