/*
 * Files a command's output in a vault folder through POSIX descriptors, either at the end of a log
 * or as a page of its own. write chooses by the variant held; both ways settle the name first, let
 * pathInVault turn it into a checked absolute path, then open, write everything and close. The
 * descriptor is closed before a write failure is thrown. No state is kept between calls, so the
 * file system alone decides which names are free.
 */
#include "Integrations/LocalAICommands/LocalAIIngestOutputWriter.h"

#include "Integrations/LocalAICommands/LocalAIIngestOutputWriterError.h"
#include "Platform/Logging/Logger.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Corvane {

namespace {

const Logger &writerLog()
{
    static const auto log = Logger::make(QStringLiteral("LocalAIIngestOutputWriter"));
    return log;
}

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// The slash in the prefix keeps siblings out: "/v/notes-old" starts with "/v/notes" but not with
// "/v/notes/".
bool isInside(const QString &path, const QString &root)
{
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

// The absolute path of `name` under the vault, refused when it leaves the
// vault: an absolute name, a ".." part, or an existing folder on the way
// whose real path (links followed) lies outside.
QString pathInVault(const QString &vaultRoot, const QString &name)
{
    // Links in the vault's own path are resolved here, since the later comparison sets real paths
    // against this root; the result is empty when the folder does not exist.
    const QString root = QFileInfo(vaultRoot).canonicalFilePath();
    if (root.isEmpty())
        throw LocalAIIngestOutputWriterError::writeFailed(vaultRoot, QStringLiteral("the vault folder does not exist"));
    if (QDir::isAbsolutePath(name))
        throw LocalAIIngestOutputWriterError::outsideVault(name);
    QStringList parts;
    for (const QString &part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            throw LocalAIIngestOutputWriterError::outsideVault(root + QLatin1Char('/') + name);
        // Empty and "." parts drop out, so "a//./b.md" becomes "a/b.md".
        if (part != QLatin1String("."))
            parts << part;
    }
    const QString path = root + QLatin1Char('/') + parts.join(QLatin1Char('/'));

    // The deepest part that exists decides where the path really leads
    // (links followed). A dangling link at the name itself is refused by the
    // O_NOFOLLOW open.
    QString existing = path;
    // With only "/v/a" present, "/v/a/b/c.md" climbs to "/v/a/b" and then to "/v/a". The climb
    // ends at the root at the latest.
    while (!QFileInfo::exists(existing) && existing != root)
        existing = QFileInfo(existing).absolutePath();
    if (!isInside(QFileInfo(existing).canonicalFilePath(), root))
        throw LocalAIIngestOutputWriterError::outsideVault(path);
    return path;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype written = 0;
    // One call may take fewer bytes than asked: if 4 of 10 are taken, the next starts at offset 4
    // and asks for 6. Empty output makes no call and counts as written. On failure errno is left
    // for the caller.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        written += n;
    }
    return true;
}

} // namespace

QString LocalAIIngestOutputWriter::timestampText(const QDateTime &date)
{
    // The quoted Z is plain text and true only because of toUTC: 14:05:09 at two hours ahead of
    // UTC gives 12:05:09Z.
    return date.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'"));
}

QByteArray LocalAIIngestOutputWriter::logEntry(const QByteArray &output, const QString &commandName,
                                               const QDateTime &date)
{
    QByteArray entry = "[" + timestampText(date).toUtf8() + "] [" + commandName.toUtf8() + "]\n";
    entry += output;
    if (!output.isEmpty() && !output.endsWith('\n'))
        entry += '\n';
    return entry;
}

QString LocalAIIngestOutputWriter::candidatePath(const QString &path, int attempt)
{
    const QFileInfo info(path);
    const QString fileName = info.fileName();
    // Only the last dot counts. A leading one leaves the base empty (".md" gives "-1.md"), and a
    // trailing one is dropped ("name." gives "name-1").
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? fileName : fileName.left(dot);
    const QString extension = dot < 0 ? QString() : fileName.mid(dot + 1);
    QString candidate = base + QLatin1Char('-') + QString::number(attempt);
    if (!extension.isEmpty())
        candidate += QLatin1Char('.') + extension;
    return info.path() + QLatin1Char('/') + candidate;
}

void LocalAIIngestOutputWriter::write(const QByteArray &output, const OutputBehavior &behavior,
                                      const QString &commandName, const QDateTime &date, const QString &vaultRoot,
                                      const LocalAICommandArgumentResolver::Values &values)
{
    if (const auto *log = std::get_if<AppendToLog>(&behavior))
        appendToLog(output, log->filename, commandName, date, vaultRoot);
    else if (const auto *page = std::get_if<WriteToWikiPage>(&behavior))
        writeWikiPage(output, page->filenameTemplate, values, vaultRoot);
}

QString LocalAIIngestOutputWriter::appendToLog(const QByteArray &output, const QString &filename,
                                               const QString &commandName, const QDateTime &date,
                                               const QString &vaultRoot)
{
    const QString name = filename.trimmed();
    if (name.isEmpty())
        throw LocalAIIngestOutputWriterError::emptyFilename();
    const QString path = pathInVault(vaultRoot, name);

    // Appending (O_APPEND) never loses an entry another writer adds at the
    // same time; the folder is not created; a link at the name is refused.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                          0666);
    if (fd < 0)
        throw LocalAIIngestOutputWriterError::writeFailed(path, systemError(errno));
    struct stat status
    {
    };
    // Asked of the open descriptor, not the path, so the answer concerns the very file about to be
    // written.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        throw LocalAIIngestOutputWriterError::writeFailed(path, QStringLiteral("not a regular file"));
    }
    const bool written = writeAll(fd, logEntry(output, commandName, date));
    // close may change errno, so the cause is saved first.
    const int writeErrno = errno;
    ::close(fd);
    if (!written)
        throw LocalAIIngestOutputWriterError::writeFailed(path, systemError(writeErrno));
    return path;
}

QString LocalAIIngestOutputWriter::writeWikiPage(const QByteArray &output, const QString &filenameTemplate,
                                                 const LocalAICommandArgumentResolver::Values &values,
                                                 const QString &vaultRoot)
{
    // A title is text, not a place: its slashes never make folders.
    LocalAICommandArgumentResolver::Values nameValues = values;
    // Done on the copy, so the caller's values stay as they were. "Q1/Q2" becomes "Q1-Q2", while
    // slashes written in the template still make folders.
    if (const auto title = nameValues.find(LocalAICommandToken::title); title != nameValues.end())
        title->replace(QLatin1Char('/'), QLatin1Char('-'));
    const QString name = LocalAICommandArgumentResolver::resolve(filenameTemplate, nameValues).trimmed();
    if (name.isEmpty())
        throw LocalAIIngestOutputWriterError::emptyFilename();
    const QString target = pathInVault(vaultRoot, name);

    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder))
        throw LocalAIIngestOutputWriterError::writeFailed(folder, QStringLiteral("the folder cannot be created"));
    // The folder made may be a link target that leads out; check again.
    pathInVault(vaultRoot, name);

    // Attempt 0 is the name itself, so up to maxNameAttempts + 1 names are tried. Each suffix is
    // added to target, not to the last candidate, so "a.md" leads to "a-1.md" and "a-2.md", not
    // "a-1-2.md".
    for (int attempt = 0; attempt <= maxNameAttempts; ++attempt) {
        const QString candidate = attempt == 0 ? target : candidatePath(target, attempt);
        // O_EXCL: the name is taken atomically, so an existing page (or one
        // created by someone else a moment ago) is never overwritten.
        const int fd = ::open(QFile::encodeName(candidate).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            // With O_EXCL a link at the name also counts as taken, even a dangling one; other
            // errors end the search at once.
            if (errno == EEXIST)
                continue;
            throw LocalAIIngestOutputWriterError::writeFailed(candidate, systemError(errno));
        }
        // fsync runs only after a full write, and its failure counts as a failed write, so the
        // path is returned only once the system has reported the page stored.
        const bool written = writeAll(fd, output) && ::fsync(fd) == 0;
        const int writeErrno = errno;
        ::close(fd);
        // Removing the page keeps a cut-off text from staying under its name and from holding that
        // name on the next try.
        if (!written) {
            ::unlink(QFile::encodeName(candidate).constData());
            throw LocalAIIngestOutputWriterError::writeFailed(candidate, systemError(writeErrno));
        }
        return candidate;
    }
    writerLog().error(u"No free page name after %1 attempts for %2", maxNameAttempts, priv(target));
    throw LocalAIIngestOutputWriterError::writeFailed(
        target, QStringLiteral("no free file name after %1 attempts").arg(maxNameAttempts));
}

} // namespace Corvane
