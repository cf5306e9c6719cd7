pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Corvane.DesignSystem
import Corvane.Screens

// The playback rate on a capsule; its menu offers the fixed speeds, a check
// on the one within 0.001 of the current rate. Choosing one reports it.
AbstractButton {
    id: pill

    property real speed: 1

    signal speedChosen(real speed)

    objectName: "speedPill"
    padding: 0
    leftPadding: 8
    rightPadding: 8
    topPadding: 2
    bottomPadding: 2
    //% "Playback speed"
    Accessible.name: qsTrId("transcript.playback.speedPill")
    ToolTip.visible: pill.hovered
    ToolTip.text: pill.Accessible.name
    hoverEnabled: true
    onClicked: menu.popup(0, pill.height)

    background: Rectangle {
        radius: height / 2
        color: SystemColorToken.controlBackground
        border.color: SystemColorToken.separator
        border.width: 1
    }
    contentItem: StudioText {
        objectName: "speedPillText"
        font: StudioFont.sans(11, Font.DemiBold)
        text: ReadingFormat.speedText(pill.speed)
    }

    Menu {
        id: menu
        objectName: "speedMenu"
        Repeater {
            model: ReadingFormat.speeds()
            delegate: MenuItem {
                required property real modelData
                objectName: "speedEntry"
                text: ReadingFormat.speedText(modelData)
                checkable: true
                checked: Math.abs(modelData - pill.speed) < 0.001
                onTriggered: pill.speedChosen(modelData)
            }
        }
    }
}
