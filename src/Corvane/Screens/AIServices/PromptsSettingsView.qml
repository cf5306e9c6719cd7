pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The prompts pane: the prompts summaries are written with, newest first,
// each with Edit, Duplicate and Delete (after a confirmation); New Prompt in
// the header opens the editor. With no prompt the empty state shows instead
// of the list. Failed saves show in the banner (and in the editor).
StudioScreen {
    id: screen

    required property PromptsSettingsViewModel viewModel

    screenModel: screen.viewModel
    toolbar: [
        CorvaneButton {
            objectName: "newPrompt"
            systemImage: "plus"
            //% "New Prompt"
            text: qsTrId("settings.prompts.new")
            onClicked: screen.viewModel.newPrompt()
        }
    ]

    EmptyState {
        objectName: "promptsEmpty"
        anchors.centerIn: parent
        width: Math.min(parent.width, 480)
        height: parent.height
        visible: screen.viewModel.prompts.count === 0
        systemImage: "text.bubble"
        //% "No Prompts"
        title: qsTrId("settings.prompts.empty.title")
        //% "Create a prompt to shape how summaries are written."
        subtitle: qsTrId("settings.prompts.empty.subtitle")
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        spacing: 8
        visible: screen.viewModel.prompts.count > 0

        StudioText {
            objectName: "promptsSubtitle"
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            font: StudioFont.sans(12)
            color: SystemColorToken.secondary
            //% "Prompts are the instructions a summary is written with. Choose one for a transcript in its Highlights tab."
            text: qsTrId("settings.prompts.subtitle")
        }
        ListView {
            id: list
            objectName: "promptsList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: screen.viewModel.prompts
            spacing: 6
            delegate: PromptRow {
                id: promptRow
                width: list.width
                onEdit: screen.viewModel.edit(promptRow.promptId)
                onDuplicate: screen.viewModel.duplicate(promptRow.promptId)
                onRemove: screen.viewModel.requestDelete(promptRow.promptId)
            }
        }
    }

    PromptEditorSheet {
        editor: screen.viewModel.editor
        errorMessage: screen.viewModel.errorMessage
        onSaveRequested: screen.viewModel.save()
        onCancelRequested: screen.viewModel.cancelEdit()
    }

    Dialog {
        objectName: "deletePromptConfirmation"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        visible: screen.viewModel.deletionPending
        //% "Delete “%1”?"
        title: qsTrId("settings.prompts.delete.alert.title").arg(screen.viewModel.pendingDeletionTitle)
        onRejected: screen.viewModel.cancelDelete()
        background: Rectangle {
            radius: 10
            color: SystemColorToken.windowBackground
            border.color: SystemColorToken.separator
        }
        ColumnLayout {
            spacing: 16
            StudioText {
                Layout.preferredWidth: 360
                wrapMode: Text.WordWrap
                color: StudioPalette.text
                //% "The prompt is removed from the library. Summaries already written with it stay as they are."
                text: qsTrId("settings.prompts.delete.alert.message")
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Item {
                    Layout.fillWidth: true
                }
                CorvaneButton {
                    objectName: "deletePromptCancel"
                    variant: CorvaneButton.Secondary
                    text: qsTrId("common.cancel")
                    onClicked: screen.viewModel.cancelDelete()
                }
                CorvaneButton {
                    objectName: "deletePromptConfirm"
                    variant: CorvaneButton.Destructive
                    text: qsTrId("common.delete")
                    onClicked: screen.viewModel.confirmDelete()
                }
            }
        }
    }
}
