#pragma once

// The secret values of local AI commands' environment variables, kept in
// the keychain under "local-ai-ingest." + the account name (trimmed), apart
// from the app's other secrets.
//
// An account empty after trimming is refused (LocalAIIngestKeychainError,
// logged "Refused empty account name") before the keychain is touched; the
// credential store's own failures (KeychainError) pass through unchanged.

#include "Platform/Credentials/CredentialKey.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace Corvane {

class KeychainCredentialStore;

class LocalAIIngestKeychain
{
public:
    explicit LocalAIIngestKeychain(KeychainCredentialStore &store);

    static CredentialKey keychainAccount(const QString &account);

    QCoro::Task<void> write(QString secret, QString account);
    QCoro::Task<std::optional<QString>> read(QString account);
    QCoro::Task<void> remove(QString account);
    // Account names (without the prefix) of every secret of this kind.
    QCoro::Task<QStringList> accounts();

private:
    KeychainCredentialStore &m_store;
};

} // namespace Corvane
