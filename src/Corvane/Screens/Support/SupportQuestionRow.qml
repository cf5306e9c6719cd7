import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem

// One common question on a rounded card; a click (Space or Return from the
// keyboard) opens its answer below it and closes it again. Each row opens on
// its own; a new page starts with all of them closed.
Item {
    id: row

    required property string question
    required property string answer
    property bool expanded: false

    implicitHeight: content.implicitHeight + 24
    activeFocusOnTab: true
    Keys.onSpacePressed: row.expanded = !row.expanded
    Keys.onReturnPressed: row.expanded = !row.expanded
    Keys.onEnterPressed: row.expanded = !row.expanded

    Accessible.role: Accessible.Button
    Accessible.name: row.question
    Accessible.checkable: true
    Accessible.checked: row.expanded
    Accessible.onPressAction: row.expanded = !row.expanded

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: StudioPalette.surfaceHi
        border.color: row.activeFocus ? StudioPalette.accent : StudioPalette.border
        border.width: row.activeFocus ? 2 : 1
    }
    ColumnLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 12
        spacing: 8

        Item {
            Layout.fillWidth: true
            implicitHeight: questionText.implicitHeight
            StudioSymbol {
                id: chevron
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                name: row.expanded ? "chevron.down" : "chevron.right"
                size: 11
                color: SystemColorToken.secondary
                Accessible.ignored: true
            }
            StudioText {
                id: questionText
                objectName: "questionText"
                anchors.left: chevron.right
                anchors.leftMargin: 8
                anchors.right: parent.right
                wrapMode: Text.WordWrap
                font: StudioFont.sans(13, Font.DemiBold)
                color: StudioPalette.text
                text: row.question
            }
            MouseArea {
                anchors.fill: parent
                onClicked: row.expanded = !row.expanded
            }
        }
        StudioText {
            objectName: "answerText"
            Layout.fillWidth: true
            Layout.leftMargin: 19
            visible: row.expanded
            wrapMode: Text.WordWrap
            font: StudioFont.sans(13)
            lineHeightMultiple: 1.3
            color: SystemColorToken.secondary
            text: row.answer
        }
    }
}
