pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem

// A sidebar navigation entry: symbol, title and at the trailing edge the
// coming-soon badge, else the count (hasCount), else nothing. Selected it
// shows surfaceHi behind an accent symbol; dim entries are quieter;
// unselected entries show surface while hovered. The list handles clicks.
StudioSidebarRow {
    id: navItem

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
                name: navItem.systemImage
                size: 13
                color: navItem.selected ? StudioPalette.accent : navItem.isDim ? StudioPalette.textFaint
                    : Qt.rgba(StudioPalette.text.r, StudioPalette.text.g, StudioPalette.text.b, 0.9)
            }
        }
        StudioText {
            Layout.fillWidth: true
            text: navItem.title
            font: StudioFont.sans(13)
            tracking: -0.05
            lineHeightMultiple: 1.5
            color: navItem.selected ? StudioPalette.text : navItem.isDim ? StudioPalette.textDim : StudioPalette.text
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        // Made only for the entries that show them: a sidebar lays out every
        // entry when it opens, and most have neither. Repeaters of one item
        // rather than Loaders: Qt 6.4 cannot make a bound document's
        // components in a Loader.
        Repeater {
            model: navItem.isComingSoon ? 1 : 0
            delegate: CorvaneBadge {
                objectName: "navItemComingSoon"
                style: CorvaneBadge.ComingSoon
            }
        }
        Repeater {
            model: !navItem.isComingSoon && navItem.hasCount ? 1 : 0
            delegate: StudioSidebarCount {
                objectName: "navItemCount"
                count: navItem.count
            }
        }
    }
}
