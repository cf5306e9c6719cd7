#pragma once

// The find-and-replace pane: every stored rule, newest first, following
// every save (roles "ruleId", "pattern", "replacement", "caseSensitive",
// "wholeWord", "regex", "active", "newTranscriptsOnly"); adding and editing
// through the editor's draft (saved as insert-or-update by id); switching a
// rule on or off; deleting after a confirmation; and the run of the active
// allTranscripts rules over the library, with its undo.
//
// Every change is saved at once. A save that fails is rolled back (the list
// keeps showing what is stored) and the user sees why; an editor whose save
// failed stays open with its draft for another try. Main thread.

#include "Corvane/Screens/TranscriptRules/BatchApplyRun.h"
#include "Corvane/Screens/TranscriptRules/FindReplaceRuleEditorViewModel.h"
#include "Platform/Logging/Logger.h"
#include "Platform/ViewModel/RecordListModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QtQml/qqmlregistration.h>

#include <memory>

namespace Corvane {

class FindReplaceRule;
class ModelContext;

class FindReplaceSettingsViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the app")
    Q_PROPERTY(Corvane::RowListModel *rules READ rules CONSTANT FINAL)
    Q_PROPERTY(Corvane::FindReplaceRuleEditorViewModel *editor READ editor CONSTANT FINAL)
    Q_PROPERTY(Corvane::BatchApplyRun *batch READ batch CONSTANT FINAL)
    Q_PROPERTY(bool canApplyToLibrary READ canApplyToLibrary NOTIFY rulesChanged FINAL)
    Q_PROPERTY(bool deletionPending READ isDeletionPending NOTIFY pendingDeletionChanged FINAL)
    Q_PROPERTY(QString pendingDeletionPattern READ pendingDeletionPattern NOTIFY pendingDeletionChanged FINAL)
    Q_PROPERTY(bool showsBatch READ showsBatch NOTIFY showsBatchChanged FINAL)
    Q_PROPERTY(bool canUndoLibraryRun READ canUndoLibraryRun NOTIFY canUndoLibraryRunChanged FINAL)

public:
    explicit FindReplaceSettingsViewModel(ModelContext &context, QObject *parent = nullptr);
    ~FindReplaceSettingsViewModel() override;

    RowListModel *rules() { return &m_rules; }
    FindReplaceRuleEditorViewModel *editor() { return &m_editor; }
    BatchApplyRun *batch() { return &m_batch; }
    bool canApplyToLibrary() const { return m_canApply; }
    bool isDeletionPending() const { return m_pendingDeletion != nullptr; }
    QString pendingDeletionPattern() const;
    bool showsBatch() const { return m_showsBatch; }
    bool canUndoLibraryRun() const { return m_canUndo; }

    // Opens the editor on a blank draft / on the stored rule with this id.
    Q_INVOKABLE void add();
    Q_INVOKABLE void edit(const QString &ruleId);
    Q_INVOKABLE void cancelEdit();
    // Stores the open draft (insert or update by id) and closes the editor;
    // false (editor still open, error shown) when the save failed. A draft
    // without a pattern stores nothing and closes the editor; so does a
    // draft of a rule deleted meanwhile.
    Q_INVOKABLE bool commitDraft();
    Q_INVOKABLE void toggleActive(const QString &ruleId);
    Q_INVOKABLE void requestDelete(const QString &ruleId);
    Q_INVOKABLE void cancelDelete();
    Q_INVOKABLE void confirmDelete();
    // Opens the run sheet and starts the run over the library.
    Q_INVOKABLE void applyToLibrary();
    // Closes the run sheet once the run has finished.
    Q_INVOKABLE void closeBatch();
    // Puts back every segment text the runs changed (unless edited since).
    Q_INVOKABLE void undoLibraryRun();

Q_SIGNALS:
    void rulesChanged();
    void pendingDeletionChanged();
    void showsBatchChanged();
    void canUndoLibraryRunChanged();

private:
    std::vector<RowListModel::Row> fetch();
    std::vector<std::shared_ptr<FindReplaceRule>> storedRules();
    std::shared_ptr<FindReplaceRule> rule(const QString &ruleId);
    bool save(const char *what);
    void refreshCanUndo();

    ModelContext &m_context;
    Logger m_log;
    FindReplaceRuleEditorViewModel m_editor;
    BatchApplyRun m_batch;
    RecordListModel m_rules;
    std::shared_ptr<FindReplaceRule> m_pendingDeletion;
    bool m_canApply = false;
    bool m_showsBatch = false;
    bool m_canUndo = false;
};

} // namespace Corvane
