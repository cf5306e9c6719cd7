import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem

// One hit: the transcript's title and a badge (the score for a hit by
// meaning, "match" for a hit by words) over the segment's text, at most three
// lines, the query's words in the accent colour and bold. A card inset 12 on a
// rounded rectangle (radius 8) in the control background; one accessibility
// element; clicking opens the hit when hits can be opened.
AbstractButton {
    id: row

    required property string segmentId
    required property string title
    required property real score
    required property string snippet
    property bool lexical: false
    property var queryTokens: []
    property bool canOpen: false
    //% "match"
    readonly property string badgeText: row.lexical ? qsTrId("search.lexicalMatchBadge") : StudioFormat.percent(row.score)

    signal opened(string segmentId)

    objectName: "searchResult"
    enabled: row.canOpen
    padding: 12
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: row.title + ", " + row.badgeText + ", " + row.snippet
    onClicked: row.opened(row.segmentId)

    background: Rectangle {
        radius: 8
        color: SystemColorToken.controlBackground
        border.color: row.hovered && row.canOpen ? SystemColorToken.separator : "transparent"
    }

    contentItem: ColumnLayout {
        spacing: 4

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            StudioText {
                objectName: "resultTitle"
                Layout.fillWidth: true
                font: StudioFont.sans(13, Font.DemiBold)
                color: SystemColorToken.primary
                elide: Text.ElideRight
                text: row.title
            }
            Label {
                objectName: "resultBadge"
                leftPadding: row.lexical ? 8 : 4
                rightPadding: row.lexical ? 8 : 4
                topPadding: 2
                bottomPadding: 2
                font: row.lexical ? StudioFont.sans(11) : StudioFont.mono(11)
                color: row.lexical ? StudioPalette.background : SystemColorToken.secondary
                text: row.badgeText
                background: Rectangle {
                    radius: height / 2
                    color: row.lexical ? StudioPalette.accent : SystemColorToken.underPageBackground
                }
            }
        }
        Text {
            objectName: "resultSnippet"
            Layout.fillWidth: true
            font: StudioFont.sans(13)
            color: SystemColorToken.secondary
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            textFormat: Text.StyledText
            text: StudioFormat.highlighted(row.snippet, row.queryTokens, StudioPalette.accent)
        }
    }
}
