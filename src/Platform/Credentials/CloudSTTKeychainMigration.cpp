/*
 * Walks a fixed table that pairs each old settings entry with its keychain key, and moves the
 * values one by one. For each pair the order is read, write to the keychain, then reset the
 * setting, so a value is in at least one of the two places throughout. One failure does not stop
 * the pairs after it.
 */
#include "Platform/Credentials/CloudSTTKeychainMigration.h"

#include "Platform/Credentials/CredentialsSettings.h"
#include "Platform/Credentials/KeychainCredentialStore.h"
#include "Platform/Logging/Logger.h"
#include "Platform/UserDefaults.h"

#include <exception>

namespace Corvane {

namespace {

const Logger &cloudSTTKeychainMigrationLog()
{
    static const Logger logger = Logger::make(QStringLiteral("CloudSTTKeychainMigration"));
    return logger;
}

// Rethrowing is how the text is got out of an exception pointer. The pointer must not be null;
// run() calls this only after a failure.
QString describe(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace

const std::array<CloudSTTKeychainMigration::Entry, 5> &CloudSTTKeychainMigration::table()
{
    // The entries hold references, which stay valid because the keys on both sides are static
    // objects.
    static const std::array<Entry, 5> entries = {{
        {CredentialsSettings::legacyOpenAIWhisperAPIKey, CredentialKey::cloudSTTOpenAI},
        {CredentialsSettings::legacyElevenLabsScribeAPIKey, CredentialKey::cloudSTTElevenLabs},
        {CredentialsSettings::legacyDeepgramNovaAPIKey, CredentialKey::cloudSTTDeepgram},
        {CredentialsSettings::legacyGroqAPIKey, CredentialKey::cloudSTTGroq},
        {CredentialsSettings::legacyCustomServerAPIKey, CredentialKey::cloudSTTCustomServer},
    }};
    return entries;
}

CloudSTTKeychainMigration::CloudSTTKeychainMigration(UserDefaults &defaults)
    : m_defaults(defaults)
{
}

// The settings, the store and this object must outlive the returned task, which uses them again
// after each wait.
QCoro::Task<void> CloudSTTKeychainMigration::run(KeychainCredentialStore &store)
{
    for (const Entry &entry : table()) {
        const QString &legacyKey = entry.legacyKey.name();
        // Absent, or not a text: nothing to move.
        const QString secret = m_defaults.value(entry.legacyKey);
        if (secret.isEmpty())
            continue; // an empty text is left in place: there is nothing worth keeping in the keychain

        std::exception_ptr failure;
        // Covers both the call and the wait, so an exception from either ends up in `failure`.
        try {
            auto write = store.write(secret, entry.credentialKey);
            co_await std::move(write);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            cloudSTTKeychainMigrationLog().error(u"Migration write failed for %1: %2. Will retry next launch.",
                                                 pub(legacyKey), pub(describe(failure)));
            continue;
        }
        // Reached only after a successful write. If the program ends just before this, the next
        // run writes the same value again, which merely replaces it.
        m_defaults.reset(entry.legacyKey);
        cloudSTTKeychainMigrationLog().info(u"Migrated %1 → keychain %2", pub(legacyKey),
                                            pub(entry.credentialKey.rawValue));
    }
}

} // namespace Corvane
