import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The ignored-segment rule editor: the text to hide, whether it is an
// expression, the language and the recording source it is limited to and
// the active flag, every change written into the open draft; the note of a
// default rule; a sample line that says whether the rule would hide it,
// with the expression's error when it has one. Save is offered once the
// pattern holds something besides spaces (Return in a text field saves
// too); a save that fails keeps the sheet open with the reason.
StudioSheet {
    id: sheet

    property IgnoredRuleEditorViewModel editor: null
    property string errorMessage
    signal saveRequested
    signal cancelRequested

    readonly property bool existing: sheet.editor !== null && sheet.editor.isExisting

    function saveIfAllowed() {
        if (sheet.editor !== null && sheet.editor.canSave)
            sheet.saveRequested()
    }

    objectName: "ignoredRuleEditor"
    width: 480
    height: Math.max(400, implicitHeight)
    visible: sheet.editor !== null && sheet.editor.open
    onRejected: sheet.cancelRequested()
    title: sheet.existing
        //% "Edit Ignored Segment"
        ? qsTrId("settings.ignoredSegments.rule.title.edit")
        //% "New Ignored Segment"
        : qsTrId("settings.ignoredSegments.rule.title.add")

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        StudioSectionHeading {
            //% "Text"
            title: qsTrId("settings.ignoredSegments.rule.section.text")
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            StudioText {
                font: StudioFont.sans(13)
                color: StudioPalette.text
                //% "Pattern"
                text: qsTrId("settings.ignoredSegments.rule.pattern")
            }
            TextField {
                objectName: "rulePatternField"
                Layout.fillWidth: true
                focus: true
                selectByMouse: true
                //% "Word, noise tag or expression"
                placeholderText: qsTrId("settings.ignoredSegments.rule.pattern.placeholder")
                text: sheet.editor !== null ? sheet.editor.pattern : ""
                onTextEdited: sheet.editor.pattern = text
                onAccepted: sheet.saveIfAllowed()
            }
        }
        StudioSectionHeading {
            Layout.topMargin: 4
            //% "Options"
            title: qsTrId("settings.ignoredSegments.rule.section.options")
        }
        StudioSwitch {
            objectName: "ruleRegex"
            Layout.fillWidth: true
            //% "Regular expression"
            text: qsTrId("settings.ignoredSegments.rule.regex")
            checked: sheet.editor !== null && sheet.editor.regex
            onToggled: sheet.editor.regex = checked
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            StudioText {
                Layout.fillWidth: true
                font: StudioFont.sans(13)
                color: StudioPalette.text
                //% "Language"
                text: qsTrId("settings.ignoredSegments.rule.language")
            }
            TextField {
                objectName: "ruleLanguageField"
                Layout.preferredWidth: 100
                selectByMouse: true
                //% "Any"
                placeholderText: qsTrId("settings.ignoredSegments.rule.language.placeholder")
                text: sheet.editor !== null ? sheet.editor.language : ""
                onTextEdited: sheet.editor.language = text
                onAccepted: sheet.saveIfAllowed()
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            StudioText {
                Layout.fillWidth: true
                font: StudioFont.sans(13)
                color: StudioPalette.text
                //% "Apply to"
                text: qsTrId("ignoredRule.applyTo.label")
            }
            StudioPicker {
                objectName: "ruleSourcePicker"
                Layout.preferredWidth: 180
                model: sheet.editor !== null ? sheet.editor.sourceOptions : []
                textRole: "text"
                valueRole: "value"
                currentIndex: sheet.editor !== null ? indexOfValue(sheet.editor.source) : 0
                Accessible.name: qsTrId("ignoredRule.applyTo.label")
                onActivated: sheet.editor.source = currentValue
            }
        }
        StudioSwitch {
            objectName: "ruleActiveSwitch"
            Layout.fillWidth: true
            //% "Active"
            text: qsTrId("settings.ignoredSegments.rule.active")
            checked: sheet.editor !== null && sheet.editor.active
            onToggled: sheet.editor.active = checked
        }
        StudioText {
            objectName: "ruleSeededNote"
            Layout.fillWidth: true
            visible: sheet.editor !== null && sheet.editor.isSeeded
            wrapMode: Text.Wrap
            font: StudioFont.sans(11)
            color: SystemColorToken.secondary
            //% "This is one of the default rules. You can change or switch it off; it is not added again."
            text: qsTrId("settings.ignoredSegments.rule.seededFooter")
        }
        StudioSectionHeading {
            Layout.topMargin: 4
            //% "Try it"
            title: qsTrId("settings.ignoredSegments.rule.section.sample")
        }
        TextField {
            objectName: "ruleSampleField"
            Layout.fillWidth: true
            selectByMouse: true
            //% "Type a sample segment"
            placeholderText: qsTrId("settings.ignoredSegments.rule.sample.placeholder")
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
                    ? qsTrId("settings.ignoredSegments.rule.sample.error").arg(sheet.editor.patternError)
                : sheet.editor.sampleText.length === 0 || sheet.editor.pattern.length === 0 ? ""
                : sheet.editor.sampleHidden
                    //% "This segment would be hidden."
                    ? qsTrId("settings.ignoredSegments.rule.sample.hidden")
                    //% "This segment would be kept."
                    : qsTrId("settings.ignoredSegments.rule.sample.kept")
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
                text: qsTrId("common.cancel")
                onClicked: sheet.cancelRequested()
            }
            CorvaneButton {
                objectName: "ruleSave"
                enabled: sheet.editor !== null && sheet.editor.canSave
                text: sheet.existing
                    //% "Update"
                    ? qsTrId("settings.ignoredSegments.rule.update")
                    //% "Add Rule"
                    : qsTrId("settings.ignoredSegments.rule.save")
                onClicked: sheet.saveRequested()
            }
        }
    }
}
