import QtQuick
import QtQuick.Templates as T
import Corvane.DesignSystem

// A sidebar footer button without bezel: a 12-point symbol in a 13 × 13
// frame and its label in textDim. No hover or highlight.
T.AbstractButton {
    id: control

    property string systemImage

    implicitWidth: implicitContentWidth
    implicitHeight: implicitContentHeight
    font.pixelSize: 12
    Accessible.name: text

    contentItem: Row {
        spacing: 6

        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: 13
            height: 13

            StudioSymbol {
                anchors.centerIn: parent
                name: control.systemImage
                size: 12
                color: StudioPalette.textDim
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            font: control.font
            color: StudioPalette.textDim
            textFormat: Text.PlainText
        }
    }
}
