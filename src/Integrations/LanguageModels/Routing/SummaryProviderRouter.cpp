/*
 * Chooses the summary provider for one request from up to three candidates: an explicit override,
 * the configuration recorded on the transcript, and the default given at construction. The first
 * two go through makeCloudProvider(), which reads the key and returns null when the configuration
 * cannot be used, and null moves the choice on. Providers are built per request, while the HTTP
 * session is shared between them.
 */
#include "Integrations/LanguageModels/Routing/SummaryProviderRouter.h"

#include "Integrations/LanguageModels/ConfigStore/ProviderConfigStore.h"
#include "Integrations/LanguageModels/Providers/CloudLLMSummaryProvider.h"
#include "Integrations/LanguageModels/Routing/ProviderConfigResolution.h"
#include "Integrations/LanguageModels/Routing/UnavailableSummaryProvider.h"
#include "Platform/TextFormat.h"

namespace Corvane {

// Keychain and configuration store are held by reference and must outlive the router. A null
// session is replaced by one with the summary provider's own time limits.
SummaryProviderRouter::SummaryProviderRouter(KeychainCredentialStore &keychain, ProviderConfigStore &configStore,
                                             std::shared_ptr<SummaryProvider> defaultProvider,
                                             std::shared_ptr<HttpSession> session)
    : m_keychain(keychain)
    , m_configStore(configStore)
    , m_default(std::move(defaultProvider))
    , m_session(session ? std::move(session) : CloudLLMSummaryProvider::makeSession())
    , m_logger(Logger::make(QStringLiteral("SummaryProviderRouter")))
{
}

QCoro::Task<std::shared_ptr<SummaryProvider>> SummaryProviderRouter::makeCloudProvider(
    std::shared_ptr<ProviderConfig> config)
{
    // Checked first, so a disabled configuration costs no keychain read.
    if (!config->isEnabled()) {
        m_logger.debug(u"Skipping disabled config %1", pub(uuidText(config->id())));
        co_return std::shared_ptr<SummaryProvider>();
    }
    auto reading = ProviderConfigResolution::readKey(m_keychain, config->id(), m_logger);
    const std::optional<QString> key = co_await std::move(reading);
    const std::optional<ProviderKind> kind = config->kind();
    const bool needsKey = kind && *kind != ProviderKind::ollama && *kind != ProviderKind::lmStudio;
    // The description is built even when the key could not be read, with empty text in its place.
    // A record that is unusable anyway therefore falls through to the next candidate instead of
    // reporting a key problem.
    const std::optional<CloudProviderConfig> description = ProviderConfigResolution::cloudConfig(
        *config, key.value_or(QString()));
    if (!description) {
        m_logger.debug(u"Provider config for kind %1 cannot serve summaries; using the default provider.",
                       pub(config->kindRaw()));
        co_return std::shared_ptr<SummaryProvider>();
    }
    // This non-null provider stops the search, so the user sees the key failure rather than a
    // summary from the default provider. The local kinds are exempt because their description
    // carries no key.
    if (!key && needsKey)
        co_return std::shared_ptr<SummaryProvider>(std::make_shared<UnavailableSummaryProvider>(
            config->displayName(), QStringLiteral("credential store unavailable: the API key could not be read")));
    co_return std::shared_ptr<SummaryProvider>(std::make_shared<CloudLLMSummaryProvider>(*description, m_session));
}

// The override wins over the transcript's configuration, which is not even fetched when the
// override yields a provider. A disabled or unusable override does not end the search.
QCoro::Task<std::shared_ptr<SummaryProvider>> SummaryProviderRouter::provider(std::optional<QUuid> transcriptConfigID,
                                                                              std::shared_ptr<ProviderConfig> override)
{
    if (override) {
        auto making = makeCloudProvider(override);
        std::shared_ptr<SummaryProvider> chosen = co_await std::move(making);
        if (chosen)
            co_return chosen;
    }
    // A fetch that throws leaves config null, so after the log line it takes the same way as a
    // record that was not found.
    if (transcriptConfigID) {
        std::shared_ptr<ProviderConfig> config;
        QString failure;
        try {
            auto fetching = m_configStore.fetch(*transcriptConfigID);
            config = co_await std::move(fetching);
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
        if (!failure.isEmpty())
            m_logger.error(u"configStore.config threw for override %1: %2. Falling through to the default provider.",
                           pub(uuidText(*transcriptConfigID)), pub(failure));
        if (config) {
            auto making = makeCloudProvider(config);
            std::shared_ptr<SummaryProvider> chosen = co_await std::move(making);
            if (chosen)
                co_return chosen;
        }
    }
    // The default is returned without asking whether it is available, so an unavailable one shows
    // itself only when it is used.
    std::shared_ptr<SummaryProvider> fallback = m_default;
    co_return fallback;
}

} // namespace Corvane
