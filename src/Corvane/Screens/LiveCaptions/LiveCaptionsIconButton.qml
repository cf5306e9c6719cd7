import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Corvane.DesignSystem

// The square glyph button of the captions chrome: the symbol centred in a
// `size` square, in the accent on the accent's faint tint (radius 7) while
// `active`, otherwise dim on nothing. It draws no hover or pressed fill of
// its own. Without an action (`hasAction` false) it is disabled (the design
// system's disabled look) but still shows its label as a tooltip; the label
// is also its accessible name. The whole rounded square takes the click.
Item {
    id: root

    property string symbol
    property real symbolSize: 12
    property int symbolWeight: StudioSymbol.Regular
    property string label
    property bool active: false
    property real size: 24
    // Whether a click does anything; without an action the button is disabled.
    property bool hasAction: true

    readonly property alias button: button

    // A click or keyboard activation of the button.
    signal clicked

    implicitWidth: root.size
    implicitHeight: root.size

    // Outside the button: a disabled button has no hover of its own.
    HoverHandler {
        id: hover
    }
    ToolTip.visible: hover.hovered && root.label.length > 0
    ToolTip.text: root.label
    ToolTip.delay: 600

    T.AbstractButton {
        id: button
        objectName: root.objectName.length > 0 ? root.objectName + "Control" : ""
        anchors.fill: parent
        enabled: root.hasAction
        focusPolicy: Qt.TabFocus // qmllint disable
        Accessible.name: root.label
        Accessible.description: root.label
        onClicked: root.clicked()

        background: Rectangle {
            objectName: "iconButtonSquare"
            radius: 7
            color: root.active ? StudioPalette.accentDim : "transparent"
        }
        contentItem: Item {
            opacity: button.enabled ? 1 : 0.45
            StudioSymbol {
                objectName: "iconButtonGlyph"
                anchors.centerIn: parent
                name: root.symbol
                size: root.symbolSize
                weight: root.symbolWeight
                color: root.active ? StudioPalette.accent : StudioPalette.textDim
            }
        }
        StudioFocusRing {
            controlRadius: 7
            visible: button.visualFocus
        }
    }
}
