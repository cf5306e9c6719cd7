pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvane.DesignSystem
import Corvane.Screens

// The custom vocabulary pane: how many active English terms the recognition
// prompt holds, then every term, newest first, with its switch, spellings,
// language tag, Edit and Delete; Add Term in the header and in the empty
// state; the term editor and the delete confirmation. Failed saves show in
// the banner (and in the editor).
StudioSettingsPane {
    id: screen

    // The list scrolls by itself.
    scrolls: false

    required property CustomVocabularySettingsViewModel viewModel

    screenModel: screen.viewModel
    toolbar: [
        CorvaneButton {
            objectName: "addTerm"
            systemImage: "plus"
            //% "Add Term"
            text: qsTrId("settings.customVocabulary.term.add")
            ToolTip.text: qsTrId("settings.customVocabulary.term.add")
            ToolTip.visible: hovered
            onClicked: screen.viewModel.add()
        }
    ]

    // Part of the content (not the frame's emptyState) so that its button
    // can reach the view model.
    EmptyState {
        objectName: "vocabularyEmpty"
        Layout.fillWidth: true
        Layout.fillHeight: true
        visible: screen.viewModel.terms.count === 0
        systemImage: "character.book.closed"
        //% "No Custom Vocabulary"
        title: qsTrId("settings.customVocabulary.empty.title")
        //% "Add names and terms the recogniser should expect, such as people, products or jargon."
        subtitle: qsTrId("settings.customVocabulary.empty.subtitle")
        ctaLabel: qsTrId("settings.customVocabulary.term.add")
        onCtaTriggered: screen.viewModel.add()
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.fillHeight: true
        spacing: 12
        visible: screen.viewModel.terms.count > 0

        VocabularyIndicatorRow {
            objectName: "vocabularyIndicator"
            Layout.fillWidth: true
            Layout.topMargin: 4
            included: screen.viewModel.coverageIncluded
            total: screen.viewModel.coverageTotal
            language: screen.viewModel.indicatorLanguage
        }
        StudioSettingsSectionTitle {
            //% "Terms"
            title: qsTrId("settings.customVocabulary.term.section.list")
        }
        ListView {
            id: list
            objectName: "vocabularyTerms"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: screen.viewModel.terms
            spacing: 2
            delegate: VocabularyRow {
                id: termRow
                width: list.width
                onToggleActive: screen.viewModel.toggleActive(termRow.termId)
                onEdit: screen.viewModel.edit(termRow.termId)
                onRemove: screen.viewModel.requestDelete(termRow.termId)
            }
        }
    }

    VocabularyTermEditorSheet {
        editor: screen.viewModel.editor
        errorMessage: screen.viewModel.errorMessage
        onSaveRequested: screen.viewModel.commitDraft()
        onCancelRequested: screen.viewModel.cancelEdit()
    }

    StudioConfirmation {
        objectName: "deleteTermConfirmation"
        visible: screen.viewModel.deletionPending
        //% "Delete this term?"
        title: qsTrId("settings.customVocabulary.delete.alert.title")
        //% "It is no longer part of the recognition prompt. Transcripts already made keep their text."
        message: qsTrId("settings.customVocabulary.delete.alert.message")
        cancelButton.objectName: "deleteTermCancel"
        actionButton.objectName: "deleteTermConfirm"
        onCancelled: screen.viewModel.cancelDelete()
        onConfirmed: screen.viewModel.confirmDelete()
    }
}
