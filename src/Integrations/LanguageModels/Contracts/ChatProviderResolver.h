#pragma once

// Who answers a chat is decided afresh for every request: a configuration the
// caller names first, then the user's default chat configuration, then the
// on-device model, and a last-resort provider at the end. Callers hold a
// ChatProviderResolver and ask it before each reply, so an edited
// configuration, a new default or a changed key takes effect on the next
// request. resolveProvider() never fails and always returns a provider.
// answeringConfig() names the stored configuration that would answer the next
// request (what a price is read from); none when the answer comes from a
// provider without a configuration (the on-device model).

#include "Integrations/LanguageModels/Contracts/ChatProvider.h"

#include <QUuid>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace Corvane {

class ProviderConfig;

class ChatProviderResolver
{
public:
    virtual ~ChatProviderResolver() = default;

    // The provider for the next reply; `overrideConfigId` names a stored
    // provider configuration to try first (std::nullopt: none).
    virtual QCoro::Task<std::shared_ptr<ChatProvider>> resolveProvider(std::optional<QUuid> overrideConfigId) = 0;
    virtual QCoro::Task<std::shared_ptr<ProviderConfig>> answeringConfig(std::optional<QUuid> overrideConfigId) = 0;
};

// Always the same provider: for tests, and for a container with one provider.
class FixedChatProviderResolver final : public ChatProviderResolver
{
public:
    explicit FixedChatProviderResolver(std::shared_ptr<ChatProvider> provider)
        : m_provider(std::move(provider))
    {
    }

    QCoro::Task<std::shared_ptr<ChatProvider>> resolveProvider(std::optional<QUuid>) override
    {
        // A copy: `co_return m_provider;` would move the member out.
        std::shared_ptr<ChatProvider> provider = m_provider;
        co_return provider;
    }

    QCoro::Task<std::shared_ptr<ProviderConfig>> answeringConfig(std::optional<QUuid>) override
    {
        co_return std::shared_ptr<ProviderConfig>();
    }

private:
    std::shared_ptr<ChatProvider> m_provider;
};

} // namespace Corvane
