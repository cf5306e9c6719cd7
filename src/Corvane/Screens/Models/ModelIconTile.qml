import QtQuick
import Corvane.DesignSystem

// The 36-point tile that leads a speech model's row: the chip symbol on the
// accent's tint.
Rectangle {
    implicitWidth: 36
    implicitHeight: 36
    radius: 8
    color: StudioPalette.accentDim

    StudioSymbol {
        anchors.centerIn: parent
        name: "cpu"
        size: 16
        color: StudioPalette.accent
    }
}
