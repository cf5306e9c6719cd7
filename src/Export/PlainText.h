#pragma once

#include <QString>

namespace Corvane::PlainText {

// Text outputs (Markdown, subtitles, CSV, outlines) carry a transcript's text
// as it was typed or recognised, but some characters break the file: a NUL
// ends an SRT cue list for many readers, other controls are unprintable, and
// U+FFFE/U+FFFF or half a surrogate pair are not text at all.

// Drops C0 controls other than tab, line feed and carriage return, DEL, C1
// controls other than NEL, lone surrogates, U+FFFE and U+FFFF.
QString withoutControlCharacters(const QString &text);

// The same, with every line break (CR LF, CR, VT, FF, NEL, U+2028, U+2029)
// written as one line feed.
QString withLineFeeds(const QString &text);

// The same, on one line: each line break (and tab) becomes a space.
QString singleLine(const QString &text);

} // namespace Corvane::PlainText
