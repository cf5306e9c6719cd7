pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The ignored-segments pane: the rules, oldest first, each with its switch,
// its pattern, its tags (regex, default, source, language), Edit and
// Delete; Add Rule and Apply to Library in the header (the latter only while
// a rule is switched on); the editor, the delete confirmation and the run
// sheet. The empty state offers the same Add. Failed saves show in the
// banner (and in the editor).
StudioSettingsPane {
    id: screen

    // The list scrolls by itself.
    scrolls: false

    required property IgnoredSegmentsSettingsViewModel viewModel

    screenModel: screen.viewModel
    toolbar: [
        CorvaneButton {
            objectName: "applyToLibrary"
            enabled: screen.viewModel.canApplyToLibrary
            variant: CorvaneButton.Secondary
            systemImage: "arrow.right.doc.on.clipboard"
            //% "Apply to Library"
            text: qsTrId("settings.ignoredSegments.batchApply.button")
            //% "Hides the segments the active rules match in every transcript already in the library."
            ToolTip.text: qsTrId("settings.ignoredSegments.batchApply.help")
            ToolTip.visible: hovered
            onClicked: screen.viewModel.applyToLibrary()
        },
        CorvaneButton {
            objectName: "addRule"
            systemImage: "plus"
            //% "Add Rule"
            text: qsTrId("settings.ignoredSegments.rule.add")
            ToolTip.text: qsTrId("settings.ignoredSegments.rule.add")
            ToolTip.visible: hovered
            onClicked: screen.viewModel.add()
        }
    ]

    // The empty state is part of the content (not the frame's emptyState
    // component) so that its button can reach the view model.
    EmptyState {
        objectName: "ignoredSegmentsEmpty"
        Layout.fillWidth: true
        Layout.fillHeight: true
        visible: screen.viewModel.rules.count === 0
        systemImage: "speaker.slash"
        //% "No Ignored Segments"
        title: qsTrId("settings.ignoredSegments.empty.title")
        //% "Rules hide filler words and noise tags such as [MUSIC] from transcripts."
        subtitle: qsTrId("settings.ignoredSegments.empty.subtitle")
        ctaLabel: qsTrId("settings.ignoredSegments.rule.add")
        onCtaTriggered: screen.viewModel.add()
    }

    ListView {
        id: list
        objectName: "ignoredRules"
        Layout.fillWidth: true
        Layout.fillHeight: true
        visible: list.count > 0
        clip: true
        model: screen.viewModel.rules
        spacing: 2
        delegate: IgnoredRuleRow {
            id: ruleRow
            width: list.width
            onToggleActive: screen.viewModel.toggleActive(ruleRow.ruleId)
            onEdit: screen.viewModel.edit(ruleRow.ruleId)
            onRemove: screen.viewModel.requestDelete(ruleRow.ruleId)
        }
    }

    IgnoredRuleEditorSheet {
        editor: screen.viewModel.editor
        errorMessage: screen.viewModel.errorMessage
        onSaveRequested: screen.viewModel.commitDraft()
        onCancelRequested: screen.viewModel.cancelEdit()
    }

    RuleDeleteConfirmation {
        shown: screen.viewModel.deletionPending
        //% "Delete this rule?"
        title: qsTrId("settings.ignoredSegments.delete.alert.title")
        //% "Segments it already hid stay hidden."
        message: qsTrId("settings.ignoredSegments.delete.alert.message")
        onCancelRequested: screen.viewModel.cancelDelete()
        onDeleteRequested: screen.viewModel.confirmDelete()
    }

    BatchApplyProgressSheet {
        run: screen.viewModel.batch
        shown: screen.viewModel.showsBatch
        //% "Hide Segments in Library"
        heading: qsTrId("settings.ignoredSegments.batchApply.title")
        //% "Hiding the segments the active rules match. Segments already hidden stay hidden."
        inProgressMessage: qsTrId("settings.ignoredSegments.batchApply.inProgress")
        onDoneRequested: screen.viewModel.closeBatch()
    }
}
