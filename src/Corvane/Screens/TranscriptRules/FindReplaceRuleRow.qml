import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem

// One find-and-replace rule: its switch, "pattern → replacement" (an em dash
// for an empty text, spaces shown as typed), tags for its flags in the order
// regex, whole word, case sensitive, then its scope; Edit and Delete.
Item {
    id: row

    required property string ruleId
    required property string pattern
    required property string replacement
    required property bool caseSensitive
    required property bool wholeWord
    required property bool regex
    required property bool active
    required property bool newTranscriptsOnly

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
            objectName: "ruleActive"
            checked: row.active
            Accessible.name: row.pattern
            onToggled: row.toggleActive()
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            RowLayout {
                spacing: 4
                StudioText {
                    objectName: "rulePattern"
                    // A fixed column, so every row's arrow and replacement line up.
                    Layout.preferredWidth: 200
                    font: StudioFont.sans(13)
                    color: StudioPalette.text
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    // Shown as typed: leading spaces stay visible.
                    text: row.pattern.length > 0 ? row.pattern : "—"
                }
                StudioSymbol {
                    name: "arrow.right"
                    size: 11
                    color: SystemColorToken.secondary
                }
                StudioText {
                    objectName: "ruleReplacement"
                    Layout.preferredWidth: 200
                    font: StudioFont.sans(13)
                    color: StudioPalette.text
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    text: row.replacement.length > 0 ? row.replacement : "—"
                }
            }
            RowLayout {
                objectName: "ruleTags"
                spacing: 4
                TagPill {
                    visible: row.regex
                    //% "Regex"
                    text: qsTrId("settings.findReplace.rule.tag.regex")
                }
                TagPill {
                    visible: row.wholeWord
                    //% "Whole word"
                    text: qsTrId("settings.findReplace.rule.tag.wholeWord")
                }
                TagPill {
                    visible: row.caseSensitive
                    //% "Case sensitive"
                    text: qsTrId("settings.findReplace.rule.tag.caseSensitive")
                }
                StudioText {
                    objectName: "ruleScope"
                    font: StudioFont.sans(11)
                    color: SystemColorToken.secondary
                    text: row.newTranscriptsOnly
                        //% "New transcripts only"
                        ? qsTrId("settings.findReplace.scope.newTranscriptsOnly")
                        //% "All transcripts"
                        : qsTrId("settings.findReplace.scope.allTranscripts")
                }
            }
        }
        CorvaneButton {
            objectName: "ruleEdit"
            variant: CorvaneButton.Secondary
            //% "Edit"
            text: qsTrId("common.edit")
            onClicked: row.edit()
        }
        CorvaneButton {
            objectName: "ruleDelete"
            variant: CorvaneButton.Destructive
            //% "Delete"
            text: qsTrId("common.delete")
            onClicked: row.remove()
        }
    }
}
