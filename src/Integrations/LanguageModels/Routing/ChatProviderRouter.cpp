/*
 * Picks a chat provider by trying candidates in order and stopping at the first non-null one.
 * chooseConfig() walks the stored configurations and hands them to makeCloudProvider(), where null
 * means "try the next"; provider() adds the on-device and last-resort steps after it. The two
 * entry points that take an id fetch the record first and then go through chooseConfig(), so the
 * answering provider and the reported configuration follow the same rules. A record that fails to
 * load is logged and counts as absent.
 */
#include "Integrations/LanguageModels/Routing/ChatProviderRouter.h"

#include "Integrations/LanguageModels/ConfigStore/ProviderConfigStore.h"
#include "Integrations/LanguageModels/LanguageModelsSettings.h"
#include "Integrations/LanguageModels/Providers/CloudLLMChatProvider.h"
#include "Integrations/LanguageModels/Routing/ProviderConfigResolution.h"
#include "Integrations/LanguageModels/Routing/UnavailableChatProvider.h"
#include "Platform/TextFormat.h"
#include "Platform/UserDefaults.h"

namespace Corvane {

// The three references are kept as references, so their objects must outlive the router. The
// on-device provider must not be null, because provider() calls it unchecked; the last resort may
// be null. One session, passed in or made here, serves every cloud provider the router creates.
ChatProviderRouter::ChatProviderRouter(KeychainCredentialStore &keychain, ProviderConfigStore &configStore,
                                       UserDefaults &defaults, std::shared_ptr<ChatProvider> onDeviceProvider,
                                       std::shared_ptr<ChatProvider> lastResort, std::shared_ptr<HttpSession> session)
    : m_keychain(keychain)
    , m_configStore(configStore)
    , m_defaults(defaults)
    , m_onDevice(std::move(onDeviceProvider))
    , m_lastResort(std::move(lastResort))
    , m_session(session ? std::move(session) : CloudLLMChatProvider::makeSession())
    , m_logger(Logger::make(QStringLiteral("ChatProviderRouter")))
{
}

QCoro::Task<std::shared_ptr<ChatProvider>> ChatProviderRouter::makeCloudProvider(std::shared_ptr<ProviderConfig> config)
{
    if (!config->isEnabled()) {
        m_logger.debug(u"Skipping disabled config %1", pub(uuidText(config->id())));
        co_return std::shared_ptr<ChatProvider>();
    }
    auto reading = ProviderConfigResolution::readKey(m_keychain, config->id(), m_logger);
    const std::optional<QString> key = co_await std::move(reading);
    const std::optional<ProviderKind> kind = config->kind();
    // An unknown kind leaves this false, which does no harm: cloudConfig() returns nothing for it
    // and the method ends before the flag is read.
    const bool needsKey = kind && *kind != ProviderKind::ollama && *kind != ProviderKind::lmStudio;
    // An unreadable key stands in as empty text here, so a configuration that is unusable for
    // other reasons still yields null and lets the next candidate try. Only one that is otherwise
    // usable reaches the unreadable-key answer below.
    const std::optional<CloudProviderConfig> description = ProviderConfigResolution::cloudConfig(
        *config, key.value_or(QString()));
    if (!description)
        co_return std::shared_ptr<ChatProvider>();
    if (!description->chatEndpointURL) {
        m_logger.debug(u"Provider config for kind %1 has no chat endpoint; skipping.", pub(config->kindRaw()));
        co_return std::shared_ptr<ChatProvider>();
    }
    // Returning a provider rather than null ends the search in chooseConfig(), so the default
    // configuration does not silently take over. A key that was read but is empty does not come
    // here; it goes on as an empty key.
    if (!key && needsKey)
        co_return std::shared_ptr<ChatProvider>(std::make_shared<UnavailableChatProvider>(
            config->displayName(), QStringLiteral("credential store unavailable: the API key could not be read")));
    co_return std::shared_ptr<ChatProvider>(std::make_shared<CloudLLMChatProvider>(*description, m_session));
}

QCoro::Task<std::shared_ptr<ProviderConfig>> ChatProviderRouter::fetchConfig(QUuid id, const char *role)
{
    QString failure;
    try {
        auto fetching = m_configStore.fetch(id);
        std::shared_ptr<ProviderConfig> config = co_await std::move(fetching);
        co_return config;
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    // Null is also what callers act on when there is no record, so after this line a failed fetch
    // simply moves the choice to the next candidate.
    m_logger.error(u"configStore.config threw for %1 %2: %3. Falling through.", pub(QString::fromLatin1(role)),
                   pub(uuidText(id)), pub(failure));
    co_return std::shared_ptr<ProviderConfig>();
}

QCoro::Task<ChatProviderRouter::Choice> ChatProviderRouter::chooseConfig(std::shared_ptr<ProviderConfig> override)
{
    // The override is copied into the call and moved only on success, because the Choice must
    // carry the configuration together with its provider.
    if (override) {
        auto making = makeCloudProvider(override);
        std::shared_ptr<ChatProvider> chosen = co_await std::move(making);
        if (chosen)
            co_return Choice{std::move(override), std::move(chosen)};
    }
    // An empty or malformed setting parses to a null UUID, which skips this step without a fetch
    // or a log line.
    const QUuid defaultID(m_defaults.value(LanguageModelsSettings::defaultChatProviderConfigID).trimmed());
    if (!defaultID.isNull()) {
        auto fetching = fetchConfig(defaultID, "default");
        std::shared_ptr<ProviderConfig> config = co_await std::move(fetching);
        if (config) {
            auto making = makeCloudProvider(config);
            std::shared_ptr<ChatProvider> chosen = co_await std::move(making);
            if (chosen)
                co_return Choice{std::move(config), std::move(chosen)};
        }
    }
    co_return Choice{};
}

QCoro::Task<std::shared_ptr<ChatProvider>> ChatProviderRouter::provider(std::shared_ptr<ProviderConfig> override)
{
    auto choosing = chooseConfig(std::move(override));
    Choice choice = co_await std::move(choosing);
    if (choice.provider)
        co_return choice.provider;
    // The local copy keeps the provider alive while its availability is awaited.
    const std::shared_ptr<ChatProvider> onDevice = m_onDevice;
    auto asking = onDevice->isAvailable();
    const bool available = co_await std::move(asking);
    // The last resort is used only when the on-device provider is unavailable and a last resort
    // exists.
    if (available || !m_lastResort)
        co_return onDevice;
    std::shared_ptr<ChatProvider> lastResort = m_lastResort;
    co_return lastResort;
}

QCoro::Task<std::shared_ptr<ChatProvider>> ChatProviderRouter::resolveProvider(std::optional<QUuid> overrideConfigId)
{
    std::shared_ptr<ProviderConfig> override;
    if (overrideConfigId) {
        auto fetching = fetchConfig(*overrideConfigId, "override");
        override = co_await std::move(fetching);
    }
    auto choosing = provider(override);
    std::shared_ptr<ChatProvider> chosen = co_await std::move(choosing);
    co_return chosen;
}

// Runs the same choice as a real request, key read included, and drops the provider. Null means
// that no stored configuration answers and provider() would go on to the on-device step. A
// configuration whose key cannot be read is still reported, since its failing provider counts as
// chosen.
QCoro::Task<std::shared_ptr<ProviderConfig>> ChatProviderRouter::answeringConfig(std::optional<QUuid> overrideConfigId)
{
    std::shared_ptr<ProviderConfig> override;
    if (overrideConfigId) {
        auto fetching = fetchConfig(*overrideConfigId, "override");
        override = co_await std::move(fetching);
    }
    auto choosing = chooseConfig(std::move(override));
    Choice choice = co_await std::move(choosing);
    co_return choice.config;
}

} // namespace Corvane
