/*
 * Turns edited environment rows into a stored command and keeps the keychain in step with it.
 * save() indexes the previous variables by name, then walks the rows to build the new environment
 * and two lists beside it: accounts it created, which are deleted if a write or the store update
 * fails, and accounts that fell out of use, which are deleted only once the store update has
 * succeeded. remove() likewise changes the store first. Both clean up through deleteSecret(),
 * which logs a failure instead of throwing, so one failed deletion does not stop the ones after
 * it.
 */
#include "Integrations/LocalAICommands/LocalAICommandSaver.h"

#include "Platform/CorvaneError.h"

#include "Integrations/LocalAICommands/LocalAICommandConfigStore.h"
#include "Integrations/LocalAICommands/LocalAICommandSaveError.h"
#include "Integrations/LocalAICommands/LocalAIIngestKeychain.h"
#include "Platform/Logging/Logger.h"
#include "Platform/TextFormat.h"

#include <QHash>
#include <QSet>

namespace Corvane {

namespace {

const Logger &saverLog()
{
    static const auto log = Logger::make(QStringLiteral("LocalAIIngestSettings"));
    return log;
}

// The keychain account a stored variable references, if any.
std::optional<QString> accountOf(const EnvVarSpec &variable)
{
    // get_if gives null when the variant holds another alternative, so a literal value has no
    // account.
    if (const auto *reference = std::get_if<KeychainReference>(&variable.value))
        return reference->account;
    return std::nullopt;
}

} // namespace

LocalAICommandSaver::LocalAICommandSaver(LocalAICommandConfigStore &store, LocalAIIngestKeychain &keychain)
    : m_store(store)
    , m_keychain(keychain)
{
}

// Trims the name just as save() does, so " TOKEN " and "TOKEN" share one account, ending in
// ".TOKEN".
QString LocalAICommandSaver::secretAccount(const QUuid &commandID, const QString &variableName)
{
    return uuidText(commandID) + QLatin1Char('.') + variableName.trimmed();
}

// The strings are taken by value so that the coroutine frame owns them across the suspension, even
// when the caller passed a temporary.
QCoro::Task<void> LocalAICommandSaver::deleteSecret(QString account, QString reason)
{
    try {
        auto removing = m_keychain.remove(account);
        co_await std::move(removing);
    } catch (const std::exception &error) {
        saverLog().error(u"Env-var Keychain delete failed for account=%1 (%2): %3", priv(account), pub(reason),
                         pub(errorDescription(error)));
    }
}

QCoro::Task<LocalAICommand> LocalAICommandSaver::save(LocalAICommand command, QList<EnvVarDraftRow> rows,
                                                      std::vector<EnvVarSpec> previous)
{
    // 1. Names: blank rows are dropped, a name used twice is refused.
    QSet<QString> names;
    QSet<QString> claimed; // names whose stored variable a row takes over
    for (const EnvVarDraftRow &row : rows) {
        const QString name = row.name.trimmed();
        if (name.isEmpty())
            continue;
        // A row loaded as TOKEN and renamed to API_TOKEN claims TOKEN, so the removed-row pass
        // below does not treat TOKEN as deleted. A row without a stored name claims its current
        // name.
        claimed.insert(row.storedName.trimmed().isEmpty() ? name : row.storedName.trimmed());
        if (names.contains(name))
            throw LocalAICommandSaveError(LocalAICommandSaveErrorCode::duplicateVariableName, name);
        names.insert(name);
    }
    QHash<QString, QString> previousAccounts; // variable name → account
    QSet<QString> previouslyReferenced;
    for (const EnvVarSpec &variable : previous) {
        if (const auto account = accountOf(variable)) {
            previousAccounts.insert(variable.name.trimmed(), *account);
            previouslyReferenced.insert(*account);
        } else {
            // For a repeated name the last entry decides, so a literal after a secret clears the
            // account. The set of referenced accounts still holds it, which keeps undo away from
            // it.
            previousAccounts.remove(variable.name.trimmed());
        }
    }

    // 2. Secrets are written before the command that references them.
    std::vector<EnvVarSpec> environment;
    QStringList created;                               // accounts this save brought into being
    std::vector<std::pair<QString, QString>> obsolete; // account, reason
    // The captures live in this closure, not in the frame of the coroutine it returns, so the
    // closure and the list must outlive the task. Both uses await it within this scope.
    auto undoCreated = [this, &created]() -> QCoro::Task<void> {
        for (const QString &account : created) {
            auto removing = deleteSecret(account, QStringLiteral("save failed"));
            co_await std::move(removing);
        }
    };
    std::optional<QString> writeFailure;
    try {
        for (const EnvVarDraftRow &row : rows) {
            const QString name = row.name.trimmed();
            if (name.isEmpty())
                continue;
            const QString storedName = row.storedName.trimmed().isEmpty() ? name : row.storedName.trimmed();
            const std::optional<QString> stored = previousAccounts.contains(storedName)
                ? std::optional(previousAccounts.value(storedName))
                : std::nullopt;
            if (!row.isSecret) {
                if (stored)
                    obsolete.emplace_back(*stored, QStringLiteral("secret → literal"));
                environment.push_back({name, LiteralValue{row.value}});
                continue;
            }
            const QString account = secretAccount(command.id, name);
            // A typed value wins over a stored secret. It goes to the account of the current name,
            // and after a rename the old account is queued for deletion.
            if (!row.value.isEmpty()) {
                auto writing = m_keychain.write(row.value, account);
                co_await std::move(writing);
                // An account the stored command already references is not recorded, because undo
                // would delete a secret that command still needs. Recording follows the write, so
                // a write that threw leaves no entry.
                if (!previouslyReferenced.contains(account))
                    created << account;
                if (stored && *stored != account)
                    obsolete.emplace_back(*stored, QStringLiteral("rename overwrite"));
                environment.push_back({name, KeychainReference{account}});
            } else if (row.hasStoredSecret && stored) {
                // When the accounts match, the keychain is not touched and the existing reference
                // is simply kept.
                if (*stored != account) {
                    // Renamed without retyping: the stored secret moves along.
                    auto reading = m_keychain.read(*stored);
                    const std::optional<QString> secret = co_await std::move(reading);
                    // Only this variable is left out; the loop goes on and the command is saved
                    // with the remaining ones.
                    if (!secret) {
                        saverLog().error(u"Env var %1 renamed but its secret is gone; dropping it", priv(name));
                        continue;
                    }
                    auto writing = m_keychain.write(*secret, account);
                    co_await std::move(writing);
                    if (!previouslyReferenced.contains(account))
                        created << account;
                    obsolete.emplace_back(*stored, QStringLiteral("rename move"));
                }
                environment.push_back({name, KeychainReference{account}});
            }
        }
    } catch (const std::exception &error) {
        // C++ does not allow co_await inside a catch handler, so the message is kept and the undo
        // runs after the block.
        writeFailure = errorDescription(error);
    }
    if (writeFailure) {
        saverLog().error(u"Env-var Keychain write failed: %1", pub(*writeFailure));
        auto undoing = undoCreated();
        co_await std::move(undoing);
        throw LocalAICommandSaveError(LocalAICommandSaveErrorCode::keychainWriteFailed, *writeFailure);
    }
    for (const EnvVarSpec &variable : previous)
        if (const auto account = accountOf(variable);
            account && !names.contains(variable.name.trimmed()) && !claimed.contains(variable.name.trimmed()))
            obsolete.emplace_back(*account, QStringLiteral("removed row"));

    // 3. The command.
    command.environmentVariables = environment;
    std::optional<QString> storeFailure;
    try {
        auto upserting = m_store.upsert(command);
        co_await std::move(upserting);
    } catch (const std::exception &error) {
        storeFailure = errorDescription(error);
    }
    if (storeFailure) {
        saverLog().error(u"Upsert failed: %1", pub(*storeFailure));
        auto undoing = undoCreated();
        co_await std::move(undoing);
        throw LocalAICommandSaveError(LocalAICommandSaveErrorCode::storeFailed, *storeFailure);
    }

    // 4. Accounts nothing references any more.
    QSet<QString> stillReferenced;
    for (const EnvVarSpec &variable : environment)
        if (const auto account = accountOf(variable))
            stillReferenced.insert(*account);
    // An account can be both obsolete and in use: one row moves TOKEN to API_TOKEN, then a later
    // new row stores its own TOKEN. The check spares that account.
    for (const auto &[account, reason] : obsolete) {
        if (stillReferenced.contains(account))
            continue;
        auto removing = deleteSecret(account, reason);
        co_await std::move(removing);
    }
    co_return command;
}

QCoro::Task<void> LocalAICommandSaver::remove(LocalAICommand stored)
{
    try {
        auto removing = m_store.remove(stored.id);
        co_await std::move(removing);
    } catch (const std::exception &error) {
        const QString description = errorDescription(error);
        saverLog().error(u"Delete failed: %1", pub(description));
        // With nothing to undo there is nothing to await, so this can throw from the handler.
        // Leaving here skips the loop below, and the command keeps its secrets.
        throw LocalAICommandSaveError(LocalAICommandSaveErrorCode::storeFailed, description);
    }
    for (const EnvVarSpec &variable : stored.environmentVariables) {
        if (const auto account = accountOf(variable)) {
            auto removing = deleteSecret(*account, QStringLiteral("command delete"));
            co_await std::move(removing);
        }
    }
}

} // namespace Corvane
