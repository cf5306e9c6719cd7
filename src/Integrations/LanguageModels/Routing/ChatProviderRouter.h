#pragma once

// Chooses who answers a chat, afresh for every request (nothing is cached):
//  1. the configuration the caller names, when it can serve chat;
//  2. the user's default chat configuration (setting
//     "ai.chat.defaultProviderConfigID", a UUID text), when it can;
//  3. the on-device provider (here: the local model server) when it is
//     available;
//  4. the last-resort provider when the container has one (the demo
//     container's canned provider); the production container has none, and
//     then the on-device provider is returned all the same, so the reply
//     fails with the reason it is unavailable instead of canned text.
// A configuration serves chat when it is enabled and its kind and address
// make a request description (ProviderConfigResolution); its key is read from
// the keychain each time. A key that cannot be read makes that configuration
// answer with a failure that says so, never a request without its key.
//
// Main thread. Never fails; always returns a provider.

#include "Integrations/LanguageModels/Contracts/ChatProviderResolver.h"
#include "Models/ProviderConfig.h"
#include "Platform/Logging/Logger.h"

#include <memory>

namespace Corvane {

class HttpSession;
class KeychainCredentialStore;
class ProviderConfigStore;
class UserDefaults;

class ChatProviderRouter final : public ChatProviderResolver
{
public:
    ChatProviderRouter(KeychainCredentialStore &keychain, ProviderConfigStore &configStore, UserDefaults &defaults,
                       std::shared_ptr<ChatProvider> onDeviceProvider, std::shared_ptr<ChatProvider> lastResort,
                       std::shared_ptr<HttpSession> session);

    QCoro::Task<std::shared_ptr<ChatProvider>> resolveProvider(std::optional<QUuid> overrideConfigId) override;
    QCoro::Task<std::shared_ptr<ProviderConfig>> answeringConfig(std::optional<QUuid> overrideConfigId) override;
    QCoro::Task<std::shared_ptr<ChatProvider>> provider(std::shared_ptr<ProviderConfig> override);
    // A new HTTP chat provider for the configuration, or null when it cannot serve chat.
    QCoro::Task<std::shared_ptr<ChatProvider>> makeCloudProvider(std::shared_ptr<ProviderConfig> config);

    const std::shared_ptr<ChatProvider> &onDeviceProvider() const { return m_onDevice; }
    const std::shared_ptr<ChatProvider> &lastResort() const { return m_lastResort; }

private:
    // The first configuration that can answer (the override, then the
    // default) with its provider; both null when neither can.
    struct Choice
    {
        std::shared_ptr<ProviderConfig> config;
        std::shared_ptr<ChatProvider> provider;
    };
    QCoro::Task<Choice> chooseConfig(std::shared_ptr<ProviderConfig> override);
    QCoro::Task<std::shared_ptr<ProviderConfig>> fetchConfig(QUuid id, const char *role);

    KeychainCredentialStore &m_keychain;
    ProviderConfigStore &m_configStore;
    UserDefaults &m_defaults;
    std::shared_ptr<ChatProvider> m_onDevice;
    std::shared_ptr<ChatProvider> m_lastResort;
    std::shared_ptr<HttpSession> m_session;
    Logger m_logger;
};

} // namespace Corvane
