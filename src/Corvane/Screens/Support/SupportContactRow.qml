import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem

// One way to reach help: its symbol, title and subtitle, and a chevron, on a
// rounded card the whole of which takes the click (Space or Return when the
// keyboard is on it).
Item {
    id: row

    property string systemImage
    property string title
    property string subtitle

    signal activated

    implicitHeight: content.implicitHeight + 24
    activeFocusOnTab: true
    Keys.onSpacePressed: row.activated()
    Keys.onReturnPressed: row.activated()
    Keys.onEnterPressed: row.activated()

    Accessible.role: Accessible.Button
    Accessible.name: row.title
    Accessible.description: row.subtitle
    Accessible.onPressAction: row.activated()

    Rectangle {
        anchors.fill: parent
        radius: 8
        // The palette's raised surface, as the rest of the page: the desktop's
        // control grey read as a foreign box on the warm background.
        color: area.containsMouse ? StudioPalette.surfaceMax : StudioPalette.surfaceHi
        border.color: row.activeFocus ? StudioPalette.accent : StudioPalette.border
        border.width: row.activeFocus ? 2 : 1
    }
    RowLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12

        Item {
            Layout.preferredWidth: 32
            implicitHeight: 24
            StudioSymbol {
                anchors.centerIn: parent
                name: row.systemImage
                size: 20
                color: StudioPalette.accent
                Accessible.ignored: true
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            StudioText {
                Layout.fillWidth: true
                font: StudioFont.sans(13, Font.DemiBold)
                color: StudioPalette.text
                text: row.title
            }
            StudioText {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                font: StudioFont.sans(11)
                color: SystemColorToken.secondary
                text: row.subtitle
            }
        }
        StudioSymbol {
            Layout.leftMargin: 8
            name: "chevron.right"
            size: 11
            color: SystemColorToken.secondary
            Accessible.ignored: true
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: row.activated()
    }
}
