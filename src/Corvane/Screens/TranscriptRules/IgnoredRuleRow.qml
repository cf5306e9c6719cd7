import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem

// One ignored-segment rule: its switch, its pattern (an em dash when empty,
// spaces shown as typed), tags in the order regex, default, source, then its
// language in capitals; Edit and Delete.
Item {
    id: row

    required property string ruleId
    required property string pattern
    required property bool regex
    required property bool seeded
    required property string source
    required property string sourceTitle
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
            objectName: "ruleActive"
            checked: row.active
            Accessible.name: row.pattern
            onToggled: row.toggleActive()
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            StudioText {
                objectName: "rulePattern"
                Layout.fillWidth: true
                font: StudioFont.sans(13)
                color: StudioPalette.text
                elide: Text.ElideRight
                maximumLineCount: 1
                text: row.pattern.length > 0 ? row.pattern : "—"
            }
            RowLayout {
                objectName: "ruleTags"
                spacing: 4
                TagPill {
                    objectName: "ruleTagRegex"
                    visible: row.regex
                    //% "Regex"
                    text: qsTrId("settings.ignoredSegments.rule.tag.regex")
                }
                TagPill {
                    objectName: "ruleTagDefault"
                    visible: row.seeded
                    //% "Default"
                    text: qsTrId("settings.ignoredSegments.rule.tag.default")
                }
                TagPill {
                    objectName: "ruleTagSource"
                    visible: row.source.length > 0
                    text: row.sourceTitle
                }
                StudioText {
                    objectName: "ruleLanguage"
                    visible: row.language.length > 0
                    font: StudioFont.mono(11)
                    color: SystemColorToken.secondary
                    text: row.language.toUpperCase()
                }
            }
        }
        CorvaneButton {
            objectName: "ruleEdit"
            variant: CorvaneButton.Secondary
            text: qsTrId("common.edit")
            onClicked: row.edit()
        }
        CorvaneButton {
            objectName: "ruleDelete"
            variant: CorvaneButton.Destructive
            text: qsTrId("common.delete")
            onClicked: row.remove()
        }
    }
}
