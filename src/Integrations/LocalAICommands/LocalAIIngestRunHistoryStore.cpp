/*
 * Keeps the run history as a text file that an append rewrites whole. appendNow makes the folder,
 * encodes the record, takes the lock, loads and trims the old lines and writes the result; the
 * order matters, as the lock file lives in that folder and the lock must cover everything from the
 * read to the write. latestNow reads without the lock and relies on whole-file replacement. The
 * awaitable methods run these same functions on a worker.
 */
#include "Integrations/LocalAICommands/LocalAIIngestRunHistoryStore.h"

#include "Platform/Logging/Logger.h"
#include "Platform/RegularFile.h"
#include "Platform/Worker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Corvane {

namespace {

const Logger &historyLog()
{
    static const auto log = Logger::make(QStringLiteral("LocalAIIngestRunHistoryStore"));
    return log;
}

// An exclusive flock on "<history>.lock", held while it lives.
class HistoryLock
{
public:
    // The lock sits on a file of its own because an append replaces the history: a lock on the old
    // file would not hold back a writer that opens the new one. Each object opens the lock file
    // anew, so flock also keeps threads of one process apart.
    explicit HistoryLock(const QString &historyPath)
    {
        const QByteArray lockPath = QFile::encodeName(historyPath + QStringLiteral(".lock"));
        m_fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_fd < 0)
            return;
        // Waits until the current holder lets go; a signal can break the wait off, hence the
        // retry.
        while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {}
    }
    ~HistoryLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // closing releases the lock
    }
    HistoryLock(const HistoryLock &) = delete;
    HistoryLock &operator=(const HistoryLock &) = delete;

    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// The file's bytes; nothing when it is missing, cannot be read or is over
// `maxBytes`.
std::optional<QByteArray> readHistory(const QString &path, qint64 maxBytes)
{
    QFile file(path);
    try {
        RegularFile::openForReading(file);
    } catch (const RegularFileError &) {
        return std::nullopt;
    }
    // Tested before readAll, so an oversized file is not pulled into memory.
    if (file.size() > maxBytes)
        return std::nullopt;
    return file.readAll();
}

// Moves the history aside to the first free "<name>.<n>"; the name of the
// copy, or nothing when no name was free or the move failed.
std::optional<QString> rotate(const QString &path)
{
    for (int number = 1; number <= 1000; ++number) {
        const QString aside = path + QLatin1Char('.') + QString::number(number);
        // exists follows links and says no to a dangling one, so links are asked about separately.
        if (QFileInfo::exists(aside) || QFileInfo(aside).isSymLink())
            continue;
        // Under the history lock nobody else makes these names; a rename
        // never replaces a copy made earlier.
        if (QFile::rename(path, aside))
            return aside;
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

// Both limits are at least 1: appendNow keeps m_maxLineCount - 1 old lines, which must not fall
// below zero.
LocalAIIngestRunHistoryStore::LocalAIIngestRunHistoryStore(int maxLineCount, qint64 maxFileBytes)
    : m_maxLineCount(std::max(1, maxLineCount))
    , m_maxFileBytes(std::max<qint64>(1, maxFileBytes))
{
}

QString LocalAIIngestRunHistoryStore::historyPath(const QString &vaultRoot)
{
    return vaultRoot + QLatin1Char('/') + folderName + QLatin1Char('/') + fileName;
}

QList<QByteArray> LocalAIIngestRunHistoryStore::splitLines(const QByteArray &content)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    // "a\n\nb" gives "a", "" and "b"; "a\n" gives "a" alone, with no empty line after it.
    while (start < content.size()) {
        const qsizetype end = content.indexOf('\n', start);
        if (end < 0) {
            lines << content.mid(start);
            break;
        }
        lines << content.mid(start, end - start);
        start = end + 1;
    }
    return lines;
}

void LocalAIIngestRunHistoryStore::appendNow(const LocalAIIngestRunRecord &record, const QString &vaultRoot) const
{
    const QString folder = vaultRoot + QLatin1Char('/') + folderName;
    const QString path = historyPath(vaultRoot);
    if (!QDir().mkpath(folder)) {
        historyLog().error(u"append: %1", pub(QStringLiteral("cannot create the folder %1").arg(folder)));
        return;
    }
    // Encoded before the lock is taken, so a record that cannot be encoded leaves the history
    // alone and holds nobody up.
    QByteArray line;
    try {
        line = record.encodedLine();
    } catch (const std::exception &error) {
        historyLog().error(u"append: encoding record failed: %1", pub(QString::fromUtf8(error.what())));
        return;
    }

    const HistoryLock lock(path);
    if (!lock.held()) {
        historyLog().error(
            u"append: %1",
            pub(QStringLiteral("cannot lock the history: %1").arg(QString::fromLocal8Bit(std::strerror(errno)))));
        return;
    }
    // Stays empty when the history is missing or was moved aside; the new record then becomes its
    // first line.
    QByteArray content;
    {
        QFile file(path);
        try {
            RegularFile::openForReading(file);
            if (file.size() <= m_maxFileBytes)
                content = file.readAll();
        } catch (const RegularFileError &error) {
            if (error.code() != RegularFileErrorCode::missing) {
                // Rewriting it would lose every line it holds.
                historyLog().error(u"append: the history cannot be read (%1); it is left as it is",
                                   pub(error.reason()));
                return;
            }
        }
        // A missing history reaches this point too, hence the isOpen test. A file of exactly
        // m_maxFileBytes is still loaded.
        if (file.isOpen() && file.size() > m_maxFileBytes) {
            // Too large to load: it is moved aside whole and a new history
            // begins, so nothing it holds is lost.
            file.close();
            const auto aside = rotate(path);
            if (!aside) {
                historyLog().error(u"append: the history is over %1 bytes and cannot be moved aside; it is left as "
                                   u"it is",
                                   pub(m_maxFileBytes));
                return;
            }
            historyLog().notice(u"append: the history was over %1 bytes and was moved aside to %2", pub(m_maxFileBytes),
                                priv(QFileInfo(*aside).fileName()));
        }
    }
    // An unended last line counts as well: "a\nb" has one line feed and two lines.
    const qsizetype lineCount = content.count('\n') + (!content.isEmpty() && !content.endsWith('\n') ? 1 : 0);

    QByteArray updated;
    // With a cap of 3 and the lines a, b, c, 3 + 1 is over the cap, so keep is 2 and b, c and the
    // new line remain. With a cap of 1 only the new line does.
    if (lineCount + 1 > m_maxLineCount) {
        const QList<QByteArray> lines = splitLines(content);
        const qsizetype keep = std::min<qsizetype>(lines.size(), m_maxLineCount - 1);
        for (qsizetype i = lines.size() - keep; i < lines.size(); ++i)
            updated += lines[i] + '\n';
    } else {
        updated = content;
        // Without this the new record would be joined to an unended last line and neither could be
        // decoded.
        if (!updated.isEmpty() && !updated.endsWith('\n'))
            updated += '\n';
    }
    updated += line + '\n';
    try {
        RegularFile::writeAtomically(path, updated);
    } catch (const RegularFileError &error) {
        historyLog().error(u"append: %1", pub(error.message()));
    }
}

std::vector<LocalAIIngestRunRecord> LocalAIIngestRunHistoryStore::latestNow(int limit, const QString &vaultRoot) const
{
    std::vector<LocalAIIngestRunRecord> records;
    if (limit < 1)
        return records;
    const auto content = readHistory(historyPath(vaultRoot), m_maxFileBytes);
    if (!content || content->isEmpty())
        return records;
    const QList<QByteArray> lines = splitLines(*content);
    // The limit counts decoded records, not lines: with limit 2 and the newest line unreadable,
    // the two before it are returned, newest first.
    for (qsizetype i = lines.size() - 1; i >= 0 && qsizetype(records.size()) < limit; --i) {
        if (lines[i].isEmpty())
            continue;
        LocalAIIngestRunRecord record;
        // Caught inside the loop, so one bad line costs only itself.
        try {
            record = decodeJson<LocalAIIngestRunRecord>(lines[i]);
        } catch (const std::exception &error) {
            historyLog().error(u"latest: failed to decode row: %1", pub(QString::fromUtf8(error.what())));
            continue;
        }
        if (record.version != LocalAIIngestRunRecord::currentVersion) {
            historyLog().debug(u"latest: skipping row with unknown version=%1", record.version);
            continue;
        }
        records.push_back(std::move(record));
    }
    return records;
}

void LocalAIIngestRunHistoryStore::clearNow(const QString &vaultRoot) const
{
    const QString path = historyPath(vaultRoot);
    // Tested before the lock, whose constructor would otherwise create a lock file for a history
    // that does not exist.
    if (!QFileInfo::exists(path))
        return;
    const HistoryLock lock(path);
    try {
        RegularFile::writeAtomically(path, QByteArray());
    } catch (const RegularFileError &error) {
        historyLog().error(u"clear: %1", pub(error.message()));
    }
}

QCoro::Task<void> LocalAIIngestRunHistoryStore::append(LocalAIIngestRunRecord record, QString vaultRoot)
{
    // The worker uses this, so the store must outlive the awaited task; the record and the path
    // travel by value.
    auto work = runOnWorker([this, record = std::move(record), vaultRoot] { appendNow(record, vaultRoot); });
    co_await std::move(work);
}

QCoro::Task<std::vector<LocalAIIngestRunRecord>> LocalAIIngestRunHistoryStore::latest(int limit, QString vaultRoot)
{
    auto work = runOnWorker([this, limit, vaultRoot] { return latestNow(limit, vaultRoot); });
    co_return co_await std::move(work);
}

QCoro::Task<void> LocalAIIngestRunHistoryStore::clear(QString vaultRoot)
{
    auto work = runOnWorker([this, vaultRoot] { clearNow(vaultRoot); });
    co_await std::move(work);
}

} // namespace Corvane
