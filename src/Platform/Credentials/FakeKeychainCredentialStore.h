#pragma once

#include "Platform/Credentials/KeychainCredentialStore.h"

#include <map>

namespace Corvane {

// A keychain in memory, for the demo build and for tests of callers. It never
// fails and never logs; keys are listed in key order.
class FakeKeychainCredentialStore final : public KeychainCredentialStore
{
public:
    using Storage = std::map<CredentialKey, QString>;

    explicit FakeKeychainCredentialStore(Storage storage = {});

    QCoro::Task<void> write(QString value, CredentialKey key) override;
    QCoro::Task<std::optional<QString>> retrieve(CredentialKey key) override;
    QCoro::Task<void> remove(CredentialKey key) override;
    QCoro::Task<QList<CredentialKey>> keys() override;

    const Storage &storage() const { return m_storage; }

private:
    Storage m_storage;
};

} // namespace Corvane
