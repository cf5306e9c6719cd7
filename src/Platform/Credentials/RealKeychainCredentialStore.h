#pragma once

#include "Platform/Credentials/KeychainCredentialStore.h"

#include <QThreadPool>

#include <chrono>
#include <memory>

namespace Corvane {

class SecretServiceKeychain;

// The production store: one Secret Service item per key under the service
// "com.norrik.Corvane.BYOK", the key's raw value as its account and the
// secret's UTF-8 bytes as its data. The keychain is the only state.
//
// Calls run one at a time, in order, on the store's own thread (the Secret
// Service calls block on D-Bus); callers await them from the main thread.
// No secret is ever logged, and nothing falls back to a settings file when the
// Secret Service is missing: the call fails with osStatus instead.
//
// The store's end (at quit) gives a call still running or queued
// `endGrace` to finish, then goes without it: a keyring that does not answer
// would otherwise hold the quit for the bus's whole time-out. Each write or
// removal left so is logged (it may not have happened), and the call finishes
// or fails on its own thread, as late as the process lets it.
class RealKeychainCredentialStore final : public KeychainCredentialStore
{
public:
    static constexpr QLatin1StringView service{"com.norrik.Corvane.BYOK"};
    static constexpr std::chrono::milliseconds endGrace{2000};

    RealKeychainCredentialStore();
    // Items under another service name, so that tests never touch the
    // user's own secrets nor each other's.
    explicit RealKeychainCredentialStore(const QString &serviceName);
    ~RealKeychainCredentialStore() override;

    QCoro::Task<void> write(QString value, CredentialKey key) override;
    QCoro::Task<std::optional<QString>> retrieve(CredentialKey key) override;
    QCoro::Task<void> remove(CredentialKey key) override;
    QCoro::Task<QList<CredentialKey>> keys() override;

private:
    class Calls;
    // `change` names a write or removal ("write of <key>"); empty for a read.
    template<typename Job>
    auto run(QString change, Job job);

    std::shared_ptr<SecretServiceKeychain> m_keychain; // shared with the calls, which may outlive the store
    std::shared_ptr<Calls> m_calls;                    // what is queued or running, for the store's end
    std::unique_ptr<QThreadPool> m_executor;           // one thread: calls never overlap
};

} // namespace Corvane
