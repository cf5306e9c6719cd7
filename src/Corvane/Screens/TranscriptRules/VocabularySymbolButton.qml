import QtQuick
import QtQuick.Templates as T
import Corvane.DesignSystem

// A borderless button drawn as one symbol; its accessible name is `label`.
// Disabled it is drawn at opacity 0.4.
T.AbstractButton {
    id: control

    property string symbol
    property color symbolColor: SystemColorToken.accent
    property string label

    padding: 2
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    opacity: enabled ? (down ? 0.7 : 1) : 0.4
    Accessible.name: label

    contentItem: StudioSymbol {
        name: control.symbol
        size: 16
        color: control.symbolColor
    }
}
