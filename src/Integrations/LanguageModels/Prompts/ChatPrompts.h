#pragma once

// The system prompt of an on-device chat reply when its caller gives none:
// an empty prompt counts as none, one of blanks is the caller's and is kept.

#include <QString>

#include <optional>

namespace Corvane::ChatPrompts {

QString defaultSystemPrompt();
QString systemPromptOrDefault(const std::optional<QString> &systemPrompt);

} // namespace Corvane::ChatPrompts
