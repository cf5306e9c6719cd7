/*
 * Keeps secrets by account name in their own share of the credential store. Reading, writing and
 * removing first turn the account into a key through keychainAccount and then await the store;
 * listing goes the other way and strips the prefix from the raw keys.
 */
#include "Integrations/LocalAICommands/LocalAIIngestKeychain.h"

#include "Platform/Credentials/KeychainCredentialStore.h"
#include "Integrations/LocalAICommands/LocalAIIngestKeychainError.h"
#include "Platform/Logging/Logger.h"

namespace Corvane {

namespace {

const Logger &keychainLog()
{
    static const auto log = Logger::make(QStringLiteral("LocalAIIngestKeychain"));
    return log;
}

} // namespace

LocalAIIngestKeychain::LocalAIIngestKeychain(KeychainCredentialStore &store)
    : m_store(store)
{
}

CredentialKey LocalAIIngestKeychain::keychainAccount(const QString &account)
{
    // The trimmed text serves this test alone; localAIIngest gets the account as given. The throw
    // comes before any store call.
    if (account.trimmed().isEmpty()) {
        keychainLog().error(u"Refused empty account name");
        throw LocalAIIngestKeychainError();
    }
    return CredentialKey::localAIIngest(account);
}

QCoro::Task<void> LocalAIIngestKeychain::write(QString secret, QString account)
{
    // An exception from here reaches the caller when it awaits the task.
    const CredentialKey key = keychainAccount(account);
    auto writing = m_store.write(std::move(secret), key);
    co_await std::move(writing);
}

QCoro::Task<std::optional<QString>> LocalAIIngestKeychain::read(QString account)
{
    const CredentialKey key = keychainAccount(account);
    auto reading = m_store.retrieve(key);
    co_return co_await std::move(reading);
}

QCoro::Task<void> LocalAIIngestKeychain::remove(QString account)
{
    const CredentialKey key = keychainAccount(account);
    auto removing = m_store.remove(key);
    co_await std::move(removing);
}

QCoro::Task<QStringList> LocalAIIngestKeychain::accounts()
{
    auto listing = m_store.keys();
    const QList<CredentialKey> keys = co_await std::move(listing);
    QStringList names;
    for (const CredentialKey &key : keys) {
        if (!key.rawValue.startsWith(CredentialKey::localAIIngestPrefix))
            continue;
        const QString name = key.rawValue.mid(CredentialKey::localAIIngestPrefix.size());
        // A raw key equal to the bare prefix leaves an empty name, which keychainAccount would
        // refuse, so it is not listed.
        if (!name.isEmpty())
            names << name;
    }
    co_return names;
}

} // namespace Corvane
