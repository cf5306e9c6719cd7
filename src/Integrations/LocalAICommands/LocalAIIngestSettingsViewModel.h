#pragma once

// The local AI commands section of the integrations settings: the user's
// commands in their stored order, and the four changes the screens make —
// load, save an edited draft, delete, reorder. Saving and deleting go through
// LocalAICommandSaver, so a stored command never points at a secret that is
// gone: new secrets first, then the command, then the accounts it no longer
// references.
//
// No operation throws. A failure sets lastErrorKey to a localisation key
// ("localAIIngest.error.loadFailed", "…saveFailed", "…deleteFailed",
// "…reorderFailed", or "…duplicateVariableName" when two rows share a name)
// and is logged; only a successful load clears it. Every successful save,
// delete and reorder ends with a load, so the list mirrors the store; a failed
// one leaves the list as it was, and a failed load empties it. Main thread only.

#include "Integrations/LocalAICommands/LocalAICommandSaver.h"
#include "Models/LocalAICommand.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <QVariantList>

#include <optional>
#include <vector>

namespace Corvane {

class LocalAICommandConfigStore;
class LocalAICommandDraft;
class LocalAIIngestKeychain;

class LocalAIIngestSettingsViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    Q_PROPERTY(QVariantList commands READ commandList NOTIFY commandsChanged FINAL)
    Q_PROPERTY(QString lastErrorKey READ lastErrorKeyText NOTIFY lastErrorKeyChanged FINAL)

public:
    LocalAIIngestSettingsViewModel(LocalAICommandConfigStore &configStore, LocalAIIngestKeychain &keychain,
                                   QObject *parent = nullptr);

    const std::vector<LocalAICommand> &commands() const { return m_commands; }
    const std::optional<QString> &lastErrorKey() const { return m_lastErrorKey; }

    QCoro::Task<void> load();
    // Adds the command the draft describes, or replaces the stored one with its id.
    QCoro::Task<void> save(const LocalAICommandDraft &draft);
    QCoro::Task<void> remove(QUuid id);
    // `ids` are all commands' ids in the new order.
    QCoro::Task<void> reorder(QList<QUuid> ids);

    // A draft for a new command or for editing a listed one; the caller owns it.
    LocalAICommandDraft *makeDraft(std::optional<QUuid> commandID, QObject *parent) const;

    // For the section and its editor.
    Q_INVOKABLE void loadNow();
    Q_INVOKABLE void saveDraft(LocalAICommandDraft *draft);
    Q_INVOKABLE void removeCommand(const QUuid &id);
    Q_INVOKABLE void moveCommand(int from, int to);

    static constexpr QLatin1StringView loadFailedKey{"localAIIngest.error.loadFailed"};
    static constexpr QLatin1StringView saveFailedKey{"localAIIngest.error.saveFailed"};
    static constexpr QLatin1StringView duplicateVariableNameKey{"localAIIngest.error.duplicateVariableName"};
    static constexpr QLatin1StringView deleteFailedKey{"localAIIngest.error.deleteFailed"};
    static constexpr QLatin1StringView reorderFailedKey{"localAIIngest.error.reorderFailed"};

Q_SIGNALS:
    void commandsChanged();
    void lastErrorKeyChanged();

private:
    QVariantList commandList() const;
    QString lastErrorKeyText() const { return m_lastErrorKey.value_or(QString()); }
    void setCommands(std::vector<LocalAICommand> commands);
    void setLastErrorKey(std::optional<QString> key);

    LocalAICommandConfigStore &m_configStore;
    LocalAICommandSaver m_saver;
    std::vector<LocalAICommand> m_commands;
    std::optional<QString> m_lastErrorKey;
};

} // namespace Corvane
