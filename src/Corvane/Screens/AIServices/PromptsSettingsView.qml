pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The prompts pane: one card with the prompts summaries are written with,
// newest first, each with Edit, Duplicate and Delete (after a confirmation),
// and New Prompt under them, which opens the editor. With no prompt the
// card shows the empty state instead of rows. Failed saves show above the
// card (and in the editor).
StudioSettingsPane {
    id: pane

    required property PromptsSettingsViewModel viewModel

    StudioText {
        objectName: "promptsError"
        Layout.fillWidth: true
        visible: pane.viewModel.errorMessage.length > 0
        wrapMode: Text.WordWrap
        font: StudioFont.sans(12)
        color: SystemColorToken.red
        text: pane.viewModel.errorMessage
    }

    StudioSettingsSection {
        //% "Prompt Library"
        title: qsTrId("settings.prompts.library.header")

        EmptyState {
            objectName: "promptsEmpty"
            Layout.fillWidth: true
            visible: pane.viewModel.prompts.count === 0
            systemImage: "text.bubble"
            //% "No Prompts"
            title: qsTrId("settings.prompts.empty.title")
            //% "Create a prompt to shape how summaries are written."
            subtitle: qsTrId("settings.prompts.empty.subtitle")
        }
        Repeater {
            id: list
            objectName: "promptsList"
            model: pane.viewModel.prompts
            delegate: PromptRow {
                id: promptRow
                Layout.fillWidth: true
                onEdit: pane.viewModel.edit(promptRow.promptId)
                onDuplicate: pane.viewModel.duplicate(promptRow.promptId)
                onRemove: pane.viewModel.requestDelete(promptRow.promptId)
            }
        }
        CorvaneButton {
            objectName: "newPrompt"
            Layout.topMargin: 4
            variant: CorvaneButton.Secondary
            systemImage: "plus"
            //% "New Prompt"
            text: qsTrId("settings.prompts.new")
            onClicked: pane.viewModel.newPrompt()
        }
        StudioText {
            objectName: "promptsSubtitle"
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            font: StudioFont.sans(11)
            color: SystemColorToken.secondary
            //% "Prompts are the instructions a summary is written with. Choose one for a transcript in its Highlights tab."
            text: qsTrId("settings.prompts.subtitle")
        }
    }

    PromptEditorSheet {
        editor: pane.viewModel.editor
        errorMessage: pane.viewModel.errorMessage
        onSaveRequested: pane.viewModel.save()
        onCancelRequested: pane.viewModel.cancelEdit()
    }

    StudioConfirmation {
        objectName: "deletePromptConfirmation"
        visible: pane.viewModel.deletionPending
        //% "Delete “%1”?"
        title: qsTrId("settings.prompts.delete.alert.title").arg(pane.viewModel.pendingDeletionTitle)
        //% "The prompt is removed from the library. Summaries already written with it stay as they are."
        message: qsTrId("settings.prompts.delete.alert.message")
        cancelButton.objectName: "deletePromptCancel"
        actionButton.objectName: "deletePromptConfirm"
        onCancelled: pane.viewModel.cancelDelete()
        onConfirmed: pane.viewModel.confirmDelete()
    }
}
