#pragma once

// A base URL as the user typed it, joined with a path: exactly one trailing
// "/" is dropped before the path is appended (a base ending in "//" keeps
// one). The result counts only when it is a valid absolute http or https URL
// with a host; anything else gives nothing, and callers make no request.

#include <QString>
#include <QUrl>

#include <optional>

namespace Corvane::BaseURL {

std::optional<QUrl> join(const QString &base, const QString &path);

} // namespace Corvane::BaseURL
