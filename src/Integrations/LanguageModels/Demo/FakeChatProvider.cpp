/*
 * Streams a canned chat reply through a channel. streamChat() computes the pieces up front,
 * launches reply() and hands the channel back while the coroutine goes on feeding it. Both sides
 * share one cancellation source, which is how a departing reader reaches the waiting coroutine.
 */
#include "Integrations/LanguageModels/Demo/FakeChatProvider.h"

#include "Integrations/LanguageModels/Contracts/CancelOnReaderGone.h"
#include "Platform/CancellableSleep.h"
#include "Platform/Text/UnicodeText.h"

namespace Corvane {

namespace {

// Takes everything by value because it outlives the streamChat() call that starts it; the shared
// pointer keeps the cancellation source alive until the last event.
QCoro::Task<void> reply(QStringList pieces, std::chrono::milliseconds delay, ChatEventStream events,
                        std::shared_ptr<CancellationSource> cancellation)
{
    const CancellationToken token = cancellation->token();
    events.send(ChatEvent::Started{});
    QString sent;
    for (const QString &piece : pieces) {
        bool cancelled = token.isCancelled();
        if (!cancelled) {
            try {
                auto sleeping = cancellableSleep(delay, token);
                co_await std::move(sleeping);
            } catch (const CancelledError &) {
                cancelled = true;
            }
        }
        // Both routes meet here: a cancellation seen before the wait and one that interrupts it.
        // After the last piece there is no further check, so a later cancellation still ends in
        // Completed.
        if (cancelled) {
            events.send(ChatEvent::Failed{ChatError::streamCancelled()});
            events.finish();
            co_return;
        }
        // Collects the pieces so that Completed carries exactly the text of the deltas joined.
        sent += piece;
        events.send(ChatEvent::Delta{piece});
    }
    events.send(ChatEvent::Completed{sent});
    events.finish();
}

} // namespace

FakeChatProvider::FakeChatProvider(QString displayName, std::chrono::milliseconds deltaDelay)
    : m_displayName(std::move(displayName))
    , m_deltaDelay(deltaDelay)
{
}

QCoro::Task<bool> FakeChatProvider::isAvailable()
{
    co_return true;
}

QStringList FakeChatProvider::replyPieces(const QList<ChatTurn> &history, const std::optional<QString> &systemPrompt,
                                          const QString &userMessage)
{
    // Trimmed before cutting, so leading blanks do not use up the 40.
    const QString quoted = UnicodeText::prefix(userMessage.trimmed(), 40);
    const qsizetype turns = history.size();
    // An absent and an empty prompt read the same, but a prompt of blanks counts as context
    // because it is not trimmed.
    const QString note = systemPrompt && !systemPrompt->isEmpty()
        ? QStringLiteral("with %1 chars of system context").arg(UnicodeText::graphemeCount(*systemPrompt))
        : QStringLiteral("with no system prompt");
    return {
        QStringLiteral("[Demo] Chat reply to \"") + quoted + QStringLiteral("\": "),
        QStringLiteral("Based on the transcript (%1 prior turn%2, %3), ")
            .arg(turns)
            .arg(turns == 1 ? QString() : QStringLiteral("s"), note),
        QStringLiteral("here is a deterministic fake response that survives across launches because the F5 schema "
                       "is real."),
    };
}

ChatEventStream FakeChatProvider::streamChat(QList<ChatTurn> history, std::optional<QString> systemPrompt,
                                             QString userMessage)
{
    ChatEventStream events;
    auto cancellation = cancelOnReaderGone(events);
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle, so Started is already sent when this call returns.
    reply(replyPieces(history, systemPrompt, userMessage), m_deltaDelay, events, cancellation);
    return events;
}

} // namespace Corvane
