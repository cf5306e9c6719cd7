#pragma once

// Chooses the provider that writes one transcript's summary, action items
// and decisions, afresh for every request: the configuration the caller
// names, then the configuration recorded on the transcript
// (summaryProviderConfigID), each when it is enabled and its kind and address
// make a request description; otherwise the container's summary provider (the
// local model server here, or the canned provider in the demo container). A
// configuration whose key cannot be read answers with a failure that says so.
//
// Main thread. Never fails; always returns a provider.

#include "Integrations/LanguageModels/Contracts/SummaryProvider.h"
#include "Models/ProviderConfig.h"
#include "Platform/Logging/Logger.h"

#include <memory>
#include <optional>

namespace Corvane {

class HttpSession;
class KeychainCredentialStore;
class ProviderConfigStore;

class SummaryProviderRouter
{
public:
    SummaryProviderRouter(KeychainCredentialStore &keychain, ProviderConfigStore &configStore,
                          std::shared_ptr<SummaryProvider> defaultProvider, std::shared_ptr<HttpSession> session);

    // `transcriptConfigID` is the transcript's summaryProviderConfigID.
    QCoro::Task<std::shared_ptr<SummaryProvider>> provider(std::optional<QUuid> transcriptConfigID,
                                                           std::shared_ptr<ProviderConfig> override = nullptr);
    QCoro::Task<std::shared_ptr<SummaryProvider>> makeCloudProvider(std::shared_ptr<ProviderConfig> config);

    const std::shared_ptr<SummaryProvider> &defaultProvider() const { return m_default; }

private:
    KeychainCredentialStore &m_keychain;
    ProviderConfigStore &m_configStore;
    std::shared_ptr<SummaryProvider> m_default;
    std::shared_ptr<HttpSession> m_session;
    Logger m_logger;
};

} // namespace Corvane
