/*
 * Answers a chat request with a stream that is complete before streamChat returns, ignoring the
 * history, prompt and message.
 */
#include "Integrations/LanguageModels/Routing/UnavailableChatProvider.h"

namespace Corvane {

UnavailableChatProvider::UnavailableChatProvider(QString displayName, QString reason)
    : m_displayName(std::move(displayName))
    , m_reason(std::move(reason))
{
}

QCoro::Task<bool> UnavailableChatProvider::isAvailable()
{
    co_return false;
}

ChatEventStream UnavailableChatProvider::streamChat(QList<ChatTurn>, std::optional<QString>, QString)
{
    // Started precedes Failed, and finish comes last so that a reader's loop ends.
    ChatEventStream events;
    events.send(ChatEvent::Started{});
    events.send(ChatEvent::Failed{ChatError::providerFailed(m_reason)});
    events.finish();
    return events;
}

} // namespace Corvane
