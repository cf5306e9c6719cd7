#pragma once

// The one interface every chat with a language model goes through. A provider
// takes the earlier turns, an optional system prompt and the user's new
// message, and answers with a stream of ChatStreamEvent. streamChat() neither
// waits nor fails: all work and every failure happen inside the stream, and a
// failure arrives as one Failed event. Dropping the stream (its reader goes
// away) stops the provider's work. Consumers never know which provider they
// hold.

#include "Integrations/LanguageModels/Contracts/ChatStreamEvent.h"
#include "Integrations/LanguageModels/Contracts/ChatTurn.h"
#include "Platform/Cancellation.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace Corvane {

class ChatProvider
{
public:
    virtual ~ChatProvider() = default;

    // The name to show for this provider.
    virtual QString displayName() const = 0;
    // Whether the provider can take a chat request now; each provider decides.
    virtual QCoro::Task<bool> isAvailable() = 0;
    // The streamed reply; returns at once.
    virtual ChatEventStream streamChat(QList<ChatTurn> history, std::optional<QString> systemPrompt,
                                       QString userMessage) = 0;

    // The reply as one text, collected from streamChat(): deltas are appended,
    // Completed returns its own message (the collected text is dropped), Failed
    // throws its ChatError, and a stream that ends without either returns what
    // was collected. Cancelling `token` stops reading (the stream is dropped,
    // which stops the provider's work) and throws CancelledError.
    QCoro::Task<QString> chat(QList<ChatTurn> history, std::optional<QString> systemPrompt, QString userMessage,
                              CancellationToken token = {});
};

} // namespace Corvane
