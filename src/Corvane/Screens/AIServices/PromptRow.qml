import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem

// One prompt: its title on one line ("—" when it has none) over the first
// two lines of its text; Edit, Duplicate and Delete beside it and in its
// context menu (right click), Delete last.
Item {
    id: row

    required property string promptId
    required property string displayTitle
    required property string body

    signal edit
    signal duplicate
    signal remove

    implicitHeight: layout.implicitHeight + 8

    // A right click opens the menu. (Set once made: the lint of Qt 6.4 does
    // not know the type of the buttons flag; 2 is Qt.RightButton.)
    MouseArea {
        id: rightClick
        anchors.fill: parent
        onClicked: menu.popup()
        Component.onCompleted: rightClick.acceptedButtons = 2
    }

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.topMargin: 4
        anchors.bottomMargin: 4
        spacing: 12

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            StudioText {
                objectName: "promptTitle"
                Layout.fillWidth: true
                font: StudioFont.sans(13, Font.DemiBold)
                color: StudioPalette.text
                elide: Text.ElideRight
                maximumLineCount: 1
                text: row.displayTitle
            }
            StudioText {
                objectName: "promptBody"
                Layout.fillWidth: true
                font: StudioFont.sans(12)
                color: SystemColorToken.secondary
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                maximumLineCount: 2
                text: row.body
            }
        }
        CorvaneButton {
            objectName: "promptEdit"
            variant: CorvaneButton.Secondary
            text: qsTrId("settings.prompts.edit")
            onClicked: row.edit()
        }
        CorvaneButton {
            objectName: "promptDuplicate"
            variant: CorvaneButton.Secondary
            text: qsTrId("settings.prompts.duplicate")
            onClicked: row.duplicate()
        }
        CorvaneButton {
            objectName: "promptDelete"
            variant: CorvaneButton.Destructive
            text: qsTrId("settings.prompts.delete")
            onClicked: row.remove()
        }
    }

    Menu {
        id: menu
        objectName: "promptMenu"
        MenuItem {
            //% "Edit"
            text: qsTrId("settings.prompts.edit")
            onTriggered: row.edit()
        }
        MenuItem {
            //% "Duplicate"
            text: qsTrId("settings.prompts.duplicate")
            onTriggered: row.duplicate()
        }
        MenuSeparator {}
        MenuItem {
            //% "Delete"
            text: qsTrId("settings.prompts.delete")
            onTriggered: row.remove()
        }
    }
}
