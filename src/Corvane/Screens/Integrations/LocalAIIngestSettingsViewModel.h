#pragma once

// The local AI commands section of the integrations settings: the user's
// commands in their stored order, and the four changes the screens make —
// load, save an edited draft, delete, reorder. Saving and deleting go through
// LocalAICommandSaver, so a stored command never points at a secret that is
// gone: new secrets first, then the command, then the accounts it no longer
// references.
//
// No operation throws; each runs as the view model's busy work. A failure
// shows its text as errorMessage and keeps its id in lastErrorKey
// ("localAIIngest.error.loadFailed", "…saveFailed", "…deleteFailed",
// "…reorderFailed", or "…duplicateVariableName" when two rows share a name)
// and is logged; only a successful load clears it. Every successful save,
// delete and reorder ends with a load, so the list mirrors the store; a failed
// one leaves the list as it was, and a failed load empties it. A view model
// destroyed while the store or keychain works changes nothing after it is
// gone and starts nothing more (its follow-up load included). Main thread
// only.

#include "Integrations/LocalAICommands/LocalAICommandDraft.h"
#include "Integrations/LocalAICommands/LocalAICommandSaver.h"
#include "Models/LocalAICommand.h"
#include "Platform/ViewModel/RowListModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <memory>

#include <optional>
#include <vector>

namespace Corvane {

class LocalAICommandConfigStore;
class LocalAIIngestKeychain;

class LocalAIIngestSettingsViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    // The commands in their stored order: roles "commandId", "name", "executablePath",
    // "commandEnabled".
    Q_PROPERTY(Corvane::RowListModel *commandRows READ commandRows CONSTANT FINAL)

public:
    LocalAIIngestSettingsViewModel(LocalAICommandConfigStore &configStore, LocalAIIngestKeychain &keychain,
                                   QObject *parent = nullptr);
    // Keeps the keychain wrapper alive as long as a save or delete started
    // here runs, also after the view model is gone.
    LocalAIIngestSettingsViewModel(LocalAICommandConfigStore &configStore,
                                   std::shared_ptr<LocalAIIngestKeychain> keychain, QObject *parent = nullptr);

    const std::vector<LocalAICommand> &commands() const { return m_commands; }
    RowListModel *commandRows() { return &m_commandRows; }
    const std::optional<QString> &lastErrorKey() const { return m_lastErrorKey; }

    Q_INVOKABLE void load();
    // Adds the command the draft describes, or replaces the stored one with
    // its id. The draft is read at once; it may go away while the work runs.
    Q_INVOKABLE void save(const LocalAICommandDraft *draft);
    Q_INVOKABLE void remove(const QUuid &id);
    // `ids` are all commands' ids in the new order.
    void reorder(QList<QUuid> ids);
    Q_INVOKABLE void moveCommand(int from, int to);

    // A draft for a new command or for editing a listed one; the caller owns it.
    LocalAICommandDraft *makeDraft(std::optional<QUuid> commandID, QObject *parent) const;

    static constexpr QLatin1StringView loadFailedKey{"localAIIngest.error.loadFailed"};
    static constexpr QLatin1StringView saveFailedKey{"localAIIngest.error.saveFailed"};
    static constexpr QLatin1StringView duplicateVariableNameKey{"localAIIngest.error.duplicateVariableName"};
    static constexpr QLatin1StringView deleteFailedKey{"localAIIngest.error.deleteFailed"};
    static constexpr QLatin1StringView reorderFailedKey{"localAIIngest.error.reorderFailed"};

Q_SIGNALS:
    void commandsChanged();
    // A save() ended: stored (`ok`) or refused with nothing changed (the
    // error is shown). Emitted only while the view model lives.
    void saveFinished(const QUuid &commandID, bool ok);

private:
    void setCommands(std::vector<LocalAICommand> commands);
    // Shows the error of `key` (one of the keys above), or clears it.
    void setLastErrorKey(std::optional<QString> key);

    LocalAICommandConfigStore &m_configStore;
    // Shared with the work in flight: a save or delete that outlives the
    // view model finishes with a saver that is still there.
    std::shared_ptr<LocalAICommandSaver> m_saver;
    std::vector<LocalAICommand> m_commands;
    RowListModel m_commandRows;
    std::optional<QString> m_lastErrorKey;
};

} // namespace Corvane
