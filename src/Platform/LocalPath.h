#pragma once

// File names on Linux are bytes: most are UTF-8, but not all. A name that is
// not valid UTF-8 must still open rather than be reported as missing, so its
// invalid bytes travel in a QString as lone low surrogates U+DC80…U+DCFF (the
// "surrogate escape" other runtimes use too) and encode() turns them back into
// the very same bytes. Valid UTF-8 names are plain QStrings, as Qt makes them.

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace Corvane::LocalPath {

// The bytes to hand the system for `path`.
QByteArray encode(const QString &path);

// A name as the system gave it; encode(decode(b)) == b for any bytes.
QString decode(const QByteArray &bytes);

// The local file a file: URL names, byte for byte (QUrl::toLocalFile()
// replaces bytes that are not UTF-8, which names another file). Empty when
// the URL names no local file.
QString fromUrl(const QUrl &url);

// A file: URL for `path` that fromUrl() turns back into the very same path
// (QUrl::fromLocalFile() loses the escaped bytes).
QUrl toUrl(const QString &path);

// True when `path` holds escaped bytes: its name is not UTF-8, and it cannot
// travel as UTF-8 text (over D-Bus, in JSON) without a URL.
bool hasEscapedBytes(const QString &path);

// `path` for people to read: each escaped byte shown as U+FFFD.
QString displayText(const QString &path);

} // namespace Corvane::LocalPath
