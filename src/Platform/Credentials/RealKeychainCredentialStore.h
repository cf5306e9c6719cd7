#pragma once

#include "Platform/Credentials/KeychainCredentialStore.h"

#include <QThreadPool>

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
class RealKeychainCredentialStore final : public KeychainCredentialStore
{
public:
    static constexpr QLatin1StringView service{"com.norrik.Corvane.BYOK"};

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
    std::unique_ptr<SecretServiceKeychain> m_keychain;
    QThreadPool m_executor; // one thread: calls never overlap
};

} // namespace Corvane
