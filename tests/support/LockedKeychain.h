#pragma once

// A keychain whose every call fails as a locked Secret Service does
// (osStatus -128): for the paths that must survive a keychain they cannot
// read. Header-only; a test that includes it links the credentials library.

#include "Platform/Credentials/KeychainCredentialStore.h"
#include "Platform/Credentials/KeychainError.h"

namespace Corvane::Testing {

class LockedKeychain final : public KeychainCredentialStore
{
public:
    QCoro::Task<void> write(QString, CredentialKey) override
    {
        throw KeychainError::osStatus(-128);
        co_return;
    }
    QCoro::Task<std::optional<QString>> retrieve(CredentialKey) override
    {
        throw KeychainError::osStatus(-128);
        co_return std::nullopt;
    }
    QCoro::Task<void> remove(CredentialKey) override
    {
        throw KeychainError::osStatus(-128);
        co_return;
    }
    QCoro::Task<QList<CredentialKey>> keys() override
    {
        throw KeychainError::osStatus(-128);
        co_return {};
    }
};

} // namespace Corvane::Testing
