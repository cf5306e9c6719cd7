#pragma once

// The Anthropic Messages format. Artefacts are asked for as one forced tool
// call whose input is the artefact; streamed summaries and chat replies come
// as server-sent events of text deltas. Pure functions of their arguments.
//
// Reply readers throw SummaryError: providerFailed with texts that begin
// "Anthropic: ", or guardrailViolation for a safety refusal. A reply without
// the forced tool call is a guardrail violation only when the model stopped
// for a refusal; any other stop (a max_tokens truncation, plain text) is a
// provider failure naming the stop reason.

#include "Integrations/LanguageModels/Contracts/ChatStreamDelta.h"
#include "Integrations/LanguageModels/Contracts/ChatTurn.h"
#include "Integrations/LanguageModels/Contracts/StructuredShape.h"
#include "Integrations/LanguageModels/Contracts/SummaryInput.h"
#include "Integrations/LanguageModels/Contracts/SummaryResult.h"
#include "Integrations/LanguageModels/Contracts/SummaryStreamDelta.h"
#include "Models/ActionItem.h"
#include "Models/Decision.h"
#include "Platform/ValueCoding.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace Corvane::AnthropicShape {

// "generate_summary", "extract_action_items", "extract_decisions".
QString toolName(StructuredShape shape);

QByteArray buildBody(const SummaryInput &input, const QString &promptTemplate, StructuredShape shape,
                     const QString &model);
QByteArray buildStreamBody(const SummaryInput &input, const QString &promptTemplate, const QString &model);
QByteArray buildChatBody(const QList<ChatTurn> &history, const std::optional<QString> &systemPrompt,
                         const QString &userMessage, const QString &model);

// The input object of the named tool's tool_use block.
Json toolInput(const QByteArray &body, const QString &toolName);

SummaryResult parseSummary(const QByteArray &body);
QList<ActionItem> parseActionItems(const QByteArray &body);
QList<Decision> parseDecisions(const QByteArray &body);

} // namespace Corvane::AnthropicShape

namespace Corvane::AnthropicStreamDecoder {
// The data of one server-sent event: a text delta, the terminal delta at
// "message_stop", or nothing. An "error" event throws SummaryError.
std::optional<SummaryStreamDelta> decode(const QString &data);
} // namespace Corvane::AnthropicStreamDecoder

namespace Corvane::AnthropicChatStreamDecoder {
// One raw reply line: the text of a "content_block_delta" text delta, or
// nothing. A data line holding an "error" event throws ChatError.
std::optional<ChatStreamDelta> decode(const QString &line);
// A streamed body that gave no text: fine when it holds the events of a
// message ("message_start" …); else throws ChatError with the error object's
// text ("Anthropic: <type> - <message>") or "the answer is not a chat stream".
void checkEmptyReply(const QByteArray &body);
} // namespace Corvane::AnthropicChatStreamDecoder
