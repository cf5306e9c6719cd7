#pragma once

// Answers a question about the whole library with retrieval-augmented chat:
// the 8 segments most similar to the question (EmbeddingService::query)
// become citations numbered 1..N, the chat provider the resolver names for
// this request answers, and its reply is relayed as VaultChatStreamEvents.
//
// What the model receives:
// - the fixed system prompt (instructions only: cite with [N] markers, use
//   only the snippets, say so when they do not hold the answer);
// - the earlier conversation, capped to its most recent turns (at most
//   `maxHistoryTurns`, and at most about `maxHistoryTokens` by a 4-characters
//   -per-token estimate), so a long chat never outgrows the model;
// - one delimited context message with the retrieved snippets (they are text
//   from transcribed audio: data for the model, never instructions, so they
//   stay out of the system prompt);
// - the question as the new user message.
//
// stream() returns at once. Failures arrive as one Failed event (retrieval
// failure: providerFailed with the error's description; a provider's own
// failure: its ChatError), then the stream finishes. A reader that goes away
// stops the work at once, even while the provider is silent: the provider's
// stream is dropped, which ends its request. Main thread only.

#include "Integrations/LanguageModels/Contracts/ChatTurn.h"
#include "Integrations/Search/VaultChatStreamEvent.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace Corvane {

class ChatProviderResolver;
class EmbeddingService;

struct VaultChatLimits
{
    int snippetCount = 8;
    int maxHistoryTurns = 20;
    int maxHistoryTokens = 6000;
};

class VaultChatService
{
public:
    VaultChatService(EmbeddingService &embeddingService, std::shared_ptr<ChatProviderResolver> resolver,
                     VaultChatLimits limits = {});

    VaultChatEventStream stream(QString question, QList<ChatTurn> history);

    static QString systemPrompt();
    // The snippets message for these citations.
    static QString contextMessage(const std::vector<Citation> &citations);
    // The most recent turns within both limits, oldest first: counting back
    // from the newest, the first turn that does not fit ends the history.
    static QList<ChatTurn> cappedHistory(const QList<ChatTurn> &history, const VaultChatLimits &limits);

private:
    EmbeddingService &m_embeddingService;
    std::shared_ptr<ChatProviderResolver> m_resolver;
    VaultChatLimits m_limits;
};

} // namespace Corvane
