/*
 * Converts an absolute local path to bookmark bytes and such bytes back to a URL. Resolving tries
 * the stored path first, then a file of the same name in the recordings folder passed in, and
 * otherwise hands back the stored location although no file is there. Failures are logged and come
 * back as an empty optional.
 */
#include "Recording/RecordingBookmark.h"

#include "Platform/Bookmark.h"
#include "Platform/Logging/Logger.h"

#include <QDir>
#include <QFileInfo>

namespace Corvane::RecordingBookmark {

namespace {

const Logger &recordingBookmarkLog()
{
    static const Logger logger = Logger::make(QStringLiteral("RecordingBookmark"));
    return logger;
}

// A regular file (or a link to one) is there.
bool fileExists(const QString &path)
{
    return QFileInfo(path).isFile();
}

} // namespace

std::optional<QByteArray> makeBookmark(const QUrl &fileURL)
{
    // Both tests are needed: a file URL can still hold a relative path, which would mean another
    // file once the working directory changes.
    if (!fileURL.isLocalFile() || !QDir::isAbsolutePath(fileURL.toLocalFile())) {
        recordingBookmarkLog().error(u"makeBookmark failed for %1: %2", priv(fileURL.fileName()),
                                     pub(QStringLiteral("not an absolute local file")));
        return std::nullopt;
    }
    return Bookmark::make(fileURL.toLocalFile());
}

std::optional<QUrl> canonicalRemap(const QUrl &resolvedFile, const QUrl &recordingsDirectory)
{
    // By name only: the old folders are usually gone.
    const QFileInfo file(resolvedFile.toLocalFile());
    // A folder path wrapped in QFileInfo gives the folder's own name through fileName(). For
    // /old/Corvane/recordings/a.m4a the parent is "recordings" and the grandparent "Corvane", so
    // the result is a.m4a inside recordingsDirectory.
    const QFileInfo parent(file.path());
    const QFileInfo grandparent(parent.path());
    if (parent.fileName() != u"recordings" || grandparent.fileName() != u"Corvane")
        return std::nullopt;
    return QUrl::fromLocalFile(QDir(recordingsDirectory.toLocalFile()).filePath(file.fileName()));
}

std::optional<QUrl> resolveBookmark(const QByteArray &bookmark, const QUrl &recordingsDirectory)
{
    Bookmark::Resolved resolved;
    try {
        resolved = Bookmark::resolve(bookmark);
    } catch (const BookmarkError &error) {
        recordingBookmarkLog().debug(u"resolveBookmark failed: %1", pub(error.message()));
        return std::nullopt;
    }
    const QUrl url = QUrl::fromLocalFile(resolved.path);
    if (fileExists(resolved.path))
        return url;

    // The stored path wins whenever its file exists, so a same-named file in the current folder
    // cannot replace a working bookmark.
    if (const auto candidate = canonicalRemap(url, recordingsDirectory);
        candidate && fileExists(candidate->toLocalFile())) {
        recordingBookmarkLog().debug(u"resolveBookmark: remapped %1 into the current container's recordings directory",
                                     priv(url.fileName()));
        return candidate;
    }
    recordingBookmarkLog().debug(u"resolveBookmark: %1 unreachable and no canonical remap available",
                                 priv(url.fileName()));
    return url;
}

} // namespace Corvane::RecordingBookmark
