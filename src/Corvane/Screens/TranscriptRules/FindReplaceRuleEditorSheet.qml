import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The find-and-replace rule editor: the text to find and its replacement,
// the matching flags, the active flag and the scope, every change written
// into the open draft; a sample line that shows what the rule makes of it,
// with the expression's error when it has one. Save is offered once the
// pattern holds something besides spaces (Return in a text field saves too);
// a save that fails keeps the sheet open with the reason.
StudioSheet {
    id: sheet

    property FindReplaceRuleEditorViewModel editor: null
    property string errorMessage
    signal saveRequested
    signal cancelRequested

    objectName: "findReplaceRuleEditor"
    width: 480
    height: Math.max(420, implicitHeight)
    visible: sheet.editor !== null && sheet.editor.open
    onRejected: sheet.cancelRequested()
    title: sheet.editor !== null && sheet.editor.isExisting
        //% "Edit Rule"
        ? qsTrId("settings.findReplace.rule.title.edit")
        //% "New Rule"
        : qsTrId("settings.findReplace.rule.title.add")

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        StudioSectionHeading {
            //% "Text"
            title: qsTrId("settings.findReplace.rule.section.text")
        }
        GridLayout {
            Layout.fillWidth: true
            columns: 2
            columnSpacing: 12
            rowSpacing: 8
            StudioText {
                font: StudioFont.sans(13)
                color: StudioPalette.text
                //% "Find"
                text: qsTrId("settings.findReplace.rule.pattern")
            }
            TextField {
                objectName: "rulePatternField"
                Layout.fillWidth: true
                focus: true
                onAccepted: if (sheet.editor.canSave) sheet.saveRequested()
                selectByMouse: true
                //% "Text or expression to find"
                placeholderText: qsTrId("settings.findReplace.rule.pattern.placeholder")
                text: sheet.editor !== null ? sheet.editor.pattern : ""
                onTextEdited: sheet.editor.pattern = text
            }
            StudioText {
                font: StudioFont.sans(13)
                color: StudioPalette.text
                //% "Replace with"
                text: qsTrId("settings.findReplace.rule.replacement")
            }
            TextField {
                objectName: "ruleReplacementField"
                Layout.fillWidth: true
                onAccepted: if (sheet.editor.canSave) sheet.saveRequested()
                selectByMouse: true
                //% "Leave empty to remove the matches"
                placeholderText: qsTrId("settings.findReplace.rule.replacement.placeholder")
                text: sheet.editor !== null ? sheet.editor.replacement : ""
                onTextEdited: sheet.editor.replacement = text
            }
        }
        StudioSectionHeading {
            Layout.topMargin: 4
            //% "Options"
            title: qsTrId("settings.findReplace.rule.section.options")
        }
        GridLayout {
            columns: 2
            columnSpacing: 16
            rowSpacing: 0
            StudioCheckBox {
                objectName: "ruleCaseSensitive"
                //% "Case sensitive"
                text: qsTrId("settings.findReplace.rule.caseSensitive")
                checked: sheet.editor !== null && sheet.editor.caseSensitive
                onToggled: sheet.editor.caseSensitive = checked
            }
            StudioCheckBox {
                objectName: "ruleWholeWord"
                //% "Whole word"
                text: qsTrId("settings.findReplace.rule.wholeWord")
                enabled: sheet.editor !== null && !sheet.editor.regex
                checked: sheet.editor !== null && sheet.editor.wholeWord
                onToggled: sheet.editor.wholeWord = checked
            }
            StudioCheckBox {
                objectName: "ruleRegex"
                //% "Regular expression"
                text: qsTrId("settings.findReplace.rule.regex")
                checked: sheet.editor !== null && sheet.editor.regex
                onToggled: sheet.editor.regex = checked
            }
            StudioCheckBox {
                objectName: "ruleActiveBox"
                //% "Active"
                text: qsTrId("settings.findReplace.rule.active")
                checked: sheet.editor !== null && sheet.editor.active
                onToggled: sheet.editor.active = checked
            }
        }
        StudioSectionHeading {
            Layout.topMargin: 4
            //% "Apply to"
            title: qsTrId("settings.findReplace.rule.section.scope")
        }
        RowLayout {
            spacing: 16
            //% "Scope"
            Accessible.name: qsTrId("settings.findReplace.rule.scope.label")
            StudioRadioButton {
                objectName: "ruleScopeAll"
                text: qsTrId("settings.findReplace.scope.allTranscripts")
                checked: sheet.editor !== null && !sheet.editor.newTranscriptsOnly
                onToggled: if (checked) sheet.editor.newTranscriptsOnly = false
            }
            StudioRadioButton {
                objectName: "ruleScopeNew"
                text: qsTrId("settings.findReplace.scope.newTranscriptsOnly")
                checked: sheet.editor !== null && sheet.editor.newTranscriptsOnly
                onToggled: if (checked) sheet.editor.newTranscriptsOnly = true
            }
        }
        StudioSectionHeading {
            Layout.topMargin: 4
            //% "Try it"
            title: qsTrId("settings.findReplace.rule.section.sample")
        }
        TextField {
            objectName: "ruleSampleField"
            Layout.fillWidth: true
            selectByMouse: true
            //% "Type a sample sentence"
            placeholderText: qsTrId("settings.findReplace.rule.sample.placeholder")
            text: sheet.editor !== null ? sheet.editor.sampleText : ""
            onTextEdited: sheet.editor.sampleText = text
        }
        StudioText {
            objectName: "ruleSampleResult"
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            visible: text.length > 0
            font: StudioFont.sans(12)
            color: sheet.editor !== null && sheet.editor.patternError.length > 0 ? SystemColorToken.red
                                                                                 : SystemColorToken.secondary
            text: sheet.editor === null ? ""
                : sheet.editor.patternError.length > 0
                    //% "This expression cannot be used: %1"
                    ? qsTrId("settings.findReplace.rule.sample.error").arg(sheet.editor.patternError)
                    : sheet.editor.sampleResult
        }
        StudioText {
            objectName: "ruleEditorError"
            Layout.fillWidth: true
            visible: text.length > 0
            wrapMode: Text.Wrap
            font: StudioFont.sans(12)
            color: SystemColorToken.red
            text: sheet.errorMessage
        }
        Item {
            Layout.fillHeight: true
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Item {
                Layout.fillWidth: true
            }
            CorvaneButton {
                objectName: "ruleCancel"
                variant: CorvaneButton.Secondary
                //% "Cancel"
                text: qsTrId("common.cancel")
                onClicked: sheet.cancelRequested()
            }
            CorvaneButton {
                objectName: "ruleSave"
                enabled: sheet.editor !== null && sheet.editor.canSave
                text: sheet.editor !== null && sheet.editor.isExisting
                    //% "Update"
                    ? qsTrId("settings.findReplace.rule.update")
                    //% "Add Rule"
                    : qsTrId("settings.findReplace.rule.save")
                onClicked: sheet.saveRequested()
            }
        }
    }
}
