#pragma once

// The Gemini generate-content format. Artefacts are one ":generateContent"
// request each, answered with JSON that matches a response schema; chat is
// ":streamGenerateContent" as server-sent events ("alt=sse"). The key travels
// in the "x-goog-api-key" header, never in the URL. Pure functions.
//
// Readers throw SummaryError: providerFailed with texts that begin "Gemini: ",
// guardrailViolation for permission and safety blocks.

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
#include <QUrl>

#include <optional>

namespace Corvane::GeminiShape {

// ".../v1beta/models/<model>:generateContent" and
// ".../v1beta/models/<model>:streamGenerateContent?alt=sse"; nothing when the
// model id does not make a valid URL.
std::optional<QUrl> generateContentURL(const QString &model);
std::optional<QUrl> streamGenerateContentURL(const QString &model);

// Drops every "additionalProperties" and "additionalItems" key at any depth.
Json stripUnsupportedSchemaKeywords(const Json &schema);

QByteArray buildBody(const SummaryInput &input, const QString &promptTemplate, StructuredShape shape);
QByteArray buildChatBody(const QList<ChatTurn> &history, const std::optional<QString> &systemPrompt,
                         const QString &userMessage);

// The JSON object in the first candidate's first text part.
Json extractCandidateJSON(const QByteArray &body);
SummaryResult parseSummary(const QByteArray &body);
QList<ActionItem> parseActionItems(const QByteArray &body);
QList<Decision> parseDecisions(const QByteArray &body);

} // namespace Corvane::GeminiShape

namespace Corvane::GoogleGeminiChatStreamDecoder {
// One raw stream line: the joined text parts of the first candidate, or
// nothing. A chunk that carries an "error" object throws ChatError.
std::optional<ChatStreamDelta> decode(const QString &line);
// A streamed body that gave no text: fine when it holds a chunk with
// "candidates"; else throws ChatError with the error object's text
// ("Gemini: <status> - <message>", also when sent as a list of one), the
// reason a prompt was blocked, or "the answer is not a chat stream".
void checkEmptyReply(const QByteArray &body);
} // namespace Corvane::GoogleGeminiChatStreamDecoder
