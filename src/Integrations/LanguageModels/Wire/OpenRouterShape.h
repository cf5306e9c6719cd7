#pragma once

// Replies of the OpenRouter routing service, which come either in the
// chat-completions shape or in the content-block shape of the Anthropic
// messages format. Chat-completions replies are read by OpenAIShape (so their
// failure texts begin "OpenAI: "), content-block replies by AnthropicShape; a
// content-block summary without the tool call falls back to its joined text.

#include "Integrations/LanguageModels/Contracts/SummaryResult.h"
#include "Models/ActionItem.h"
#include "Models/Decision.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace Corvane::OpenRouterShape {

enum class ReplyShape { chatCompletions, contentBlocks };

// "error" or "choices" present: chat completions; else "content": content
// blocks; else providerFailed "OpenRouter: unrecognised response shape ...".
ReplyShape detect(const QByteArray &body);
// The non-empty "text" blocks of "content", joined by a blank line; never fails.
QString contentText(const QByteArray &body);

SummaryResult parseSummary(const QByteArray &body);
QList<ActionItem> parseActionItems(const QByteArray &body);
QList<Decision> parseDecisions(const QByteArray &body);

} // namespace Corvane::OpenRouterShape
