#pragma once

// Chat replies from the language model served on this machine
// (LocalModelServer), streamed as the server writes them. Each reply first
// asks the server whether the chosen model is there; when it is not, the
// stream carries Started and one Failed (providerFailed with the reason the
// screens show). It never answers with canned text. Every reply is its own
// request with only the turns the caller passes: no state between calls.
// A caller that gives no system prompt (or an empty one) gets the default
// research-assistant instructions.

#include "Integrations/LanguageModels/Contracts/ChatProvider.h"

#include <memory>

namespace Corvane {

class HttpSession;
class LocalModelServer;

class LocalServerChatProvider final : public ChatProvider
{
public:
    static inline const QString name = QStringLiteral("Local model server");

    LocalServerChatProvider(std::shared_ptr<LocalModelServer> server, std::shared_ptr<HttpSession> session);

    QString displayName() const override { return name; }
    // True when the server answers and has the chosen model.
    QCoro::Task<bool> isAvailable() override;
    ChatEventStream streamChat(QList<ChatTurn> history, std::optional<QString> systemPrompt,
                               QString userMessage) override;

private:
    std::shared_ptr<LocalModelServer> m_server;
    std::shared_ptr<HttpSession> m_session;
};

} // namespace Corvane
