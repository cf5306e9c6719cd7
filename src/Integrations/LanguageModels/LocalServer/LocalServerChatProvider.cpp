/*
 * Answers a chat through the local server by checking that it is available, building an HTTP chat
 * provider from the current settings and relaying that provider's events. streamChat() returns its
 * stream at once while replyWith() fills it in the background. The stream opens with one Started,
 * and every way out of replyWith() that the code handles finishes the stream, with a Failed event
 * first if the reply did not reach its own end.
 */
#include "Integrations/LanguageModels/LocalServer/LocalServerChatProvider.h"

#include "Integrations/LanguageModels/Config/CloudProviderConfigError.h"
#include "Integrations/LanguageModels/Contracts/CancelOnReaderGone.h"
#include "Integrations/LanguageModels/LocalServer/LocalModelServer.h"
#include "Integrations/LanguageModels/Prompts/ChatPrompts.h"
#include "Integrations/LanguageModels/Providers/CloudLLMChatProvider.h"

namespace Corvane {

namespace {

// Takes its arguments by value and shares the server, session and cancellation, because it
// outlives the streamChat() call and possibly the chat provider object too.
QCoro::Task<void> replyWith(std::shared_ptr<LocalModelServer> server, std::shared_ptr<HttpSession> session,
                            QList<ChatTurn> history, std::optional<QString> systemPrompt, QString userMessage,
                            ChatEventStream events, std::shared_ptr<CancellationSource> cancellation)
{
    const CancellationToken token = cancellation->token();
    events.send(ChatEvent::Started{});
    auto asking = server->availability();
    const LocalServerAvailability availability = co_await std::move(asking);
    // availability() takes no token, so a cancel during the check is noticed only here, before a
    // model request is made.
    if (token.isCancelled()) {
        events.send(ChatEvent::Failed{ChatError::streamCancelled()});
        events.finish();
        co_return;
    }
    if (!availability.available) {
        events.send(ChatEvent::Failed{
            ChatError::providerFailed(QStringLiteral("Local model unavailable: ") + availability.reason)});
        events.finish();
        co_return;
    }
    // Declared outside the try block so that the provider lives on in this coroutine while its
    // stream is read below.
    std::optional<CloudLLMChatProvider> provider;
    try {
        // providerConfig() reads the address again, so it can throw even though availability() has
        // just accepted one.
        provider.emplace(server->providerConfig(LocalServerChatProvider::name), session);
    } catch (const CloudProviderConfigError &) {
        events.send(ChatEvent::Failed{ChatError::providerFailed(
            QStringLiteral("Local model unavailable: the server address is not a valid URL."))});
        events.finish();
        co_return;
    }
    // Relays the HTTP provider's events; its own Started is already sent. A
    // reply never goes out without instructions: none given, the default ones.
    ChatEventStream inner = provider->streamChat(std::move(history), ChatPrompts::systemPromptOrDefault(systemPrompt),
                                                 std::move(userMessage));
    // True once a Completed or Failed was relayed; it keeps the code below from adding a second
    // final event.
    bool ended = false;
    try {
        while (true) {
            auto pulling = inner.next(token);
            std::optional<ChatStreamEvent> event = co_await std::move(pulling);
            if (!event)
                break;
            if (std::holds_alternative<ChatEvent::Started>(*event))
                continue;
            // Looked at before the send below, which moves the event away.
            ended = ended || std::holds_alternative<ChatEvent::Completed>(*event)
                || std::holds_alternative<ChatEvent::Failed>(*event);
            events.send(std::move(*event));
        }
    } catch (const CancelledError &) {
        if (!ended)
            events.send(ChatEvent::Failed{ChatError::streamCancelled()});
        ended = true;
    }
    // Reached with ended still false when the inner stream closed without a final event. A
    // cancelled token is then reported as a cancel, anything else as a reply cut short, so the
    // reader is not left without an outcome.
    if (!ended && token.isCancelled())
        events.send(ChatEvent::Failed{ChatError::streamCancelled()});
    else if (!ended)
        events.send(ChatEvent::Failed{ChatError::providerFailed(QStringLiteral("reply ended early"))});
    events.finish();
}

} // namespace

LocalServerChatProvider::LocalServerChatProvider(std::shared_ptr<LocalModelServer> server,
                                                 std::shared_ptr<HttpSession> session)
    : m_server(std::move(server))
    , m_session(std::move(session))
{
}

QCoro::Task<bool> LocalServerChatProvider::isAvailable()
{
    auto asking = m_server->availability();
    const LocalServerAvailability availability = co_await std::move(asking);
    co_return availability.available;
}

ChatEventStream LocalServerChatProvider::streamChat(QList<ChatTurn> history, std::optional<QString> systemPrompt,
                                                    QString userMessage)
{
    ChatEventStream events;
    auto cancellation = cancelOnReaderGone(events);
    // The task is not kept; the coroutine runs on by itself. QCoro starts it at once, so Started
    // is already in the stream when the caller receives it.
    replyWith(m_server, m_session, std::move(history), std::move(systemPrompt), std::move(userMessage), events,
              cancellation);
    return events;
}

} // namespace Corvane
