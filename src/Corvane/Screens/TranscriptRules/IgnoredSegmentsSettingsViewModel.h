#pragma once

// The ignored-segments pane: every stored rule, oldest first, following
// every save (roles "ruleId", "pattern", "regex", "seeded", "source" (the
// raw name of its recording source, empty for every source), "sourceTitle"
// (its name for the user, empty for every source), "language"
// (as stored, empty for every language), "active"); adding and editing
// through the editor's draft (saved as insert-or-update by id); switching a
// rule on or off; deleting after a confirmation; and the run of the active
// rules over the library, which marks the segments they match as ignored.
// Switching a rule off or deleting it shows again, in the same save, the
// segments that rule hid (not those hidden by hand, nor those another rule
// still in force matches).
//
// Every change is saved at once. A save that fails is rolled back (the list
// keeps showing what is stored) and the user sees why; an editor whose save
// failed stays open with its draft for another try. Main thread.

#include "Corvane/Screens/TranscriptRules/BatchApplyRun.h"
#include "Corvane/Screens/TranscriptRules/IgnoredRuleEditorViewModel.h"
#include "Platform/Logging/Logger.h"
#include "Platform/ViewModel/RecordListModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QtQml/qqmlregistration.h>

#include <memory>

namespace Corvane {

class IgnoredRule;
class ModelContext;

class IgnoredSegmentsSettingsViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the app")
    Q_PROPERTY(Corvane::RowListModel *rules READ rules CONSTANT FINAL)
    Q_PROPERTY(Corvane::IgnoredRuleEditorViewModel *editor READ editor CONSTANT FINAL)
    Q_PROPERTY(Corvane::BatchApplyRun *batch READ batch CONSTANT FINAL)
    Q_PROPERTY(bool canApplyToLibrary READ canApplyToLibrary NOTIFY rulesChanged FINAL)
    Q_PROPERTY(bool deletionPending READ isDeletionPending NOTIFY pendingDeletionChanged FINAL)
    Q_PROPERTY(bool showsBatch READ showsBatch NOTIFY showsBatchChanged FINAL)

public:
    explicit IgnoredSegmentsSettingsViewModel(ModelContext &context, QObject *parent = nullptr);
    ~IgnoredSegmentsSettingsViewModel() override;

    RowListModel *rules() { return &m_rules; }
    IgnoredRuleEditorViewModel *editor() { return &m_editor; }
    BatchApplyRun *batch() { return &m_batch; }
    // Whether any rule is switched on.
    bool canApplyToLibrary() const { return m_canApply; }
    bool isDeletionPending() const { return m_pendingDeletion != nullptr; }
    bool showsBatch() const { return m_showsBatch; }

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
    // Opens the run sheet and starts the run of the stored rules over the library.
    Q_INVOKABLE void applyToLibrary();
    // Closes the run sheet once the run has finished.
    Q_INVOKABLE void closeBatch();

Q_SIGNALS:
    void rulesChanged();
    void pendingDeletionChanged();
    void showsBatchChanged();

private:
    std::vector<RowListModel::Row> fetch();
    std::vector<std::shared_ptr<IgnoredRule>> storedRules();
    std::shared_ptr<IgnoredRule> rule(const QString &ruleId);
    // Shows again what `rule` hid (see IgnoredSegmentMarking::restore), in
    // the main context, unsaved; how many segments show again.
    qsizetype showWhatItHid(const IgnoredRule &rule);
    // Saves; on failure logs `failureLine` with the reason and shows `errorId`.
    bool save(QStringView failureLine, const char *errorId);

    ModelContext &m_context;
    Logger m_log;
    IgnoredRuleEditorViewModel m_editor;
    BatchApplyRun m_batch;
    RecordListModel m_rules;
    std::shared_ptr<IgnoredRule> m_pendingDeletion;
    bool m_canApply = false;
    bool m_showsBatch = false;
};

} // namespace Corvane
