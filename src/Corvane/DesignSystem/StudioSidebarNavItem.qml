import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem

// A sidebar navigation entry: symbol, title and at the trailing edge the
// coming-soon badge, else the count (hasCount), else nothing. Selected it
// shows surfaceHi behind an accent symbol; dim entries are quieter;
// unselected entries show surface while hovered. The list handles clicks.
StudioSidebarRow {
    id: item

    property string systemImage
    property string title
    property int count: 0
    property bool hasCount: false
    property bool isDim: false
    property bool isComingSoon: false

    Accessible.name: title

    RowLayout {
        width: parent.width
        spacing: 10

        Item {
            implicitWidth: 16
            implicitHeight: 16

            StudioSymbol {
                anchors.centerIn: parent
                name: item.systemImage
                size: 13
                color: item.selected ? StudioPalette.accent : item.isDim ? StudioPalette.textFaint
                    : Qt.rgba(StudioPalette.text.r, StudioPalette.text.g, StudioPalette.text.b, 0.9)
            }
        }
        StudioText {
            Layout.fillWidth: true
            text: item.title
            font: StudioFont.sans(13)
            tracking: -0.05
            lineHeightMultiple: 1.5
            color: item.selected ? StudioPalette.text : item.isDim ? StudioPalette.textDim : StudioPalette.text
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        CorvaneBadge {
            visible: item.isComingSoon
            style: CorvaneBadge.ComingSoon
        }
        StudioSidebarCount {
            visible: !item.isComingSoon && item.hasCount
            count: item.count
        }
    }
}
