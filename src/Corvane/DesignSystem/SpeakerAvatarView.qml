import QtQuick
import Corvane.DesignSystem

// A speaker's avatar: a circle of `diameter` in the speaker's colour (the
// accent colour when the stored text is no colour) with the avatar symbol
// (half the diameter) or, without one, the initials (0.4 of it), in white,
// semibold. Decorative: the row around it is what is read out.
Item {
    id: avatar

    property string name
    property string colorHex
    property string symbolName
    property real diameter: 22

    implicitWidth: avatar.diameter
    implicitHeight: avatar.diameter
    Accessible.ignored: true

    Rectangle {
        objectName: "avatarCircle"
        anchors.fill: parent
        radius: width / 2
        color: StudioFormat.hexColor(avatar.colorHex, SystemColorToken.accent)
    }
    StudioSymbol {
        anchors.centerIn: parent
        visible: avatar.symbolName.length > 0
        name: avatar.symbolName
        size: avatar.diameter * 0.5
        color: SystemColorToken.white
    }
    Text {
        objectName: "avatarInitials"
        anchors.centerIn: parent
        width: avatar.diameter
        horizontalAlignment: Text.AlignHCenter
        visible: avatar.symbolName.length === 0
        font.pixelSize: avatar.diameter * 0.4
        font.weight: Font.DemiBold
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: avatar.diameter * 0.4 * 0.7
        color: SystemColorToken.white
        textFormat: Text.PlainText
        text: StudioFormat.speakerInitials(avatar.name)
    }
}
