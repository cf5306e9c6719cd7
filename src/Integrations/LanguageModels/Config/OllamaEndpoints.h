#pragma once

// Addresses of a local Ollama server. The default server is plain HTTP on the
// loopback host, port 11434. A base that does not form a valid URL gives
// nothing (no request is made), never the default server in its place.

#include <QString>
#include <QUrl>

#include <optional>

namespace Corvane::OllamaEndpoints {

inline const QString defaultBaseURL = QStringLiteral("http://127.0.0.1:11434");

std::optional<QUrl> chatURL(const QString &baseURL);
std::optional<QUrl> tagsURL(const QString &baseURL);

} // namespace Corvane::OllamaEndpoints
