import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Corvane.DesignSystem

// An icon-only sidebar button: one symbol, no bezel, the tooltip and the
// accessible name both `tip`.
T.AbstractButton {
    id: control

    property string symbol
    property real symbolSize: 13
    property color symbolColor: StudioPalette.text
    property int symbolWeight: StudioSymbol.Regular
    property string tip

    padding: 0
    hoverEnabled: true
    implicitWidth: implicitContentWidth
    implicitHeight: implicitContentHeight
    Accessible.name: tip
    ToolTip.visible: hovered && tip.length > 0
    ToolTip.text: tip
    ToolTip.delay: 500

    contentItem: StudioSymbol {
        name: control.symbol
        size: control.symbolSize
        color: control.symbolColor
        weight: control.symbolWeight
    }
}
