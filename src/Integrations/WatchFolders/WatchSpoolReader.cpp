/*
 * Lists, counts and deletes spool files in one directory. list() decodes each file by itself, so a
 * bad one costs only its own entry, and consume() later finds the file again from the entry's id,
 * not from the name it was listed under.
 */
#include "Integrations/WatchFolders/WatchSpoolReader.h"

#include "Integrations/WatchFolders/WatchSpoolError.h"
#include "Platform/LocalPath.h"
#include "Platform/RegularFile.h"
#include "Platform/TextFormat.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <system_error>
#include <unistd.h>

namespace Corvane {

namespace {

// An entry is a few hundred bytes.
constexpr qint64 kMaxEntryBytes = 64 * 1024;

bool isSpoolName(const QString &name)
{
    // Only the part after the last dot counts: "a.JSON" passes, "a.json.tmp" does not.
    return QFileInfo(name).suffix().compare(u"json", Qt::CaseInsensitive) == 0;
}

} // namespace

WatchSpoolReader::WatchSpoolReader(QString directory)
    : m_directory(std::move(directory))
    , m_log(Logger::make(QStringLiteral("WatchSpoolReader")))
{
}

// WatchSpoolWriter uses this too, so writing and consuming agree on the name.
QString WatchSpoolReader::entryPath(const QString &directory, const QUuid &id)
{
    return QDir(directory).filePath(uuidText(id) + QStringLiteral(".json"));
}

QList<WatchSpoolEntry> WatchSpoolReader::list() const
{
    const QFileInfo info(m_directory);
    if (!info.isDir())
        return {};
    // entryList() reports no error, so an unreadable folder would look empty. Listing names needs
    // read permission, and opening the files inside needs execute permission.
    if (!info.isReadable() || !info.isExecutable()) {
        m_log.error(u"Spool directory enumeration failed at %1: %2", priv(m_directory),
                    pub(QStringLiteral("permission denied")));
        throw WatchSpoolReadError(WatchSpoolReadErrorCode::directoryUnreadable, m_directory);
    }
    const QDir dir(m_directory);
    QList<WatchSpoolEntry> entries;
    // QDir::System brings in dangling links as well, so they end in an error line below rather
    // than going unnoticed. Names starting with a dot are left out.
    for (const QString &name : dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (!isSpoolName(name))
            continue;
        const QString path = dir.filePath(name);
        try {
            entries.append(decodeJson<WatchSpoolEntry>(RegularFile::readAll(path, kMaxEntryBytes)));
        } catch (const std::exception &error) {
            m_log.error(u"Spool decode failed for %1: %2. Skipping; the file stays in place so a future fix can "
                        u"recover it.",
                        priv(path), pub(QString::fromUtf8(error.what())));
        }
    }
    return entries;
}

void WatchSpoolReader::consume(const WatchSpoolEntry &entry) const
{
    const QString path = entryPath(m_directory, entry.id);
    if (::unlink(LocalPath::encode(path).constData()) == 0 || errno == ENOENT)
        return;
    // Saved before logging, which may change errno.
    const int error = errno;
    m_log.error(u"Spool consume failed for %1: %2", priv(path), pub(QString::fromLocal8Bit(strerror(error))));
    throw std::system_error(error, std::generic_category(), path.toStdString());
}

// Counts names without decoding, so the result can exceed the size of list(). An unreadable folder
// does not throw here.
int WatchSpoolReader::pendingCount() const
{
    if (!QFileInfo(m_directory).isDir())
        return 0;
    int count = 0;
    for (const QString &name : QDir(m_directory).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        count += isSpoolName(name) ? 1 : 0;
    return count;
}

} // namespace Corvane
