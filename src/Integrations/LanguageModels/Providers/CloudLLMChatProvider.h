#pragma once

// The chat provider over one configured HTTP endpoint (a cloud vendor or a
// local language-model server). Vendor-neutral: the configuration builds the
// chat body and decodes the reply; this provider sends the request, checks
// the HTTP status (logging the failing rows, never a key), reads a streamed
// reply line by line through the configuration's decoder, or a whole reply
// through its fallback reader, and turns every failure into one Failed event.
// No request is retried; no conversation state is kept between calls.
//
// Each streamChat() runs in its own task with its own copy of the
// configuration and the shared session: any number may run at once, the
// provider may go away meanwhile, and a reader that stops reading cancels the
// task (its last event is then dropped).

#include "Integrations/LanguageModels/Config/CloudProviderConfig.h"
#include "Integrations/LanguageModels/Contracts/ChatProvider.h"

#include <memory>

namespace Corvane {

class HttpSession;

class CloudLLMChatProvider : public ChatProvider
{
public:
    // A session of its own: 60 s between bytes, 600 s for a whole exchange.
    explicit CloudLLMChatProvider(CloudProviderConfig config);
    CloudLLMChatProvider(CloudProviderConfig config, std::shared_ptr<HttpSession> session);
    ~CloudLLMChatProvider() override;

    static std::shared_ptr<HttpSession> makeSession();

    const CloudProviderConfig &config() const { return m_config; }

    QString displayName() const override;
    // True exactly when the configuration has a chat endpoint.
    QCoro::Task<bool> isAvailable() override;
    ChatEventStream streamChat(QList<ChatTurn> history, std::optional<QString> systemPrompt,
                               QString userMessage) override;

private:
    CloudProviderConfig m_config;
    std::shared_ptr<HttpSession> m_session;
};

} // namespace Corvane
