#pragma once

// The OpenAI chat-completions format, as the OpenAI-compatible kinds write and
// read it. Pure functions of their arguments.
//
// Artefact readers throw SummaryError (providerFailed with texts that begin
// "OpenAI: ", guardrailViolation for refusals and content filtering); the
// whole-reply chat reader throws ChatError::providerFailed without a prefix.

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

namespace Corvane::OpenAIShape {

// How an artefact request asks for structured output: a strict JSON schema
// when the model passes supportsJSONSchema() (auto), always (jsonSchemaStrict),
// or a plain JSON object (jsonObject). A schema that does not parse always
// falls back to the plain JSON object.
enum class StructuredOutputMode { automatic, jsonSchemaStrict, jsonObject };

// On the lower-cased id: "gpt-4o" yes; else "gpt-4-turbo" no; else "gpt-3.5" no; else yes.
bool supportsJSONSchema(const QString &model);

QByteArray buildBody(const SummaryInput &input, const QString &promptTemplate, StructuredShape shape,
                     const QString &model, StructuredOutputMode mode);
QByteArray buildChatBody(const QList<ChatTurn> &history, const std::optional<QString> &systemPrompt,
                         const QString &userMessage, const QString &model, bool stream);

// The artefact object carried as JSON text in the first choice's message content.
Json parseEnvelope(const QByteArray &body);
SummaryResult parseSummary(const QByteArray &body);
QList<ActionItem> parseActionItems(const QByteArray &body);
QList<Decision> parseDecisions(const QByteArray &body);

// The first choice's message content of a whole chat reply.
QString parseChatResponse(const QByteArray &body);

// One raw stream line: the first choice's non-empty delta content, or nothing
// ("[DONE]", comments, event names, role-only chunks). A chunk that carries an
// "error" object throws ChatError, so a stream that fails midway fails.
std::optional<ChatStreamDelta> decodeChatStreamLine(const QString &line);

// A streamed chat body that gave no text: fine when it holds a chunk with
// "choices"; else throws ChatError with the body's error text (an OpenAI
// "error" object, or the "error", "message" or "detail" text compatible
// servers send), or "the answer is not a chat stream".
void checkEmptyChatStream(const QByteArray &body);

} // namespace Corvane::OpenAIShape
