#include "Platform/Bookmark.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

namespace Corvane::Bookmark {

QByteArray make(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath()).toUtf8();
}

std::optional<Resolved> resolve(const QByteArray &bookmark, QString *error)
{
    const auto fail = [error](const QString &reason) -> std::optional<Resolved> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    if (bookmark.isEmpty())
        return fail(QStringLiteral("The bookmark is empty."));
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString path = decoder.decode(bookmark);
    if (decoder.hasError() || path.contains(QChar(0)))
        return fail(QStringLiteral("The bookmark data is corrupted."));
    if (!QDir::isAbsolutePath(path))
        return fail(QStringLiteral("The bookmark does not name a local file."));
    const QString clean = QDir::cleanPath(path);
    return Resolved{clean, !QFileInfo::exists(clean)};
}

} // namespace Corvane::Bookmark
