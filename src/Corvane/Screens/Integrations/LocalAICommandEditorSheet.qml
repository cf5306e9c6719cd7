pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The command editor: presets, name, executable (typed or chosen, with its
// check), arguments one per line, environment variables (plain or secret),
// when it runs, what becomes of its output, its input, its working folder,
// its time-out and its switch. Open while the pane has an editor. Save is
// off while the command is invalid or a save runs; a refused save keeps the
// sheet and the edits, with the reason above the buttons. Escape or Cancel
// drops the edits.
StudioSheet {
    id: sheet

    property IntegrationsSettingsViewModel viewModel: null
    readonly property LocalAICommandEditor editor: sheet.viewModel !== null ? sheet.viewModel.editor : null

    objectName: "commandEditor"
    width: Math.min(600, parent ? parent.width - 40 : 600)
    height: Math.min(640, parent ? parent.height - 40 : 640)
    onEditorChanged: sheet.editor !== null ? sheet.open() : sheet.close()
    // Escape (or anything else that closes it) cancels the edit.
    onClosed: {
        if (sheet.editor !== null)
            sheet.viewModel.closeEditor();
    }
    onOpened: sheet.viewModel.sheetShown("editor")

    FileDialog {
        id: executableDialog
        objectName: "executableDialog"
        //% "Choose"
        title: qsTrId("localAIIngest.editor.executablePath.choose")
        fileMode: FileDialog.OpenFile
        onAccepted: sheet.editor.chooseExecutable(executableDialog.selectedFile)
    }

    FolderDialog {
        id: workingDirectoryDialog
        objectName: "workingDirectoryDialog"
        //% "Choose Folder"
        title: qsTrId("localAIIngest.editor.workingDir.choose")
        onAccepted: sheet.editor.chooseWorkingDirectory(workingDirectoryDialog.selectedFolder)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        StudioText {
            objectName: "commandEditorTitle"
            Layout.fillWidth: true
            font: StudioFont.sans(15, Font.DemiBold)
            color: StudioPalette.text
            text: sheet.editor !== null && !sheet.editor.isNew
                //% "Edit Command"
                ? qsTrId("localAIIngest.editor.title")
                //% "New Command"
                : qsTrId("localAIIngest.editor.title.new")
        }

        ScrollView {
            id: scroller
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            clip: true

            ColumnLayout {
                width: scroller.availableWidth
                spacing: 14
                enabled: sheet.editor !== null

                // 1. Presets.
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    RowLayout {
                        spacing: 6
                        StudioSymbol {
                            name: "wand.and.stars"
                            size: 13
                            color: SystemColorToken.secondary
                        }
                        Caption {
                            Layout.fillWidth: false
                            //% "Start from a preset"
                            text: qsTrId("localAIIngest.editor.preset.menu")
                        }
                    }
                    Flow {
                        Layout.fillWidth: true
                        spacing: 6
                        Repeater {
                            model: sheet.viewModel !== null ? sheet.viewModel.presets : null
                            delegate: CorvaneButton {
                                required property string presetId
                                required property string title
                                objectName: "preset_" + presetId
                                variant: CorvaneButton.Secondary
                                text: title
                                onClicked: sheet.editor.applyPreset(presetId)
                            }
                        }
                    }
                    Footnote {
                        //% "A preset fills in the name, the program and its arguments; everything else stays."
                        text: qsTrId("localAIIngest.editor.preset.footnote")
                    }
                }

                // 2. Name.
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    Caption {
                        //% "Name"
                        text: qsTrId("localAIIngest.editor.name.label")
                    }
                    TextField {
                        objectName: "commandNameField"
                        Layout.fillWidth: true
                        selectByMouse: true
                        //% "Update my wiki"
                        placeholderText: qsTrId("localAIIngest.editor.name.placeholder")
                        text: sheet.editor !== null ? sheet.editor.name : ""
                        onTextEdited: sheet.editor.name = text
                    }
                }

                // 3. Executable.
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    Caption {
                        //% "Program"
                        text: qsTrId("localAIIngest.editor.executablePath.label")
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        TextField {
                            objectName: "executablePathField"
                            Layout.fillWidth: true
                            selectByMouse: true
                            font: StudioFont.mono(13)
                            placeholderText: "/usr/local/bin/claude"
                            text: sheet.editor !== null ? sheet.editor.executablePath : ""
                            onTextEdited: sheet.editor.executablePath = text
                        }
                        CorvaneButton {
                            objectName: "chooseExecutableButton"
                            variant: CorvaneButton.Secondary
                            systemImage: "folder"
                            //% "Choose"
                            Accessible.name: qsTrId("localAIIngest.editor.executablePath.choose")
                            onClicked: {
                                executableDialog.currentFolder = sheet.editor.executableStartFolder();
                                executableDialog.open();
                            }
                        }
                    }
                    RowLayout {
                        id: validation
                        objectName: "executableValidation"
                        readonly property string key: sheet.editor !== null ? sheet.editor.executableValidationKey : ""
                        readonly property bool ok: key === "localAIIngest.editor.validation.executableOk"
                        visible: key.length > 0
                        spacing: 4
                        StudioSymbol {
                            name: validation.ok ? "checkmark.seal.fill" : "exclamationmark.triangle.fill"
                            size: 12
                            color: validation.ok ? SystemColorToken.accent : SystemColorToken.orange
                        }
                        StudioText {
                            objectName: "executableValidationText"
                            font: StudioFont.sans(11)
                            color: validation.ok ? SystemColorToken.accent : SystemColorToken.orange
                            text: validation.ok
                                //% "Found and executable"
                                ? qsTrId("localAIIngest.editor.validation.executableOk")
                                : validation.key === "localAIIngest.editor.validation.notExecutable"
                                //% "This file may not be run: it is not executable"
                                ? qsTrId("localAIIngest.editor.validation.notExecutable")
                                //% "Nothing at this path"
                                : qsTrId("localAIIngest.editor.validation.executableMissing")
                        }
                    }
                }

                // 4. Arguments.
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    Caption {
                        //% "Arguments"
                        text: qsTrId("localAIIngest.editor.arguments.label")
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredHeight: Math.max(96, argumentsArea.implicitHeight + 12)
                        radius: 8
                        color: "transparent"
                        border.width: 1
                        border.color: SystemColorToken.separator
                        TextArea {
                            id: argumentsArea
                            objectName: "argumentsField"
                            anchors.fill: parent
                            anchors.margins: 6
                            wrapMode: TextEdit.NoWrap
                            selectByMouse: true
                            font: StudioFont.mono(13)
                            color: StudioPalette.text
                            background: null
                            text: sheet.editor !== null ? sheet.editor.argumentsText : ""
                            onTextChanged: {
                                if (sheet.editor !== null && text !== sheet.editor.argumentsText)
                                    sheet.editor.argumentsText = text;
                            }
                        }
                    }
                    Footnote {
                        //% "One argument per line, passed as written: no quoting, no shell."
                        text: qsTrId("localAIIngest.editor.arguments.help")
                    }
                    Footnote {
                        font: StudioFont.mono(11)
                        //% "{{notePath}} {{vaultRoot}} {{title}} {{createdAt}} {{transcriptId}}"
                        text: qsTrId("localAIIngest.editor.arguments.tokenHelp")
                    }
                }

                // 5. Environment variables.
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    Caption {
                        //% "Environment Variables"
                        text: qsTrId("localAIIngest.editor.envVars.section")
                    }
                    Footnote {
                        objectName: "envVarsEmpty"
                        visible: envRows.count === 0
                        //% "No variables."
                        text: qsTrId("localAIIngest.editor.envVars.empty")
                    }
                    Repeater {
                        id: envRows
                        model: sheet.editor !== null ? sheet.editor.environmentRows : null
                        delegate: ColumnLayout {
                            id: envRow
                            required property string rowId
                            required property string name
                            required property string value
                            required property bool isSecret
                            required property bool storedSecret
                            objectName: "envRow-" + envRow.name
                            Layout.fillWidth: true
                            Layout.topMargin: 4
                            Layout.bottomMargin: 4
                            spacing: 4
                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 8
                                TextField {
                                    objectName: "envNameField"
                                    Layout.fillWidth: true
                                    selectByMouse: true
                                    font: StudioFont.mono(13)
                                    //% "NAME"
                                    placeholderText: qsTrId("localAIIngest.editor.envVars.name.placeholder")
                                    text: envRow.name
                                    onTextEdited: sheet.editor.setVariableName(envRow.rowId, text)
                                }
                                CorvaneButton {
                                    objectName: "envRemoveButton"
                                    variant: CorvaneButton.Secondary
                                    systemImage: "trash"
                                    //% "Remove variable"
                                    Accessible.name: qsTrId("localAIIngest.editor.envVars.remove")
                                    onClicked: sheet.editor.removeEnvironmentVariable(envRow.rowId)
                                }
                            }
                            TextField {
                                objectName: "envValueField"
                                Layout.fillWidth: true
                                selectByMouse: true
                                echoMode: envRow.isSecret ? TextInput.Password : TextInput.Normal
                                font: envRow.isSecret ? StudioFont.sans(13) : StudioFont.mono(13)
                                placeholderText: envRow.storedSecret && envRow.value.length === 0
                                    //% "Stored in the keychain — type to replace"
                                    ? qsTrId("localAIIngest.editor.envVars.value.storedPlaceholder")
                                    //% "Value"
                                    : qsTrId("localAIIngest.editor.envVars.value.placeholder")
                                text: envRow.value
                                onTextEdited: sheet.editor.setVariableValue(envRow.rowId, text)
                            }
                            StudioSwitch {
                                objectName: "envSecretSwitch"
                                Layout.fillWidth: true
                                checked: envRow.isSecret
                                //% "Keep in the keychain"
                                text: qsTrId("localAIIngest.editor.envVars.secretToggle")
                                onToggled: {
                                    sheet.editor.setVariableSecret(envRow.rowId, checked);
                                    checked = Qt.binding(() => envRow.isSecret);
                                }
                            }
                        }
                    }
                    CorvaneButton {
                        objectName: "addEnvVarButton"
                        variant: CorvaneButton.Secondary
                        systemImage: "plus.circle"
                        //% "Add Variable"
                        text: qsTrId("localAIIngest.editor.envVars.addRow")
                        onClicked: sheet.editor.addEnvironmentVariable()
                    }
                    Footnote {
                        //% "Secret values are kept in the keychain, never in the command."
                        text: qsTrId("localAIIngest.editor.envVars.footnote")
                    }
                }

                // 6. Behaviour.
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    Caption {
                        //% "Behaviour"
                        text: qsTrId("localAIIngest.editor.behavior.section")
                    }
                    LabelledRow {
                        //% "Runs"
                        label: qsTrId("localAIIngest.editor.trigger.label")
                        SettingsSegmentedPicker {
                            objectName: "triggerPicker"
                            current: "onAutoExport"
                            options: [
                                //% "After each automatic export"
                                { value: "onAutoExport", text: qsTrId("localAIIngest.editor.trigger.onAutoExport") }
                            ]
                        }
                    }
                    LabelledRow {
                        //% "Output"
                        label: qsTrId("localAIIngest.editor.outputBehavior.label")
                        SettingsSegmentedPicker {
                            objectName: "outputPicker"
                            current: sheet.editor !== null ? sheet.editor.outputBehaviorKind : ""
                            options: [
                                //% "Discard"
                                { value: "discardStdout", text: qsTrId("localAIIngest.editor.outputBehavior.discardStdout") },
                                //% "Append to log"
                                { value: "appendToLog", text: qsTrId("localAIIngest.editor.outputBehavior.appendToLog") },
                                //% "Write wiki page"
                                { value: "writeToWikiPage", text: qsTrId("localAIIngest.editor.outputBehavior.writeToWikiPage") }
                            ]
                            onChosen: value => sheet.editor.outputBehaviorKind = value
                        }
                    }
                    TextField {
                        objectName: "logFilenameField"
                        Layout.fillWidth: true
                        visible: sheet.editor !== null && sheet.editor.outputBehaviorKind === "appendToLog"
                        selectByMouse: true
                        font: StudioFont.mono(13)
                        placeholderText: "log.md"
                        text: sheet.editor !== null ? sheet.editor.appendToLogFilename : ""
                        onTextEdited: sheet.editor.appendToLogFilename = text
                    }
                    TextField {
                        objectName: "wikiFilenameField"
                        Layout.fillWidth: true
                        visible: sheet.editor !== null && sheet.editor.outputBehaviorKind === "writeToWikiPage"
                        selectByMouse: true
                        font: StudioFont.mono(13)
                        placeholderText: "wiki/{{title}}.md"
                        text: sheet.editor !== null ? sheet.editor.writeToWikiFilenameTemplate : ""
                        onTextEdited: sheet.editor.writeToWikiFilenameTemplate = text
                    }
                    LabelledRow {
                        //% "Input"
                        label: qsTrId("localAIIngest.editor.stdin.label")
                        SettingsSegmentedPicker {
                            objectName: "stdinPicker"
                            current: sheet.editor !== null ? sheet.editor.stdinPayload : ""
                            options: [
                                //% "None"
                                { value: "none", text: qsTrId("localAIIngest.editor.stdin.none") },
                                //% "Note"
                                { value: "rawNote", text: qsTrId("localAIIngest.editor.stdin.rawNote") },
                                //% "Note with front matter"
                                { value: "noteWithFrontmatter", text: qsTrId("localAIIngest.editor.stdin.noteWithFrontmatter") }
                            ]
                            onChosen: value => sheet.editor.stdinPayload = value
                        }
                    }
                    LabelledRow {
                        //% "Runs in"
                        label: qsTrId("localAIIngest.editor.workingDir.label")
                        SettingsSegmentedPicker {
                            objectName: "workingDirPicker"
                            current: sheet.editor !== null ? sheet.editor.workingDirectoryKind : ""
                            options: [
                                //% "Vault"
                                { value: "vaultRoot", text: qsTrId("localAIIngest.editor.workingDir.vaultRoot") },
                                //% "Home"
                                { value: "homeDirectory", text: qsTrId("localAIIngest.editor.workingDir.homeDirectory") },
                                //% "Other folder"
                                { value: "custom", text: qsTrId("localAIIngest.editor.workingDir.custom") }
                            ]
                            onChosen: value => sheet.editor.workingDirectoryKind = value
                        }
                    }
                    RowLayout {
                        objectName: "customWorkingDirRow"
                        Layout.fillWidth: true
                        visible: sheet.editor !== null && sheet.editor.workingDirectoryKind === "custom"
                        spacing: 8
                        TextField {
                            objectName: "customWorkingDirField"
                            Layout.fillWidth: true
                            selectByMouse: true
                            font: StudioFont.mono(13)
                            placeholderText: "/home/me/projects/wiki"
                            text: sheet.editor !== null ? sheet.editor.customWorkingDirectory : ""
                            onTextEdited: sheet.editor.customWorkingDirectory = text
                        }
                        CorvaneButton {
                            objectName: "chooseWorkingDirButton"
                            variant: CorvaneButton.Secondary
                            systemImage: "folder"
                            //% "Choose Folder"
                            Accessible.name: qsTrId("localAIIngest.editor.workingDir.choose")
                            onClicked: workingDirectoryDialog.open()
                        }
                    }
                }

                // 7. Runtime.
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    Caption {
                        //% "Runtime"
                        text: qsTrId("localAIIngest.editor.runtime.section")
                    }
                    LabelledRow {
                        //% "Time limit (seconds)"
                        label: qsTrId("localAIIngest.editor.timeout.label")
                        SpinBox {
                            objectName: "timeoutField"
                            from: 5
                            to: 600
                            stepSize: 5
                            editable: true
                            value: sheet.editor !== null ? sheet.editor.timeoutSeconds : 60
                            onValueModified: sheet.editor.timeoutSeconds = value
                        }
                    }
                    StudioSwitch {
                        objectName: "commandEnabledSwitch"
                        Layout.fillWidth: true
                        checked: sheet.editor !== null && sheet.editor.enabled
                        //% "Run this command"
                        text: qsTrId("localAIIngest.editor.enabled.label")
                        onToggled: {
                            sheet.editor.enabled = checked;
                            checked = Qt.binding(() => sheet.editor !== null && sheet.editor.enabled);
                        }
                    }
                    Footnote {
                        //% "A command still running at its time limit is stopped, with everything it started."
                        text: qsTrId("localAIIngest.editor.runtime.footnote")
                    }
                }
            }
        }

        StudioText {
            objectName: "commandEditorError"
            Layout.fillWidth: true
            visible: text.length > 0
            wrapMode: Text.WordWrap
            font: StudioFont.sans(12)
            color: SystemColorToken.red
            text: sheet.editor !== null ? sheet.editor.saveError : ""
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Item {
                Layout.fillWidth: true
            }
            CorvaneButton {
                objectName: "commandEditorCancel"
                variant: CorvaneButton.Secondary
                //% "Cancel"
                text: qsTrId("common.cancel")
                onClicked: sheet.viewModel.closeEditor()
            }
            CorvaneButton {
                objectName: "commandEditorSave"
                enabled: sheet.editor !== null && sheet.editor.canSave
                //% "Save"
                text: qsTrId("common.save")
                onClicked: sheet.viewModel.saveEditor()
            }
        }
    }

    component Caption: StudioText {
        Layout.fillWidth: true
        font: StudioFont.sans(12, Font.DemiBold)
        color: SystemColorToken.secondary
    }

    component Footnote: StudioText {
        Layout.fillWidth: true
        wrapMode: Text.WordWrap
        font: StudioFont.sans(11)
        color: SystemColorToken.secondary
    }

    component LabelledRow: RowLayout {
        id: labelled
        property string label
        default property alias control: holder.data
        Layout.fillWidth: true
        spacing: 12
        StudioText {
            Layout.preferredWidth: 130
            font: StudioFont.sans(13)
            color: StudioPalette.text
            text: labelled.label
        }
        Item {
            id: holder
            Layout.fillWidth: true
            implicitHeight: holder.children.length > 0 ? holder.children[0].implicitHeight : 0
        }
    }
}
