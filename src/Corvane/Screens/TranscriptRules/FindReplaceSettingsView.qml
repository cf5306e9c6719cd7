pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The find-and-replace pane: the rules, newest first, each with its switch,
// "pattern → replacement", its tags, Edit and Delete; Add Rule and Apply to
// Library in the header (the latter only while an active rule applies to all
// transcripts); Undo Library Run once a run changed something; the editor,
// the delete confirmation and the run sheet. The empty state offers the
// same Add. Failed saves show in the banner (and in the editor).
StudioSettingsPane {
    id: screen

    // The list scrolls by itself.
    scrolls: false

    required property FindReplaceSettingsViewModel viewModel

    screenModel: screen.viewModel
    toolbar: [
        CorvaneButton {
            objectName: "undoLibraryRun"
            visible: screen.viewModel.canUndoLibraryRun
            variant: CorvaneButton.Secondary
            systemImage: "arrow.uturn.backward"
            //% "Undo Library Run"
            text: qsTrId("settings.findReplace.batchApply.undo")
            //% "Puts back the text that runs over the library replaced."
            ToolTip.text: qsTrId("settings.findReplace.batchApply.undo.help")
            ToolTip.visible: hovered
            onClicked: screen.viewModel.undoLibraryRun()
        },
        CorvaneButton {
            objectName: "applyToLibrary"
            enabled: screen.viewModel.canApplyToLibrary
            variant: CorvaneButton.Secondary
            systemImage: "arrow.right.doc.on.clipboard"
            //% "Apply to Library"
            text: qsTrId("settings.findReplace.batchApply.button")
            //% "Applies the active rules for all transcripts to every transcript already in the library."
            ToolTip.text: qsTrId("settings.findReplace.batchApply.help")
            ToolTip.visible: hovered
            onClicked: screen.viewModel.applyToLibrary()
        },
        CorvaneButton {
            objectName: "addRule"
            systemImage: "plus"
            //% "Add Rule"
            text: qsTrId("settings.findReplace.rule.add")
            onClicked: screen.viewModel.add()
        }
    ]

    // The empty state is part of the content (not the frame's emptyState
    // component) so that its button can reach the view model.
    EmptyState {
        objectName: "findReplaceEmpty"
        Layout.fillWidth: true
        Layout.fillHeight: true
        visible: screen.viewModel.rules.count === 0
        systemImage: "magnifyingglass"
        //% "No Find & Replace Rules"
        title: qsTrId("settings.findReplace.empty.title")
        //% "Rules fix words the recogniser gets wrong in every new transcript, and can rewrite the library."
        subtitle: qsTrId("settings.findReplace.empty.subtitle")
        ctaLabel: qsTrId("settings.findReplace.rule.add")
        onCtaTriggered: screen.viewModel.add()
    }

    ListView {
        id: list
        objectName: "findReplaceRules"
        Layout.fillWidth: true
        Layout.fillHeight: true
        visible: list.count > 0
        clip: true
        model: screen.viewModel.rules
        spacing: 2
        delegate: FindReplaceRuleRow {
            id: ruleRow
            width: list.width
            onToggleActive: screen.viewModel.toggleActive(ruleRow.ruleId)
            onEdit: screen.viewModel.edit(ruleRow.ruleId)
            onRemove: screen.viewModel.requestDelete(ruleRow.ruleId)
        }
    }

    FindReplaceRuleEditorSheet {
        editor: screen.viewModel.editor
        errorMessage: screen.viewModel.errorMessage
        onSaveRequested: screen.viewModel.commitDraft()
        onCancelRequested: screen.viewModel.cancelEdit()
    }

    RuleDeleteConfirmation {
        shown: screen.viewModel.deletionPending
        //% "Delete this rule?"
        title: qsTrId("settings.findReplace.delete.alert.title")
        //% "Transcripts it already changed keep their text. New transcripts are no longer changed by it."
        message: qsTrId("settings.findReplace.delete.alert.message")
        onCancelRequested: screen.viewModel.cancelDelete()
        onDeleteRequested: screen.viewModel.confirmDelete()
    }

    BatchApplyProgressSheet {
        run: screen.viewModel.batch
        shown: screen.viewModel.showsBatch
        //% "Apply Rules to Library"
        heading: qsTrId("settings.findReplace.batchApply.title")
        //% "Rewriting transcripts with the active rules. Rules already applied to a transcript are skipped."
        inProgressMessage: qsTrId("settings.findReplace.batchApply.inProgress")
        onDoneRequested: screen.viewModel.closeBatch()
    }
}
