import QtQuick
import Corvane.DesignSystem

// A small outlined label in a rule row: caption text in the secondary colour
// on a capsule stroked in the same colour.
Rectangle {
    id: pill

    property string text

    implicitWidth: label.implicitWidth + 8
    implicitHeight: label.implicitHeight + 2
    radius: height / 2
    color: "transparent"
    border.width: 0.5
    border.color: SystemColorToken.secondary

    StudioText {
        id: label
        anchors.centerIn: parent
        font: StudioFont.sans(11)
        color: SystemColorToken.secondary
        text: pill.text
    }
}
