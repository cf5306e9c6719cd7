import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem

// A tappable tile for one provider: its symbol (accent when selected, green
// when a configuration of it passed its check), its name in up to two lines
// and, when a count is given, a badge ("Add" for none, else the count).
// Tab reaches it (the design system's focus ring shows the keyboard is on
// it, not after a click); Space or Return activates it, as a click does.
Item {
    id: chip

    property string name
    property string systemImage
    property bool isSelected: false
    // -1: no count shown.
    property int configuredCount: -1
    property bool isValidated: false

    signal activated

    // The focus came with a click: no ring until the keyboard moves it.
    property bool focusFromPointer: false
    onActiveFocusChanged: {
        if (!chip.activeFocus)
            chip.focusFromPointer = false
    }

    implicitHeight: Math.max(96, column.implicitHeight + 24)
    implicitWidth: 150
    activeFocusOnTab: true
    Keys.onSpacePressed: chip.activated()
    Keys.onReturnPressed: chip.activated()
    Keys.onEnterPressed: chip.activated()

    Accessible.role: Accessible.Button
    Accessible.name: chip.name
    Accessible.selected: chip.isSelected

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: StudioPalette.surface
        border.color: chip.isSelected ? StudioPalette.accent
            : chip.isValidated ? Qt.rgba(StudioPalette.green.r, StudioPalette.green.g, StudioPalette.green.b, 0.6)
            : StudioPalette.border
        border.width: chip.isSelected ? 2 : chip.isValidated ? 1.5 : 1
    }
    StudioFocusRing {
        objectName: "chipFocusRing"
        controlRadius: 10
        visible: chip.activeFocus && !chip.focusFromPointer
    }
    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 8

        Item {
            Layout.fillWidth: true
            implicitHeight: 28
            StudioSymbol {
                anchors.centerIn: parent
                name: chip.systemImage
                size: 22
                color: chip.isSelected ? StudioPalette.accent : chip.isValidated ? StudioPalette.green : SystemColorToken.secondary
            }
        }
        StudioText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font: StudioFont.sans(12)
            color: StudioPalette.text
            text: chip.name
        }
        Item {
            Layout.fillWidth: true
            visible: chip.configuredCount >= 0
            implicitHeight: badge.implicitHeight

        Rectangle {
            id: badge
            objectName: "chipBadge"
            anchors.horizontalCenter: parent.horizontalCenter
            implicitWidth: badgeText.implicitWidth + 16
            implicitHeight: badgeText.implicitHeight + 4
            radius: height / 2
            color: StudioPalette.surfaceHi

            StudioText {
                id: badgeText
                anchors.centerIn: parent
                font: StudioFont.sans(10, chip.configuredCount > 0 ? Font.Medium : Font.Normal)
                color: chip.configuredCount > 0 && chip.isValidated ? StudioPalette.green : SystemColorToken.secondary
                //% "Add"
                text: chip.configuredCount === 0 ? qsTrId("settings.services.providerChip.add")
                    //% "%n configured"
                    : qsTrId("settings.services.providerChip.configured.count", chip.configuredCount)
                //% "Add a provider"
                Accessible.name: chip.configuredCount === 0 ? qsTrId("settings.services.providerChip.add.accessibility") : text
            }
        }
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: {
            chip.focusFromPointer = true
            chip.forceActiveFocus()
            chip.activated()
        }
    }
}
