#pragma once

// The Ollama chat format at "/api/chat". Artefacts are one non-streamed
// request each in the server's JSON output mode ("format": "json"; the prompt
// describes the shape); chat is streamed as one JSON object per line. No key,
// no credential header. Pure functions.
//
// Artefact readers throw SummaryError::providerFailed with texts that begin
// "Ollama: "; the whole-reply chat reader throws ChatError::providerFailed.

#include "Integrations/LanguageModels/Contracts/ChatStreamDelta.h"
#include "Integrations/LanguageModels/Contracts/ChatTurn.h"
#include "Integrations/LanguageModels/Contracts/StructuredShape.h"
#include "Integrations/LanguageModels/Contracts/SummaryInput.h"
#include "Integrations/LanguageModels/Contracts/SummaryResult.h"
#include "Models/ActionItem.h"
#include "Models/Decision.h"
#include "Platform/ValueCoding.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace Corvane::OllamaShape {

QByteArray buildBody(const SummaryInput &input, const QString &promptTemplate, StructuredShape shape,
                     const QString &model);
// An artefact request of our own instructions and user message, in the
// server's JSON output mode, not streamed.
QByteArray buildArtifactBody(const QString &instructions, const QString &userMessage, const QString &model);
QByteArray buildChatBody(const QList<ChatTurn> &history, const std::optional<QString> &systemPrompt,
                         const QString &userMessage, const QString &model);

// The JSON object carried as text in "message"."content".
Json extractMessageJSON(const QByteArray &body);
SummaryResult parseSummary(const QByteArray &body);
QList<ActionItem> parseActionItems(const QByteArray &body);
QList<Decision> parseDecisions(const QByteArray &body);

// One line of a streamed chat: the message content, or nothing (blank lines,
// the final "done" line, empty content). A line with a non-empty "error"
// string throws ChatError, so a stream that fails midway fails.
std::optional<ChatStreamDelta> decodeChatStreamLine(const QString &line);
// A streamed body that gave no text: fine when a line holds a "message" or
// "done"; else throws ChatError with the body's "error" text ("Ollama: …") or
// "the answer is not a chat stream".
void checkEmptyChatStream(const QByteArray &body);
// The message content of a whole chat reply (may be empty).
QString parseChatFallbackResponse(const QByteArray &body);

} // namespace Corvane::OllamaShape
