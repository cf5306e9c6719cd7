#include "Platform/Credentials/FakeKeychainCredentialStore.h"

namespace Corvane {

FakeKeychainCredentialStore::FakeKeychainCredentialStore(Storage storage)
    : m_storage(std::move(storage))
{
}

QCoro::Task<void> FakeKeychainCredentialStore::write(QString value, CredentialKey key)
{
    m_storage[std::move(key)] = std::move(value);
    co_return;
}

QCoro::Task<std::optional<QString>> FakeKeychainCredentialStore::retrieve(CredentialKey key)
{
    const auto it = m_storage.find(key);
    if (it == m_storage.end())
        co_return std::nullopt;
    // A copy: QCoro moves from a non-const lvalue given to co_return, which
    // would empty the stored key on its first read.
    co_return std::optional<QString>(it->second);
}

QCoro::Task<void> FakeKeychainCredentialStore::remove(CredentialKey key)
{
    m_storage.erase(key);
    co_return;
}

QCoro::Task<QList<CredentialKey>> FakeKeychainCredentialStore::keys()
{
    QList<CredentialKey> result;
    result.reserve(static_cast<qsizetype>(m_storage.size()));
    for (const auto &entry : m_storage)
        result.append(entry.first);
    co_return result;
}

} // namespace Corvane
