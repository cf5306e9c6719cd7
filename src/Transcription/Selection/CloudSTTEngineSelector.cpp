/*
 * Reads one stored credential for the chosen provider and builds a cloud engine from it, or
 * returns a null pointer. For hosted services the stored value is just tested for presence, and
 * the adapter comes from makeAdapter(). For the custom server it is the address from which the
 * adapter is built. Each way out writes a log line telling why an engine was or was not made.
 */
#include "Transcription/Selection/CloudSTTEngineSelector.h"

#include "Platform/Credentials/KeychainCredentialStore.h"
#include "Platform/Logging/Logger.h"
#include "Transcription/Cloud/CloudSTTEngine.h"
#include "Transcription/Cloud/CustomWhisperServerAdapter.h"

namespace Corvane {

namespace {

const Logger &cloudSTTEngineSelectorLog()
{
    static const Logger logger = Logger::make(QStringLiteral("CloudSTTEngineSelector"));
    return logger;
}

} // namespace

QCoro::Task<std::unique_ptr<TranscriptionEngine>> CloudSTTEngineSelector::selectEngine(
    CloudSTTProvider provider, std::shared_ptr<KeychainCredentialStore> credentialStore,
    std::shared_ptr<HttpSession> session)
{
    const QString name = rawValue(provider);
    std::optional<QString> stored;
    try {
        // For the custom server, credentialKey() names the address entry, so this one read serves
        // both branches.
        auto read = credentialStore->retrieve(credentialKey(provider));
        stored = co_await std::move(read);
    } catch (const std::exception &error) {
        if (provider == CloudSTTProvider::customServer)
            cloudSTTEngineSelectorLog().error(u"Custom Server URL fetch failed: %1",
                                              pub(QString::fromUtf8(error.what())));
        else
            cloudSTTEngineSelectorLog().error(u"Credential fetch failed for %1: %2", pub(name),
                                              pub(QString::fromUtf8(error.what())));
        co_return std::unique_ptr<TranscriptionEngine>();
    }

    if (provider != CloudSTTProvider::customServer) {
        if (!stored || stored->isEmpty()) {
            cloudSTTEngineSelectorLog().info(u"No credential for %1 — selector returns no engine.", pub(name));
            co_return std::unique_ptr<TranscriptionEngine>();
        }
        cloudSTTEngineSelectorLog().info(u"Selecting CloudSTTEngine for %1.", pub(name));
        co_return std::make_unique<CloudSTTEngine>(makeAdapter(provider), credentialKey(provider),
                                                   std::move(credentialStore), std::move(session));
    }

    std::optional<CustomWhisperServerAdapter> adapter;
    // A missing, empty or rejected address leaves `adapter` unset, so the single test below covers
    // them all.
    if (stored && !stored->isEmpty())
        adapter = CustomWhisperServerAdapter::fromBaseURLString(*stored);
    if (!adapter) {
        cloudSTTEngineSelectorLog().info(u"No Custom Server URL configured — selector returns no engine.");
        co_return std::unique_ptr<TranscriptionEngine>();
    }
    // Logged before the adapter is moved into the engine, and marked private because the user
    // chose the address, unlike the provider names above.
    cloudSTTEngineSelectorLog().info(u"Selecting CloudSTTEngine for custom-server (%1).",
                                     priv(adapter->endpointURL().toString()));
    // The engine gets the entry for the optional API key, not the address entry read above.
    co_return std::make_unique<CloudSTTEngine>(std::make_shared<const CustomWhisperServerAdapter>(std::move(*adapter)),
                                               CredentialKey::cloudSTTCustomServer, std::move(credentialStore),
                                               std::move(session));
}

} // namespace Corvane
