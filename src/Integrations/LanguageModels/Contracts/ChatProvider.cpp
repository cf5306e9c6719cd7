/*
 * Reduces a provider's event stream to one text by pulling events in a loop until one of them, or
 * the end of the stream, settles the result. Started matches no branch and is skipped.
 */
#include "Integrations/LanguageModels/Contracts/ChatProvider.h"

namespace Corvane {

QCoro::Task<QString> ChatProvider::chat(QList<ChatTurn> history, std::optional<QString> systemPrompt,
                                        QString userMessage, CancellationToken token)
{
    ChatEventStream stream = streamChat(std::move(history), std::move(systemPrompt), std::move(userMessage));
    QString collected;
    while (true) {
        auto next = stream.next(token);
        std::optional<ChatStreamEvent> event = co_await std::move(next);
        // Checked before the event is looked at, so a cancelled read throws instead of returning
        // partial text as a finished reply.
        token.throwIfCancelled();
        if (!event)
            co_return collected;
        if (auto *delta = std::get_if<ChatEvent::Delta>(&*event)) {
            collected += delta->text;
        } else if (auto *completed = std::get_if<ChatEvent::Completed>(&*event)) {
            co_return completed->message;
        } else if (auto *failed = std::get_if<ChatEvent::Failed>(&*event)) {
            throw failed->error;
        }
    }
}

} // namespace Corvane
