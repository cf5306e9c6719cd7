/*
 * Turns the folder list into JSON on disk and back, at a path built from a base directory and two
 * fixed names. Reading absorbs failures and gives an empty list, while writing logs them and
 * throws. A write makes the directory, encodes the whole list and only then replaces the file, so
 * a failure in an earlier step never touches the stored list.
 */
#include "Integrations/WatchFolders/WatchFolderStorePersistence.h"

#include "Integrations/WatchFolders/WatchFolderPersistenceError.h"
#include "Platform/AppPaths.h"
#include "Platform/RegularFile.h"

#include <QDir>
#include <QFileInfo>

namespace Corvane {

namespace {

// A list of folders is a few kilobytes; anything near this is not ours.
constexpr qint64 kMaxListBytes = 16 * 1024 * 1024;

} // namespace

WatchFolderStorePersistence WatchFolderStorePersistence::forAppGroup(const QString &appGroupIdentifier)
{
    return WatchFolderStorePersistence(AppPaths::appGroupDir(appGroupIdentifier));
}

WatchFolderStorePersistence::WatchFolderStorePersistence(const QString &baseDirectory)
    : m_directory(QDir(baseDirectory).filePath(QString::fromLatin1(directoryName)))
    , m_log(Logger::make(QStringLiteral("WatchFolderStorePersistence")))
{
}

QString WatchFolderStorePersistence::filePath() const
{
    // For a base directory "/x" this is "/x/watchHelper/folders.v1.json".
    return QDir(m_directory).filePath(QString::fromLatin1(fileName));
}

QList<WatchedFolderEntry> WatchFolderStorePersistence::read() const
{
    const QString path = filePath();
    // exists() follows links and is false for a dangling one. The second test sends that case on
    // to the read below instead of passing it off as a list never saved.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return {};
    try {
        return decodeJson<QList<WatchedFolderEntry>>(RegularFile::readAll(path, kMaxListBytes));
    } catch (const std::exception &error) {
        m_log.error(u"Failed to read/decode %1: %2. Returning empty list; file left in place for recovery.", priv(path),
                    pub(QString::fromUtf8(error.what())));
        return {};
    }
}

void WatchFolderStorePersistence::write(const QList<WatchedFolderEntry> &entries) const
{
    if (!QFileInfo(m_directory).isDir() && !AppPaths::ensureDir(m_directory)) {
        // errno is turned into text first, before logging or another call can overwrite it.
        const QString reason = QString::fromLocal8Bit(strerror(errno));
        m_log.error(u"watchHelper directory create failed at %1: %2", priv(m_directory), pub(reason));
        throw WatchFolderPersistenceError(WatchFolderPersistenceErrorCode::directoryUnwritable,
                                          QStringLiteral("%1: %2").arg(m_directory, reason));
    }
    QByteArray bytes;
    try {
        // Sorted keys keep the output in the same order for the same entries, whatever order they
        // were encoded in.
        bytes = writeJson(encodeValue(entries),
                          JsonWriteOptions{.pretty = true, .sortedKeys = true, .escapeSlashes = true});
    } catch (const std::exception &error) {
        const QString reason = QString::fromUtf8(error.what());
        m_log.error(u"Failed to encode folders for persistence: %1", pub(reason));
        throw WatchFolderPersistenceError(WatchFolderPersistenceErrorCode::encodingFailed, reason);
    }
    const QString path = filePath();
    try {
        RegularFile::writeAtomically(path, bytes);
    } catch (const RegularFileError &error) {
        m_log.error(u"Atomic write failed at %1: %2", priv(path), pub(error.reason()));
        throw WatchFolderPersistenceError(WatchFolderPersistenceErrorCode::writeFailed, error.message());
    }
}

} // namespace Corvane
