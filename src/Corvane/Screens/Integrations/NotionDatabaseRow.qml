import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem

// One database in the picker: the table symbol, its title as Notion has it
// ("Untitled Database" when it has none) and, when it has no "Corvane ID"
// column, a note that re-exports make new pages. A click selects it, a
// double click selects and chooses it.
Rectangle {
    id: row

    required property string databaseId
    required property string title
    required property bool hasIdColumn
    property bool selected

    signal picked()
    signal pickedAndChosen()

    objectName: "notionDatabase-" + row.databaseId
    implicitHeight: 34
    radius: 5
    color: row.selected ? StudioPalette.accent : "transparent"
    Accessible.role: Accessible.ListItem
    Accessible.name: titleText.text
    Accessible.selected: row.selected

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        spacing: 8
        StudioSymbol {
            name: "tablecells"
            size: 14
            color: row.selected ? SystemColorToken.white : StudioPalette.accent
        }
        StudioText {
            id: titleText
            objectName: "databaseTitle"
            Layout.fillWidth: true
            elide: Text.ElideRight
            font: StudioFont.sans(13)
            color: row.selected ? SystemColorToken.white : StudioPalette.text
            //% "Untitled Database"
            text: row.title.length > 0 ? row.title : qsTrId("notion.picker.sheet.untitled")
        }
        StudioText {
            objectName: "databaseNoIdColumn"
            visible: !row.hasIdColumn
            font: StudioFont.sans(11)
            color: row.selected ? SystemColorToken.white : SystemColorToken.secondary
            //% "new page per export"
            text: qsTrId("notion.picker.sheet.row.noIdColumn")
        }
    }

    TapHandler {
        onTapped: row.picked()
        onDoubleTapped: row.pickedAndChosen()
    }
}
