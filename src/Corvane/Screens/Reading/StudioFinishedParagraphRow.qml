pragma ComponentBehavior: Bound

import QtQuick
import Corvane.DesignSystem
import Corvane.Screens

// One speaker paragraph of the reading view: a 78-pt column with the
// timecode and the coloured speaker tag (dot and upper-cased name), 16 pt
// gap, then the body in the serif face with every match of `searchTerm` on
// yellow. The current paragraph sits on an accent tint with a 2-pt accent
// bar, its block starting at the column's edge; the column's texts stop
// `columnInset` short of it so the bar never touches a digit. Pure display: no state, no
// gestures. Texts are shown verbatim (the body is escaped, never parsed).
Item {
    id: row

    property string timecode
    property string speakerTag
    // "#RRGGBB", or empty for the accent colour.
    property string speakerColor
    property string body
    property bool isCurrent
    property string searchTerm: ""

    readonly property color tagColor: row.speakerColor.length > 0 ? row.speakerColor : StudioPalette.accent
    readonly property real columnWidth: 78
    readonly property real gap: 16
    readonly property real columnInset: 8
    readonly property real bodyX: row.columnWidth + row.gap

    implicitHeight: Math.max(column.y + column.height, block.y + block.height) + 12

    Column {
        id: column
        objectName: "paragraphColumn"
        x: 0
        y: 12 + 4
        width: row.columnWidth - row.columnInset
        spacing: 4

        StudioText {
            objectName: "paragraphTimecode"
            anchors.right: parent.right
            font: StudioFont.mono(10)
            tracking: 0.4
            color: StudioPalette.textFaint
            text: row.timecode
        }
        Row {
            anchors.right: parent.right
            spacing: 5
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 5
                height: 5
                radius: 2.5
                color: row.tagColor
            }
            StudioText {
                objectName: "paragraphSpeaker"
                visible: text.length > 0
                font: StudioFont.mono(10, Font.DemiBold)
                tracking: 0.8
                color: row.tagColor
                text: row.speakerTag.toLocaleUpperCase(Qt.locale())
            }
        }
    }

    // The tinted block of the current paragraph starts at the column's edge
    // and covers the gap; a resting paragraph's text starts at 94 pt.
    Rectangle {
        id: block
        objectName: "paragraphBlock"
        x: row.isCurrent ? row.columnWidth : row.bodyX
        y: 12
        // As wide as the laid-out text plus its insets, at most to the
        // trailing edge. The text's width never depends on the block's, and
        // its content width is what the text used at that width: reading its
        // implicit width here instead would lay it out again from inside this
        // binding and loop.
        width: row.isCurrent ? Math.min(bodyText.contentWidth + 28, row.width - row.columnWidth)
                             : row.width - row.bodyX
        height: bodyText.height + 8
        color: row.isCurrent ? Qt.rgba(StudioPalette.accent.r, StudioPalette.accent.g, StudioPalette.accent.b, 0.05)
                             : "transparent"

        Rectangle {
            objectName: "paragraphAccentBar"
            width: 2
            height: parent.height
            color: row.isCurrent ? StudioPalette.accent : "transparent"
        }

        TextEdit {
            id: bodyText
            objectName: "paragraphBody"
            x: row.isCurrent ? 14 : 0
            y: 4
            width: row.isCurrent ? row.width - row.columnWidth - 28 : row.width - row.bodyX
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.RichText
            font.family: StudioFont.serif(16).family
            font.pixelSize: 16
            font.letterSpacing: -0.05
            color: StudioPalette.text
            opacity: row.isCurrent ? 1 : 0.82
            text: ReadingFormat.highlightedBody(row.body, row.searchTerm)
        }
    }
}
