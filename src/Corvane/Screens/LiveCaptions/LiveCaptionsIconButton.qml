import QtQuick
import QtQuick.Controls
import Corvane.DesignSystem

// A round symbol button of the captions panel: the symbol on a faint disc
// that shows on hover, its label as tooltip and accessible name.
AbstractButton {
    id: button

    property string symbol
    property color symbolColor: StudioPalette.textDim
    property string label
    property int size: 28

    implicitWidth: button.size
    implicitHeight: button.size
    hoverEnabled: true
    Accessible.name: button.label
    ToolTip.visible: button.hovered && button.label.length > 0
    ToolTip.text: button.label
    ToolTip.delay: 600

    background: Rectangle {
        radius: button.size / 2
        color: button.down ? StudioPalette.surfaceHi : button.hovered ? StudioPalette.surface : "transparent"
    }
    contentItem: Item {
        StudioSymbol {
            anchors.centerIn: parent
            name: button.symbol
            size: Math.round(button.size * 0.45)
            color: button.symbolColor
        }
    }
}
