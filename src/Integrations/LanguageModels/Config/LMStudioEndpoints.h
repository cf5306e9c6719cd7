#pragma once

// Addresses of a local LM Studio server (OpenAI-compatible). The default base
// is plain HTTP on the loopback host, port 1234, path "/v1". A base that does
// not form a valid URL gives nothing, never the default in its place.

#include <QString>
#include <QUrl>

#include <optional>

namespace Corvane::LMStudioEndpoints {

inline const QString defaultBaseURL = QStringLiteral("http://127.0.0.1:1234/v1");

std::optional<QUrl> chatCompletionsURL(const QString &baseURL);
std::optional<QUrl> modelsURL(const QString &baseURL);

} // namespace Corvane::LMStudioEndpoints
