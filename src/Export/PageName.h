#pragma once

#include <QString>

namespace Corvane::PageName {

// A title made safe as a page or file name: every run of "/", ":", "\", NUL,
// space, line feed or tab becomes one space; spaces and tabs are trimmed at
// both ends and leading full stops removed (no hidden files). May be empty.
QString sanitized(const QString &text);

} // namespace Corvane::PageName
