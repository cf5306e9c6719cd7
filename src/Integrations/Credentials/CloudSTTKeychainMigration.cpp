/*
 * Moves API keys from the user settings into the keychain store. run walks a fixed table that
 * pairs a settings key with a credential key, awaits one write at a time and removes the setting
 * only after its write succeeded. A failed entry is logged and does not stop the others, and the
 * method can be run again because migrated settings are gone.
 */
#include "Integrations/Credentials/CloudSTTKeychainMigration.h"

#include "Integrations/Credentials/KeychainCredentialStore.h"
#include "Platform/Logging/Logger.h"
#include "Platform/UserDefaults.h"

#include <exception>

namespace Corvane {

namespace {

const Logger &log()
{
    static const Logger logger = Logger::make(QStringLiteral("CloudSTTKeychainMigration"));
    return logger;
}

// Rethrowing is the way to reach the message behind the pointer. The pointer must not be null.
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
    static const std::array<Entry, 5> entries = {{
        {QLatin1StringView("settings.cloudSTT.openAIWhisper.apiKey"), CredentialKey::cloudSTTOpenAI},
        {QLatin1StringView("settings.cloudSTT.elevenLabsScribe.apiKey"), CredentialKey::cloudSTTElevenLabs},
        {QLatin1StringView("settings.cloudSTT.deepgramNova.apiKey"), CredentialKey::cloudSTTDeepgram},
        {QLatin1StringView("settings.cloudSTT.groq.apiKey"), CredentialKey::cloudSTTGroq},
        {QLatin1StringView("settings.cloudSTT.customServer.apiKey"), CredentialKey::cloudSTTCustomServer},
    }};
    return entries;
}

CloudSTTKeychainMigration::CloudSTTKeychainMigration(UserDefaults &defaults)
    : m_defaults(defaults)
{
}

QCoro::Task<void> CloudSTTKeychainMigration::run(KeychainCredentialStore &store)
{
    for (const Entry &entry : table()) {
        const QString legacyKey(entry.legacyKey);
        const std::optional<QVariant> stored = m_defaults.value(legacyKey);
        // An absent setting is the normal state after a migration. A value of another type is
        // skipped and stays where it is.
        if (!stored || stored->typeId() != QMetaType::QString)
            continue;
        const QString secret = stored->toString();
        if (secret.isEmpty())
            continue; // left in place: there is nothing worth keeping in the keychain

        // Holds whatever the write throws, from the call or from the await, so that it ends as a
        // log line and the loop goes on.
        std::exception_ptr failure;
        try {
            auto write = store.write(secret, entry.credentialKey);
            co_await std::move(write);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            log().error(u"Migration write failed for %1: %2. Will retry next launch.", pub(legacyKey),
                        pub(describe(failure)));
            continue;
        }
        // Must come after the awaited write: the setting may be the only copy of the secret until
        // then.
        m_defaults.remove(legacyKey);
        log().info(u"Migrated %1 → keychain %2", pub(legacyKey), pub(entry.credentialKey.rawValue));
    }
}

} // namespace Corvane
