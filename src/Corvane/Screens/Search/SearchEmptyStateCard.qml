import QtQuick
import Corvane.DesignSystem

// The search page's centred card: a symbol (44, secondary), a title and a
// subtitle at most 360 wide, 12 apart, inset 20 on every side.
Item {
    id: card

    property string title
    property string subtitle
    property string systemImage

    Accessible.role: Accessible.StaticText
    Accessible.name: card.title + "\n" + card.subtitle

    Column {
        anchors.centerIn: parent
        width: Math.min(card.width - 40, 360)
        spacing: 12

        StudioSymbol {
            anchors.horizontalCenter: parent.horizontalCenter
            name: card.systemImage
            size: 44
            color: SystemColorToken.secondary
        }
        StudioText {
            objectName: "emptyCardTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            font: StudioFont.sans(13, Font.DemiBold)
            color: SystemColorToken.primary
            wrapMode: Text.Wrap
            text: card.title
        }
        StudioText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            font: StudioFont.sans(13)
            color: SystemColorToken.secondary
            wrapMode: Text.Wrap
            text: card.subtitle
        }
    }
}
