#pragma once

#include "Platform/Credentials/CredentialKey.h"
#include "Platform/SettingKey.h"

#include <QCoroTask>
#include <QString>

#include <array>

namespace Corvane {

class KeychainCredentialStore;
class UserDefaults;

// Moves cloud speech API keys that older versions kept in the settings file
// into the keychain. It keeps no marker: a legacy key is removed only once the
// keychain holds its value, so whatever is left over is retried at the next
// launch. Runs on the main thread at every start-up.
class CloudSTTKeychainMigration
{
public:
    struct Entry
    {
        const SettingKey<QString> &legacyKey;
        const CredentialKey &credentialKey;
    };

    // Processed in this order; the custom server's address has no legacy key.
    static const std::array<Entry, 5> &table();

    explicit CloudSTTKeychainMigration(UserDefaults &defaults);

    // One pair at a time: write awaited, then the legacy key removed. A failed
    // write is logged and leaves its legacy key in place. Never throws.
    QCoro::Task<void> run(KeychainCredentialStore &store);

private:
    UserDefaults &m_defaults;
};

} // namespace Corvane
