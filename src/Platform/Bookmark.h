#pragma once

#include "Platform/BookmarkError.h"

#include <QByteArray>
#include <QString>

namespace Corvane {

// A stored reference to a file the user chose, kept in records as bytes.
// Here it is the file's absolute path in UTF-8: resolving gives the path back
// and says whether the file is still there (a gone file is "stale", not an
// error), and only bytes that are not an absolute local path fail to resolve.
namespace Bookmark {

struct Resolved
{
    QString path;
    bool isStale = false;
};

// The bookmark of a local file; the path is made absolute and clean first.
QByteArray make(const QString &path);

// The file a bookmark names. Throws BookmarkError when the bytes are empty,
// not UTF-8 or not an absolute path.
Resolved resolve(const QByteArray &bookmark);

} // namespace Bookmark

} // namespace Corvane
