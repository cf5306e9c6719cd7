pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The vocabulary term editor: the term; its alternative spellings, each
// editable in place and removed with its minus button, a new one added from
// the last field (Return or the plus button; trimmed, blank ones refused);
// the language code and the active flag. Every change goes into the open
// draft. Save (Update for a stored term) is offered once the term holds
// something besides spaces (Return in a field other than the new spelling's
// saves too); a save that fails keeps the sheet open with the reason.
StudioSheet {
    id: sheet

    property VocabularyTermEditorViewModel editor: null
    property string errorMessage
    signal saveRequested
    signal cancelRequested

    objectName: "vocabularyTermEditor"
    width: 480
    height: Math.max(460, implicitHeight)
    visible: sheet.editor !== null && sheet.editor.open
    onRejected: sheet.cancelRequested()
    title: sheet.editor !== null && sheet.editor.isExisting
        //% "Edit Term"
        ? qsTrId("settings.customVocabulary.term.title.edit")
        //% "New Term"
        : qsTrId("settings.customVocabulary.term.title.add")

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        StudioSectionHeading {
            //% "Term"
            title: qsTrId("settings.customVocabulary.term.section.term")
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            StudioText {
                font: StudioFont.sans(13)
                color: StudioPalette.text
                //% "Word or phrase"
                text: qsTrId("settings.customVocabulary.term.label")
            }
            TextField {
                objectName: "termField"
                Layout.fillWidth: true
                focus: true
                selectByMouse: true
                //% "e.g. Kubernetes"
                placeholderText: qsTrId("settings.customVocabulary.term.placeholder")
                text: sheet.editor !== null ? sheet.editor.term : ""
                onTextEdited: sheet.editor.term = text
                onAccepted: if (sheet.editor.canSave) sheet.saveRequested()
            }
        }

        StudioSectionHeading {
            Layout.topMargin: 4
            //% "Alternative Spellings"
            title: qsTrId("settings.customVocabulary.term.section.alternates")
        }
        // The rows sit in a plain column, not in the sheet's layout: the
        // repeater makes them all again when the count changes, and a layout
        // that still lists the old rows when the sheet resizes or closes
        // before the next frame reads them after they are gone.
        Column {
            Layout.fillWidth: true
            visible: alternateRows.count > 0
            spacing: 8
            Repeater {
                id: alternateRows
                // By count, so typing into a spelling keeps its field (and focus).
                model: sheet.editor !== null ? sheet.editor.alternativeSpellings.length : 0
                delegate: RowLayout {
                    id: alternateRow
                    required property int index
                    width: parent.width
                    spacing: 6
                    TextField {
                        objectName: "alternateField" + alternateRow.index
                        Layout.fillWidth: true
                        selectByMouse: true
                        //% "Spelling"
                        placeholderText: qsTrId("settings.customVocabulary.term.alternate.placeholder")
                        text: sheet.editor !== null ? (sheet.editor.alternativeSpellings[alternateRow.index] ?? "") : ""
                        onTextEdited: sheet.editor.setAlternate(alternateRow.index, text)
                        onAccepted: if (sheet.editor.canSave) sheet.saveRequested()
                    }
                    VocabularySymbolButton {
                        objectName: "removeAlternate" + alternateRow.index
                        symbol: "minus.circle"
                        symbolColor: SystemColorToken.red
                        label: qsTrId("common.delete")
                        onClicked: sheet.editor.removeAlternate(alternateRow.index)
                    }
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            TextField {
                objectName: "newAlternateField"
                Layout.fillWidth: true
                selectByMouse: true
                //% "Add a spelling"
                placeholderText: qsTrId("settings.customVocabulary.term.alternate.add.placeholder")
                text: sheet.editor !== null ? sheet.editor.newAlternate : ""
                onTextEdited: sheet.editor.newAlternate = text
                onAccepted: sheet.editor.addAlternate()
            }
            VocabularySymbolButton {
                objectName: "addAlternate"
                symbol: "plus.circle.fill"
                enabled: sheet.editor !== null && sheet.editor.canAddAlternate
                //% "Add Spelling"
                label: qsTrId("settings.customVocabulary.term.alternate.add")
                onClicked: sheet.editor.addAlternate()
            }
        }

        StudioSectionHeading {
            Layout.topMargin: 4
            //% "Options"
            title: qsTrId("settings.customVocabulary.term.section.options")
        }
        RowLayout {
            spacing: 12
            StudioText {
                font: StudioFont.sans(13)
                color: StudioPalette.text
                //% "Language"
                text: qsTrId("settings.customVocabulary.term.language")
            }
            TextField {
                objectName: "languageField"
                Layout.preferredWidth: 80
                Layout.maximumWidth: 80
                selectByMouse: true
                //% "en"
                placeholderText: qsTrId("settings.customVocabulary.term.language.placeholder")
                text: sheet.editor !== null ? sheet.editor.language : ""
                onTextEdited: sheet.editor.language = text
                onAccepted: if (sheet.editor.canSave) sheet.saveRequested()
            }
        }
        StudioSwitch {
            objectName: "termActiveSwitch"
            Layout.fillWidth: true
            //% "Active"
            text: qsTrId("settings.customVocabulary.term.active")
            checked: sheet.editor !== null && sheet.editor.active
            onToggled: sheet.editor.active = checked
        }
        StudioText {
            objectName: "termEditorError"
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
                objectName: "termCancel"
                variant: CorvaneButton.Secondary
                //% "Cancel"
                text: qsTrId("common.cancel")
                onClicked: sheet.cancelRequested()
            }
            CorvaneButton {
                objectName: "termSave"
                enabled: sheet.editor !== null && sheet.editor.canSave
                text: sheet.editor !== null && sheet.editor.isExisting
                    //% "Update"
                    ? qsTrId("settings.customVocabulary.term.update")
                    //% "Save"
                    : qsTrId("settings.customVocabulary.term.save")
                onClicked: sheet.saveRequested()
            }
        }
    }
}
