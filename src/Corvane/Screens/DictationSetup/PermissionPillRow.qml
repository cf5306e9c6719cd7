import QtQuick
import Corvane.DesignSystem

// One permission of the wizard: a green badge once it is allowed, otherwise
// the pill that asks for it; its help text below.
Column {
    id: row

    property bool granted
    property string grantedLabel
    property string notGrantedLabel
    property string help

    signal requested

    spacing: 4

    Rectangle {
        objectName: "grantedBadge"
        visible: row.granted
        width: badgeRow.implicitWidth + 24
        height: badgeRow.implicitHeight + 8
        radius: height / 2
        color: SystemColorToken.green
        Accessible.role: Accessible.StaticText
        Accessible.name: row.grantedLabel

        Row {
            id: badgeRow
            anchors.centerIn: parent
            spacing: 4

            StudioSymbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "checkmark.circle"
                size: 13
                color: SystemColorToken.white
            }
            StudioText {
                anchors.verticalCenter: parent.verticalCenter
                text: row.grantedLabel
                font: StudioFont.sans(13)
                color: SystemColorToken.white
            }
        }
    }
    StudioGrantPill {
        objectName: "requestPill"
        visible: !row.granted
        text: row.notGrantedLabel
        Accessible.ignored: false
        Accessible.role: Accessible.Button
        Accessible.name: row.notGrantedLabel
        onClicked: row.requested()
    }
    StudioText {
        width: row.width
        text: row.help
        wrapMode: Text.WordWrap
        font: StudioFont.sans(11)
        color: SystemColorToken.secondary
    }
}
