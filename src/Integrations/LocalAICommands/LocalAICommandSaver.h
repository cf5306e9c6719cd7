#pragma once

// Saves and deletes commands together with the secrets of their environment
// variables, in an order that never leaves a stored command pointing at a
// secret that is gone:
//  1. rows are checked first: two rows with one name (after trimming) are
//     refused before anything is touched; blank names are dropped;
//  2. new secrets are written (under "<COMMAND-UUID>.<name>"); a secret
//     variable renamed without retyping its value moves its stored secret
//     to the new account;
//  3. the command is stored;
//  4. only then are the accounts it no longer references deleted (removed
//     rows, secrets turned into plain values, renamed ones).
// When step 2 or 3 fails, the accounts this save created are removed again
// and nothing else changes; the error says which step failed. A failed
// deletion in step 4 is only logged (the secret stays, unreferenced).

#include "Integrations/LocalAICommands/EnvVarDraftRow.h"
#include "Models/LocalAICommand.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUuid>

#include <vector>

namespace Corvane {

class LocalAICommandConfigStore;
class LocalAIIngestKeychain;

class LocalAICommandSaver
{
public:
    LocalAICommandSaver(LocalAICommandConfigStore &store, LocalAIIngestKeychain &keychain);

    // The account (without the keychain prefix) of a command's secret variable.
    static QString secretAccount(const QUuid &commandID, const QString &variableName);

    // Stores `command` with the environment the rows describe; `previous` is
    // the stored command's environment (empty for a new command). Returns
    // the command as stored. Throws LocalAICommandSaveError.
    QCoro::Task<LocalAICommand> save(LocalAICommand command, QList<EnvVarDraftRow> rows,
                                     std::vector<EnvVarSpec> previous);

    // Removes the command, then the secrets it referenced. Throws
    // LocalAICommandSaveError(storeFailed) and then deletes no secret.
    QCoro::Task<void> remove(LocalAICommand stored);

private:
    QCoro::Task<void> deleteSecret(QString account, QString reason);

    LocalAICommandConfigStore &m_store;
    LocalAIIngestKeychain &m_keychain;
};

} // namespace Corvane
