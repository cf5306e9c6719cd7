import QtQuick
import QtQuick.Templates as T
import Corvane.DesignSystem

// One key the dictation can start with: a key cap (outlined in the accent
// colour while chosen) over its caption.
T.AbstractButton {
    id: tile

    property string keyCap
    property string caption
    property bool selected

    implicitWidth: 76
    implicitHeight: contentItem.implicitHeight
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: tile.text
    Accessible.checkable: true
    Accessible.checked: tile.selected

    contentItem: Column {
        spacing: 4

        Rectangle {
            objectName: "keyCap"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 56
            height: 48
            radius: 8
            color: SystemColorToken.controlBackground
            border.width: 2
            border.color: tile.selected ? SystemColorToken.accent : (tile.hovered ? SystemColorToken.separator : "transparent")

            StudioText {
                anchors.centerIn: parent
                width: parent.width - 8
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                text: tile.keyCap
                font: StudioFont.sans(13, Font.Medium)
                color: SystemColorToken.primary
            }
        }
        StudioText {
            anchors.horizontalCenter: parent.horizontalCenter
            width: tile.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: tile.caption
            font: StudioFont.sans(11)
            color: SystemColorToken.secondary
        }
    }
}
