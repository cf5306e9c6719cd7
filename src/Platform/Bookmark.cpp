/*
 * Turns a file path into bytes that can be stored and back again, and checks the bytes on the way
 * back so that what comes out is a clean absolute path.
 */
#include "Platform/Bookmark.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

namespace Corvane::Bookmark {

QByteArray make(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath()).toUtf8();
}

Resolved resolve(const QByteArray &bookmark)
{
    if (bookmark.isEmpty())
        throw BookmarkError(BookmarkError::Code::empty, QStringLiteral("The bookmark is empty."));
    QStringDecoder decoder(QStringDecoder::Utf8);
    // decode() converts only when its result becomes the QString, so hasError() can be asked no
    // earlier than after this line.
    const QString path = decoder.decode(bookmark);
    if (decoder.hasError() || path.contains(QChar(0)))
        throw BookmarkError(BookmarkError::Code::corrupted, QStringLiteral("The bookmark data is corrupted."));
    if (!QDir::isAbsolutePath(path))
        throw BookmarkError(BookmarkError::Code::notALocalFile,
                            QStringLiteral("The bookmark does not name a local file."));
    const QString clean = QDir::cleanPath(path);
    return Resolved{clean, !QFileInfo::exists(clean)};
}

} // namespace Corvane::Bookmark
