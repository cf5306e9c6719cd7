#pragma once

#include <QString>
#include <QUuid>

namespace Corvane::PageName {

// A title made safe as a page or file name: every run of "/", ":", "\", NUL,
// space, line feed or tab becomes one space; spaces and tabs are trimmed at
// both ends and leading full stops removed (no hidden files). May be empty.
QString sanitized(const QString &text);

// The longest a name component written to disk gets, in UTF-8 bytes: room
// is left under the usual 255-byte limit for a date prefix, a " 99" counter
// and an extension.
inline constexpr qsizetype maxFileComponentBytes = 200;

// sanitized(text) without control characters, cut to at most
// `maxUtf8Bytes` bytes of UTF-8, on a
// character boundary (a surrogate pair is never split), with the spaces left
// at the new end trimmed. File names and the wiki links to them both use
// this, so a link always names the file that was written.
QString forFile(const QString &text, qsizetype maxUtf8Bytes = maxFileComponentBytes);

// The page name of a transcript's title: forFile(title), or the first eight
// characters of the transcript's id when the title leaves nothing (empty,
// only dots or separators), so untitled transcripts never share a page.
QString forTitle(const QString &title, const QUuid &transcriptId);

} // namespace Corvane::PageName
