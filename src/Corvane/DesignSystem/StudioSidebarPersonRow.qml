import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem

// A sidebar person entry: a small avatar, the name and the count when
// hasCount. It has no selected look; hovered it shows surface.
StudioSidebarRow {
    id: item

    property string name
    property color personColor: StudioPalette.accent
    property int count: 0
    property bool hasCount: false

    selectable: false
    Accessible.name: name

    RowLayout {
        width: parent.width
        spacing: 10

        Item {
            implicitWidth: 16
            implicitHeight: 16

            StudioPersonAvatar {
                anchors.centerIn: parent
                name: item.name
                color: item.personColor
                size: StudioPersonAvatar.SM
            }
        }
        StudioText {
            Layout.fillWidth: true
            text: item.name
            font: StudioFont.sans(13)
            tracking: -0.05
            lineHeightMultiple: 1.5
            color: StudioPalette.text
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        StudioSidebarCount {
            visible: item.hasCount
            count: item.count
        }
    }
}
