import QtQuick
import Corvane.DesignSystem

// One person: a circle in the person's colour with the initials of the name
// cut out in the palette's background. Sizes are the diameters 14, 16, 18,
// 20 and 22 (xs to xl); inside stacks a 1.5 ring in the background colour
// separates neighbours.
Item {
    id: avatar

    enum Size { XS, SM, MD, LG, XL }

    property string name
    property color color: StudioPalette.accent
    property int size: StudioPersonAvatar.MD
    property bool withStackBorder: false

    readonly property real diameter: [14, 16, 18, 20, 22][size]
    readonly property real initialsSize: [8.5, 9, 9.5, 9.75, 10][size]

    implicitWidth: diameter
    implicitHeight: diameter
    Accessible.role: Accessible.Graphic
    Accessible.name: name

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: avatar.color
    }

    Text {
        anchors.centerIn: parent
        text: StudioFormat.initials(avatar.name)
        font.pointSize: avatar.initialsSize * 0.75
        font.bold: true
        font.letterSpacing: -0.2
        color: StudioPalette.background
        textFormat: Text.PlainText
    }

    Rectangle {
        // The ring straddles the circle's edge: half inside, half outside.
        visible: avatar.withStackBorder
        anchors.centerIn: parent
        width: avatar.diameter + 1.5
        height: width
        radius: width / 2
        color: "transparent"
        border.width: 1.5
        border.color: StudioPalette.background
    }
}
