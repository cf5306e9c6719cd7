import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem

// One vocabulary term: its switch, the term (an em dash when empty) with its
// alternative spellings below in two lines at most, the language code in
// upper case in an outlined capsule, Edit and Delete.
Item {
    id: row

    required property string termId
    required property string term
    required property string spellings
    required property string language
    required property bool active

    signal toggleActive
    signal edit
    signal remove

    implicitHeight: layout.implicitHeight + 8

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.topMargin: 4
        anchors.bottomMargin: 4
        spacing: 12

        StudioSwitch {
            objectName: "termActive"
            checked: row.active
            Accessible.name: row.term
            // The view model negates what is stored; the new value is not passed.
            onToggled: row.toggleActive()
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            StudioText {
                objectName: "termText"
                Layout.fillWidth: true
                font: StudioFont.sans(13)
                color: StudioPalette.text
                elide: Text.ElideRight
                maximumLineCount: 1
                text: row.term.length > 0 ? row.term : "—"
            }
            StudioText {
                objectName: "termSpellings"
                Layout.fillWidth: true
                visible: row.spellings.length > 0
                font: StudioFont.sans(11)
                color: SystemColorToken.secondary
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                maximumLineCount: 2
                text: row.spellings
            }
        }
        Rectangle {
            objectName: "termLanguage"
            implicitWidth: languageText.implicitWidth + 8
            implicitHeight: Math.max(languageText.implicitHeight, 12) + 2
            radius: height / 2
            color: "transparent"
            border.width: 0.5
            border.color: SystemColorToken.secondary

            StudioText {
                id: languageText
                objectName: "termLanguageText"
                anchors.centerIn: parent
                font: StudioFont.mono(11)
                color: SystemColorToken.secondary
                text: row.language.toUpperCase()
            }
        }
        CorvaneButton {
            objectName: "termEdit"
            variant: CorvaneButton.Secondary
            //% "Edit"
            text: qsTrId("common.edit")
            onClicked: row.edit()
        }
        CorvaneButton {
            objectName: "termDelete"
            variant: CorvaneButton.Destructive
            //% "Delete"
            text: qsTrId("common.delete")
            onClicked: row.remove()
        }
    }
}
