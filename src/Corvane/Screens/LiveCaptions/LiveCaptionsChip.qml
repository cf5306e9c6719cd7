import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Corvane.DesignSystem

// A chip of the captions chrome: a dim symbol, an optional upper-case mono
// caption, the value and an optional caret, 7 apart, padded 9 / 8 / 5 / 5.
// While `active` it sits on the raised surface with a hairline in borderHi
// (radius 7, the line centred on the outline); inactive it draws only its
// content. With an action (`hasAction`; `clicked` when pressed) it is a
// plain button (no hover or pressed look of its own); without one it takes
// no clicks and no focus, and looks the same. With no value text "System default" stands in for the source's name.
Item {
    id: chip

    property string symbol: "mic"
    property string label
    property string value
    property bool caret: false
    property bool active: false
    // Whether the chip is a button; without an action it is inert.
    property bool hasAction: false

    signal clicked

    readonly property bool isButton: chip.hasAction

    implicitWidth: content.implicitWidth + 17
    implicitHeight: content.implicitHeight + 10
    Accessible.role: chip.isButton ? Accessible.Button : Accessible.StaticText
    Accessible.name: (chip.label.length > 0 ? chip.label + " " : "") + valueText.text

    Rectangle {
        objectName: "chipBacking"
        anchors.fill: parent
        anchors.margins: -0.5
        radius: 7.5
        color: chip.active ? StudioPalette.surfaceHi : "transparent"
        border.width: 1
        border.color: chip.active ? StudioPalette.borderHi : "transparent"
    }

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 9
        anchors.rightMargin: 8
        anchors.topMargin: 5
        anchors.bottomMargin: 5
        spacing: 7

        StudioSymbol {
            objectName: "chipIcon"
            name: chip.symbol
            size: 12
            color: StudioPalette.textDim
        }
        StudioText {
            objectName: "chipLabel"
            visible: chip.label.length > 0
            font: StudioFont.mono(10)
            tracking: 0.6
            color: StudioPalette.textFaint
            text: chip.label.toUpperCase()
        }
        StudioText {
            id: valueText
            objectName: "sourceName"
            Layout.fillWidth: true
            font: StudioFont.sans(12, Font.Medium)
            color: StudioPalette.text
            elide: Text.ElideRight
            text: chip.value.length > 0
                  ? chip.value
                  //% "System default"
                  : qsTrId("liveCaptions.chrome.source.fallback")
        }
        StudioSymbol {
            objectName: "chipCaret"
            visible: chip.caret
            name: "chevron.down"
            size: 9
            color: StudioPalette.textFaint
        }
    }

    T.AbstractButton {
        id: press
        objectName: "chipButton"
        anchors.fill: parent
        visible: chip.isButton
        enabled: chip.isButton
        focusPolicy: Qt.TabFocus // qmllint disable
        Accessible.name: chip.Accessible.name
        background: null
        contentItem: null
        onClicked: chip.clicked()
        StudioFocusRing {
            controlRadius: 7
            visible: press.visualFocus
        }
    }
}
