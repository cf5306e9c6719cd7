#pragma once

// Notion's rich-text arrays: the service refuses a text object whose content
// is longer than 2000 characters, so every text written goes out as runs of at
// most that many (UTF-16 units, never splitting a surrogate pair). An empty
// text is one empty run.

#include "Platform/ValueCoding.h"

#include <QString>
#include <QStringList>

namespace Corvane::NotionRichText {

inline constexpr qsizetype maxRunLength = 2000;

QStringList runs(const QString &text, qsizetype maxLength = maxRunLength);

// [{"text":{"content":run}}, ...]
Json array(const QString &text);

} // namespace Corvane::NotionRichText
