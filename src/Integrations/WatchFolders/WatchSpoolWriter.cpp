/*
 * Stores one spool entry per call: make sure of the folder, encode the entry, then write its file
 * atomically. Each step that fails logs the reason and throws its own WatchSpoolWriteError code,
 * so a caller such as WatchHelper can catch the error without logging it again.
 */
#include "Integrations/WatchFolders/WatchSpoolWriter.h"

#include "Integrations/WatchFolders/WatchSpoolError.h"
#include "Integrations/WatchFolders/WatchSpoolReader.h"
#include "Platform/AppPaths.h"
#include "Platform/RegularFile.h"
#include "Platform/TextFormat.h"

#include <QFileInfo>

#include <cerrno>

namespace Corvane {

WatchSpoolWriter::WatchSpoolWriter(QString directory)
    : m_directory(std::move(directory))
    , m_log(Logger::make(QStringLiteral("WatchSpoolWriter")))
{
}

void WatchSpoolWriter::ensureDirectory() const
{
    if (QFileInfo(m_directory).isDir())
        return;
    if (!AppPaths::ensureDir(m_directory)) {
        // errno has to be read straight after ensureDir() fails, before another call replaces it.
        const QString reason = QString::fromLocal8Bit(strerror(errno));
        m_log.error(u"Spool directory create failed at %1: %2", priv(m_directory), pub(reason));
        throw WatchSpoolWriteError(WatchSpoolWriteErrorCode::directoryUnwritable,
                                   QStringLiteral("%1: %2").arg(m_directory, reason));
    }
}

void WatchSpoolWriter::write(const WatchSpoolEntry &entry) const
{
    // Checked at every write, so a spool folder deleted while the helper runs is made again.
    ensureDirectory();
    QByteArray bytes;
    try {
        // Encoding finishes in memory first; if it throws, no file has been touched.
        bytes = writeJson(encodeValue(entry),
                          JsonWriteOptions{.pretty = true, .sortedKeys = true, .escapeSlashes = true});
    } catch (const std::exception &error) {
        const QString reason = QString::fromUtf8(error.what());
        m_log.error(u"Spool encode failed for entry %1: %2", pub(uuidText(entry.id)), pub(reason));
        throw WatchSpoolWriteError(WatchSpoolWriteErrorCode::encodingFailed, reason);
    }
    // The name comes from the id alone, which is why a second write with the same id replaces the
    // first.
    const QString path = WatchSpoolReader::entryPath(m_directory, entry.id);
    try {
        RegularFile::writeAtomically(path, bytes);
    } catch (const RegularFileError &error) {
        m_log.error(u"Spool write failed at %1: %2", priv(path), pub(error.reason()));
        throw WatchSpoolWriteError(WatchSpoolWriteErrorCode::writeFailed, error.message());
    }
    m_log.info(u"Wrote spool entry %1 for folder %2 at %3.", pub(uuidText(entry.id)), pub(uuidText(entry.folderID)),
               priv(path));
}

} // namespace Corvane
