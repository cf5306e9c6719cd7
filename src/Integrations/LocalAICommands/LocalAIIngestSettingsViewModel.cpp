#include "Integrations/LocalAICommands/LocalAIIngestSettingsViewModel.h"

#include "Integrations/LocalAICommands/LocalAICommandConfigStore.h"
#include "Integrations/LocalAICommands/LocalAICommandDraft.h"
#include "Integrations/LocalAICommands/LocalAICommandSaveError.h"
#include "Platform/CorvaneError.h"
#include "Platform/Logging/Logger.h"
#include "Platform/TextFormat.h"

#include <QPointer>
#include <QVariantMap>

#include <algorithm>

namespace Corvane {

namespace {

const Logger &settingsLog()
{
    static const auto log = Logger::make(QStringLiteral("LocalAIIngestSettings"));
    return log;
}

} // namespace

LocalAIIngestSettingsViewModel::LocalAIIngestSettingsViewModel(LocalAICommandConfigStore &configStore,
                                                               LocalAIIngestKeychain &keychain, QObject *parent)
    : ViewModel(parent)
    , m_configStore(configStore)
    , m_saver(configStore, keychain)
{
}

QCoro::Task<void> LocalAIIngestSettingsViewModel::load()
{
    std::optional<std::vector<LocalAICommand>> listed;
    std::optional<QString> failure;
    try {
        auto listing = m_configStore.list();
        listed = co_await std::move(listing);
    } catch (const std::exception &error) {
        failure = errorDescription(error);
    }
    if (failure) {
        setCommands({});
        setLastErrorKey(QString(loadFailedKey));
        settingsLog().error(u"List failed: %1", pub(*failure));
        co_return;
    }
    setCommands(std::move(*listed));
    setLastErrorKey(std::nullopt);
}

QCoro::Task<void> LocalAIIngestSettingsViewModel::save(const LocalAICommandDraft &draft)
{
    // The draft is read once, here, before anything is awaited.
    std::vector<EnvVarSpec> previous;
    const auto stored = std::find_if(m_commands.begin(), m_commands.end(),
                                     [&](const auto &command) { return command.id == draft.id(); });
    if (stored != m_commands.end())
        previous = stored->environmentVariables;
    LocalAICommand command = draft.makeCommand({});
    QList<EnvVarDraftRow> rows = draft.environmentVariables();

    std::optional<QString> errorKey;
    try {
        auto saving = m_saver.save(std::move(command), std::move(rows), std::move(previous));
        co_await std::move(saving);
    } catch (const LocalAICommandSaveError &error) {
        // The saver has logged the keychain or store failure already.
        errorKey = error.code() == LocalAICommandSaveErrorCode::duplicateVariableName
            ? QString(duplicateVariableNameKey)
            : QString(saveFailedKey);
    }
    if (errorKey) {
        setLastErrorKey(errorKey);
        co_return;
    }
    auto loading = load();
    co_await std::move(loading);
}

QCoro::Task<void> LocalAIIngestSettingsViewModel::remove(QUuid id)
{
    const auto stored = std::find_if(m_commands.begin(), m_commands.end(),
                                     [&](const auto &command) { return command.id == id; });
    LocalAICommand command;
    if (stored != m_commands.end())
        command = *stored;
    command.id = id;
    bool failed = false;
    try {
        auto removing = m_saver.remove(std::move(command));
        co_await std::move(removing);
    } catch (const LocalAICommandSaveError &) {
        failed = true; // logged by the saver; no secret was deleted
    }
    if (failed) {
        setLastErrorKey(QString(deleteFailedKey));
        co_return;
    }
    auto loading = load();
    co_await std::move(loading);
}

QCoro::Task<void> LocalAIIngestSettingsViewModel::reorder(QList<QUuid> ids)
{
    std::optional<QString> failure;
    try {
        auto reordering = m_configStore.reorder(std::move(ids));
        co_await std::move(reordering);
    } catch (const std::exception &error) {
        failure = errorDescription(error);
    }
    if (failure) {
        setLastErrorKey(QString(reorderFailedKey));
        settingsLog().error(u"Reorder failed: %1", pub(*failure));
        co_return;
    }
    auto loading = load();
    co_await std::move(loading);
}

LocalAICommandDraft *LocalAIIngestSettingsViewModel::makeDraft(std::optional<QUuid> commandID, QObject *parent) const
{
    if (commandID) {
        const auto stored = std::find_if(m_commands.begin(), m_commands.end(),
                                         [&](const auto &command) { return command.id == *commandID; });
        if (stored != m_commands.end())
            return new LocalAICommandDraft(*stored, parent);
    }
    return new LocalAICommandDraft(QUuid::createUuid(), parent);
}

void LocalAIIngestSettingsViewModel::loadNow()
{
    run([this](CancellationToken) -> QCoro::Task<void> {
        auto loading = load();
        co_await std::move(loading);
    });
}

void LocalAIIngestSettingsViewModel::saveDraft(LocalAICommandDraft *draft)
{
    if (!draft)
        return;
    // save() reads the draft before its first suspension, so the draft may
    // go away while the store works.
    run([this, draft = QPointer(draft)](CancellationToken) -> QCoro::Task<void> {
        if (!draft)
            co_return;
        auto saving = save(*draft);
        co_await std::move(saving);
    });
}

void LocalAIIngestSettingsViewModel::removeCommand(const QUuid &id)
{
    run([this, id](CancellationToken) -> QCoro::Task<void> {
        auto removing = remove(id);
        co_await std::move(removing);
    });
}

void LocalAIIngestSettingsViewModel::moveCommand(int from, int to)
{
    const int count = int(m_commands.size());
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return;
    QList<QUuid> ids;
    for (const auto &command : m_commands)
        ids << command.id;
    ids.move(from, to);
    run([this, ids](CancellationToken) -> QCoro::Task<void> {
        auto reordering = reorder(ids);
        co_await std::move(reordering);
    });
}

QVariantList LocalAIIngestSettingsViewModel::commandList() const
{
    QVariantList list;
    for (const auto &command : m_commands) {
        list << QVariantMap{{QStringLiteral("id"), command.id},
                            {QStringLiteral("name"), command.name},
                            {QStringLiteral("executablePath"), command.executablePath},
                            {QStringLiteral("enabled"), command.enabled}};
    }
    return list;
}

void LocalAIIngestSettingsViewModel::setCommands(std::vector<LocalAICommand> commands)
{
    if (m_commands == commands)
        return;
    m_commands = std::move(commands);
    Q_EMIT commandsChanged();
}

void LocalAIIngestSettingsViewModel::setLastErrorKey(std::optional<QString> key)
{
    if (m_lastErrorKey == key)
        return;
    m_lastErrorKey = std::move(key);
    Q_EMIT lastErrorKeyChanged();
}

} // namespace Corvane
