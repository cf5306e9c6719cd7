#pragma once

// A script the app ships for the command line and the session bus, offered
// by the shortcuts pane: "<Name>.sh" in the shortcuts folder, with its
// one-line summary in "<Name>.txt" beside it.
//
// load() lists the folder's direct entries (hidden ones skipped) and keeps
// the files ending exactly in ".sh", sorted by file name character by
// character (capitals before small letters). The title puts a space before
// every capital but the first ("TranscribeFile" → "Transcribe File",
// "AISummary" → "A I Summary"). The summary is the companion file's text,
// trimmed; an empty file gives an empty summary, a missing, unreadable or
// non-UTF-8 one the default summary. A folder that is missing or cannot be
// listed gives an empty list; nothing is logged or reported.

#include <QString>
#include <QUrl>

#include <vector>

namespace Corvane {

struct BundledShortcut
{
    QString id;
    QString title;
    QString summary;
    QUrl fileURL;

    bool operator==(const BundledShortcut &) const = default;

    static std::vector<BundledShortcut> load(const QString &folder);
    static QString titleOf(const QString &id);
    // Where this program's scripts are: beside an installed program
    // (../share/corvane/shortcuts), else `fallback` (a build run from its
    // folder); empty when neither exists.
    static QString folder(const QString &fallback);
};

} // namespace Corvane
