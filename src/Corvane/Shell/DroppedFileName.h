#pragma once

// The name a dropped file is stored under in the app's recordings folder and
// shown with. A name that arrives with the dropped bytes comes from another
// program and is used only when it is one plain file name: empty, ".", "..",
// a name holding a path separator ("/" or "\") or any control character
// (line breaks, NUL, escape) is refused. A drop without a name gets the
// default name.

#include <QString>

#include <optional>

namespace Corvane {

struct DroppedFileName
{
    static QString defaultName() { return QStringLiteral("Imported Recording.m4a"); }
    // The name itself when it is safe to use, else none.
    static std::optional<QString> safe(const QString &name);
    // The lower-cased extension ("MP3" in "Talk.MP3" gives "mp3"); empty for none.
    static QString extension(const QString &name);
    // The name without its extension; the whole name when that would be empty.
    static QString title(const QString &name);
};

} // namespace Corvane
