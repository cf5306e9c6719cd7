#pragma once

// Addresses of a custom OpenAI-compatible server: the user's base URL (one
// trailing "/" dropped) with "/chat/completions" or "/models". An empty base,
// or one that does not form a valid URL, gives nothing.

#include <QString>
#include <QUrl>

#include <optional>

namespace Corvane::CustomOpenAICompatibleEndpoints {

std::optional<QUrl> chatCompletionsURL(const QString &baseURL);
std::optional<QUrl> modelsURL(const QString &baseURL);

} // namespace Corvane::CustomOpenAICompatibleEndpoints
