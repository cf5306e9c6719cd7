#pragma once

// The prompts pane: every stored AI prompt (the built-in ones start-up seeds
// included), newest first, following every save (roles "promptId", "title",
// "displayTitle" — "—" for an empty title — and "body"); creating and editing
// through the editor sheet, duplicating (same title and text, new id and
// dates, no default provider) and deleting after a confirmation.
//
// Every change is saved at once. A save that fails is rolled back (the list
// keeps showing what is stored) and the user sees why; an editor whose save
// failed stays open with what was typed. Saving an edit of a record deleted
// meanwhile closes the editor with a notice. Main thread.

#include "Corvane/Screens/AIServices/PromptEditorViewModel.h"
#include "Platform/Logging/Logger.h"
#include "Platform/ViewModel/RecordListModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QDateTime>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace Corvane {

class AIPrompt;
class ModelContext;

class PromptsSettingsViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the app")
    Q_PROPERTY(Corvane::RowListModel *prompts READ prompts CONSTANT FINAL)
    Q_PROPERTY(Corvane::PromptEditorViewModel *editor READ editor CONSTANT FINAL)
    Q_PROPERTY(bool deletionPending READ isDeletionPending NOTIFY pendingDeletionChanged FINAL)
    Q_PROPERTY(QString pendingDeletionTitle READ pendingDeletionTitle NOTIFY pendingDeletionChanged FINAL)

public:
    using Clock = std::function<QDateTime()>;

    explicit PromptsSettingsViewModel(ModelContext &context, Clock now = {}, QObject *parent = nullptr);
    ~PromptsSettingsViewModel() override;

    RowListModel *prompts() { return &m_prompts; }
    PromptEditorViewModel *editor() { return &m_editor; }
    bool isDeletionPending() const { return m_pendingDeletion != nullptr; }
    QString pendingDeletionTitle() const;

    // Opens the editor on a new prompt / on the stored prompt with this id.
    Q_INVOKABLE void newPrompt();
    Q_INVOKABLE void edit(const QString &promptId);
    Q_INVOKABLE void cancelEdit();
    // Stores what the editor holds and closes it; false (editor still open,
    // error shown) when the save failed or Save is not offered.
    Q_INVOKABLE bool save();
    Q_INVOKABLE void duplicate(const QString &promptId);
    Q_INVOKABLE void requestDelete(const QString &promptId);
    Q_INVOKABLE void cancelDelete();
    Q_INVOKABLE void confirmDelete();

    static QString displayTitle(const QString &title);

Q_SIGNALS:
    void pendingDeletionChanged();

private:
    std::vector<RowListModel::Row> fetch();
    std::shared_ptr<AIPrompt> prompt(const QString &promptId);
    // Saves or rolls back; logs and shows the failure with the operation's label.
    bool saveChanges(const char *label);

    ModelContext &m_context;
    Clock m_now;
    Logger m_log;
    PromptEditorViewModel m_editor;
    RecordListModel m_prompts;
    std::shared_ptr<AIPrompt> m_pendingDeletion;
};

} // namespace Corvane
