#pragma once

// A keychain over another one whose writes wait at a gate while `hold` is
// set: a test holds a save mid-way (to close a view model under it, or to
// press Save twice) and opens the gate when it is ready.

#include "Platform/Credentials/KeychainCredentialStore.h"
#include "support/Gate.h"

namespace Corvane::Testing {

class HeldKeychain final : public KeychainCredentialStore
{
public:
    explicit HeldKeychain(KeychainCredentialStore &inner)
        : m_inner(inner)
    {
    }

    QCoro::Task<void> write(QString value, CredentialKey key) override
    {
        if (hold)
            co_await gate.wait();
        co_await m_inner.write(std::move(value), std::move(key));
    }
    QCoro::Task<std::optional<QString>> retrieve(CredentialKey key) override
    {
        co_return co_await m_inner.retrieve(std::move(key));
    }
    QCoro::Task<void> remove(CredentialKey key) override { co_await m_inner.remove(std::move(key)); }
    QCoro::Task<QList<CredentialKey>> keys() override { co_return co_await m_inner.keys(); }

    bool hold = false;
    Gate gate;

private:
    KeychainCredentialStore &m_inner;
};

} // namespace Corvane::Testing
