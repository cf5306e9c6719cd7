#pragma once

// One entry of the session's keyring (the Secret Service the program under
// test uses too) that a program test puts there, or lets the program save,
// and takes out again when it goes, whether the test passed, failed or was
// skipped: the next test starts without it.
//
//   SessionKeyringEntry token(CredentialKey::notionToken);
//   token.write(QStringLiteral("secret"));   // or the program saves it

#include "Platform/Credentials/RealKeychainCredentialStore.h"

#include "support/RunTask.h"

#include <gtest/gtest.h>

#include <exception>

namespace Corvane::Testing {

class SessionKeyringEntry
{
public:
    explicit SessionKeyringEntry(CredentialKey key)
        : m_key(std::move(key))
    {
    }
    ~SessionKeyringEntry()
    {
        try {
            runTask(m_keychain.remove(m_key));
        } catch (const std::exception &error) {
            ADD_FAILURE() << "the keyring kept " << m_key.rawValue.toStdString() << ": " << error.what();
        }
    }
    SessionKeyringEntry(const SessionKeyringEntry &) = delete;
    SessionKeyringEntry &operator=(const SessionKeyringEntry &) = delete;

    void write(const QString &value) { runTask(m_keychain.write(value, m_key)); }
    std::optional<QString> read() { return runTask(m_keychain.retrieve(m_key)); }

private:
    RealKeychainCredentialStore m_keychain;
    CredentialKey m_key;
};

} // namespace Corvane::Testing
