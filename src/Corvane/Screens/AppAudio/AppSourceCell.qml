import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem

// One choice of the app-audio source grid: a 72-point icon area over a
// one-line caption, outlined in the accent while chosen (a 2-point line
// drawn inside the edge, so choosing never changes the size).
Item {
    id: cell

    property string caption
    property string iconName // a desktop entry's Icon= value; empty: the symbol
    property string symbol
    property bool selected: false
    signal tapped()

    implicitHeight: column.implicitHeight + 8
    Accessible.role: Accessible.Button
    Accessible.name: cell.caption
    Accessible.checkable: true
    Accessible.checked: cell.selected
    Accessible.onPressAction: cell.tapped()

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 4
        spacing: 4

        Rectangle {
            Layout.leftMargin: (column.width - 72) / 2
            implicitWidth: 72
            implicitHeight: 72
            radius: 8
            color: icon.status === Image.Ready ? "transparent" : StudioPalette.surfaceHi
            Accessible.ignored: true

            Image {
                id: icon
                anchors.centerIn: parent
                width: 64
                height: 64
                visible: cell.iconName.length > 0 && status === Image.Ready
                source: cell.iconName.length > 0 ? "image://corvane.appicon/64/" + cell.iconName : ""
                smooth: true
                mipmap: true
            }
            StudioSymbol {
                anchors.centerIn: parent
                visible: !icon.visible
                name: cell.symbol
                size: 40
                color: StudioPalette.text
            }
        }
        StudioText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            font: StudioFont.sans(11)
            color: StudioPalette.text
            elide: Text.ElideRight
            maximumLineCount: 1
            text: cell.caption
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: "transparent"
        border.width: 2
        border.color: cell.selected ? StudioPalette.accent : "transparent"
    }

    MouseArea {
        anchors.fill: parent
        onClicked: cell.tapped()
    }
}
