/*
 * Reads, writes and copies files while refusing FIFOs, devices, folders and other things that are
 * not regular files. Reading goes through openChecked(), which judges the opened descriptor, so
 * what was checked is what gets read. Writing fills and syncs a temporary file in the
 * destination's folder and then gives it the final name: rename() where an existing file is to be
 * replaced, link() where it must be left alone. Failures are thrown as RegularFileError, except
 * that a name already taken makes the link-based calls return false.
 */
#include "Platform/RegularFile.h"

#include "Platform/LocalPath.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <utility>
#include <vector>

namespace Corvane {

namespace {

// Only writeFailed maps to the storage-write kind. A destination refused as notRegularFile is
// therefore reported with the read kind, even when it came up during a write.
RegularFileError failure(RegularFileErrorCode code, const QString &path, const QString &reason)
{
    const ErrorKind kind = code == RegularFileErrorCode::writeFailed ? ErrorKind::storageWriteFailed
                                                                     : ErrorKind::storageReadFailed;
    return RegularFileError(code, path, reason, kind);
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString whatItIs(mode_t mode)
{
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISCHR(mode))
        return QStringLiteral("a character device");
    if (S_ISBLK(mode))
        return QStringLiteral("a block device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    return QStringLiteral("a special file");
}

RegularFileError notRegular(const QString &path, mode_t mode)
{
    return failure(RegularFileErrorCode::notRegularFile, path,
                   QStringLiteral("not a regular file (%1)").arg(whatItIs(mode)));
}

// Ignores -1, the value left behind by a move, a release or a failed open.
void closeQuietly(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

// write() may take only part of the data: of 10 bytes with 4 written, the next round sends the
// remaining 6. On false, errno still holds the cause and must be read before any other call.
bool writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

} // namespace

// Takes ownership of the descriptor. The size is the one seen at opening and does not follow later
// changes.
RegularFile::RegularFile(int fd, qint64 size, QString path)
    : m_fd(fd)
    , m_size(size)
    , m_path(std::move(path))
{
}

// The source is left with -1, so its destructor closes nothing.
RegularFile::RegularFile(RegularFile &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_size(other.m_size)
    , m_path(std::move(other.m_path))
{
}

RegularFile &RegularFile::operator=(RegularFile &&other) noexcept
{
    // Without this test a self-assignment would close the descriptor it is about to keep.
    if (this != &other) {
        closeQuietly(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_size = other.m_size;
        m_path = std::move(other.m_path);
    }
    return *this;
}

RegularFile::~RegularFile()
{
    closeQuietly(m_fd);
}

// The caller owns the descriptor from here on and has to close it.
int RegularFile::release()
{
    return std::exchange(m_fd, -1);
}

namespace {

// The outcome of openChecked(): fd is valid only while failed is empty, and nothing here closes
// it, so the receiver must take it over.
struct Opened
{
    int fd = -1;
    qint64 size = 0;
    std::optional<RegularFileErrorCode> failed;
    QString reason;
};

Opened openChecked(const QString &path)
{
    const QByteArray encoded = LocalPath::encode(path);
    if (encoded.isEmpty())
        return {-1, 0, RegularFileErrorCode::missing, QStringLiteral("no file name")};
    // O_NONBLOCK: a FIFO with no writer (or a device that waits) must not
    // hold the open; O_NOCTTY: a terminal never becomes ours.
    const int fd = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // Saved at once, because building the result could change errno.
        const int error = errno;
        // Only ENOENT counts as missing, the one code that check() can be told to let pass; a
        // denied permission, for example, is unreadable.
        return {-1, 0, error == ENOENT ? RegularFileErrorCode::missing : RegularFileErrorCode::unreadable,
                systemReason(error)};
    }
    struct stat info
    {
    };
    // Asks about the descriptor and not the path, which could name another file by now.
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        closeQuietly(fd);
        return {-1, 0, RegularFileErrorCode::unreadable, systemReason(error)};
    }
    if (!S_ISREG(info.st_mode)) {
        closeQuietly(fd);
        return {-1, 0, RegularFileErrorCode::notRegularFile,
                QStringLiteral("not a regular file (%1)").arg(whatItIs(info.st_mode))};
    }
    // A regular file never blocks; readers that wait on EAGAIN get plain reads.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return {fd, qint64(info.st_size), std::nullopt, {}};
}

} // namespace

RegularFile RegularFile::openForReading(const QString &path)
{
    Opened opened = openChecked(path);
    if (opened.failed)
        throw failure(*opened.failed, path, opened.reason);
    return RegularFile(opened.fd, opened.size, path);
}

// Opens the file under the name the QFile already carries, with the same checks as the other
// overload.
void RegularFile::openForReading(QFile &file)
{
    const QString path = file.fileName();
    Opened opened = openChecked(path);
    if (opened.failed)
        throw failure(*opened.failed, path, opened.reason);
    // With AutoCloseHandle the QFile closes the descriptor later; if it cannot take it over, it is
    // closed here.
    if (!file.open(opened.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        closeQuietly(opened.fd);
        throw failure(RegularFileErrorCode::unreadable, path, file.errorString());
    }
}

QByteArray RegularFile::readAll(const QString &path, qint64 maxBytes)
{
    QFile file(path);
    openForReading(file);
    // Refuses a file that is too large before reading any of it.
    if (file.size() > maxBytes)
        throw failure(RegularFileErrorCode::unreadable, path, QStringLiteral("larger than %1 bytes").arg(maxBytes));
    // Asks for one byte over the limit, because the file may have grown since the size was taken
    // or may report a size of 0 as files in /proc do. With a limit of 100, a result of 101 bytes
    // is refused and exactly 100 is accepted.
    QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        throw failure(RegularFileErrorCode::unreadable, path, file.errorString());
    if (bytes.size() > maxBytes)
        throw failure(RegularFileErrorCode::unreadable, path, QStringLiteral("larger than %1 bytes").arg(maxBytes));
    return bytes;
}

// Leaves the descriptor open and in the caller's hands; a negative one gives false.
bool RegularFile::isRegularFile(int descriptor)
{
    struct stat info
    {
    };
    return descriptor >= 0 && ::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode);
}

void RegularFile::check(const QString &path, IfMissing ifMissing)
{
    try {
        // Opening does all the checking, and the descriptor is closed again at once. The answer
        // holds for this moment only, as the path may change afterwards.
        RegularFile file = openForReading(path);
    } catch (const RegularFileError &error) {
        if (error.code() == RegularFileErrorCode::missing && ifMissing == IfMissing::pass)
            return;
        throw;
    }
}

namespace {

// The bytes in a new hidden file beside `path` (in the same folder, so it can
// be renamed or linked into place), written and synced; its name. With
// `mode`, the file gets it. A failure leaves nothing behind.
// A new hidden temporary file beside `path`, filled by `fill` (which writes
// to the descriptor and returns 0 or the errno of its failure) and synced;
// its name. Nothing is left behind when it fails.
template<typename Fill>
QByteArray writeTemporaryWith(const QString &path, std::optional<mode_t> mode, Fill fill)
{
    const QFileInfo info(path);
    const QByteArray folder = LocalPath::encode(info.absolutePath());
    const QByteArray stem = LocalPath::encode(info.fileName());
    QByteArray temporary;
    int fd = -1;
    // Only a name that is already taken leads to another try, up to 16 in all; any other error
    // ends the loop.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        // For notes.txt this gives .notes.txt., a random number in base 36, and .part.
        temporary = folder + "/." + stem + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 36)
            + ".part";
        // O_EXCL|O_NOFOLLOW: a name planted in the folder is never opened.
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        throw failure(RegularFileErrorCode::writeFailed, path, systemReason(errno));

    // Cleans up and returns the exception for the caller to throw. The error comes in as an
    // argument because close() and unlink() can overwrite errno.
    auto abandon = [&](int error) {
        closeQuietly(fd);
        ::unlink(temporary.constData());
        return failure(RegularFileErrorCode::writeFailed, path, systemReason(error));
    };
    // The mode given to open() is cut down by the umask (0666 becomes 0644 under 022), whereas
    // fchmod() sets the wanted mode exactly.
    if (mode && ::fchmod(fd, *mode) != 0)
        throw abandon(errno);
    if (const int error = fill(fd); error != 0)
        throw abandon(error);
    // The contents must be on disk before the file gets its final name, or a crash could leave
    // that name on an incomplete file.
    if (::fsync(fd) != 0)
        throw abandon(errno);
    const int closed = ::close(fd);
    // The descriptor is given up even when close() reports an error, so abandon() must not close
    // it a second time.
    fd = -1;
    if (closed != 0)
        throw abandon(errno);
    return temporary;
}

QByteArray writeTemporary(const QString &path, const QByteArray &bytes, std::optional<mode_t> mode)
{
    return writeTemporaryWith(path, mode,
                              [&](int fd) { return writeAll(fd, bytes.constData(), bytes.size()) ? 0 : errno; });
}

// Gives the temporary file the name `path` unless something is there
// already (false); link() never replaces what is at the name, nor follows a
// link there. The temporary name goes either way.
bool linkIntoPlace(const QByteArray &temporary, const QString &path)
{
    const int linked = ::link(temporary.constData(), LocalPath::encode(path).constData());
    // Kept for the tests below, since unlink() may change errno. After a successful link the file
    // lives on under its final name.
    const int error = errno;
    ::unlink(temporary.constData());
    if (linked == 0)
        return true;
    if (error == EEXIST)
        return false;
    throw failure(RegularFileErrorCode::writeFailed, path, systemReason(error));
}

} // namespace

void RegularFile::writeAtomically(const QString &path, const QByteArray &bytes)
{
    const QByteArray target = LocalPath::encode(path);
    if (target.isEmpty())
        throw failure(RegularFileErrorCode::writeFailed, path, QStringLiteral("no file name"));

    // lstat: a link at the destination is itself replaced, so where it points
    // never matters.
    struct stat existing
    {
    };
    // Replacing creates a new file, so the old permission bits are carried over; otherwise a 0600
    // file could come out as 0644. They stay unset for a new name or a link, and the umask then
    // decides.
    std::optional<mode_t> keepMode;
    if (::lstat(target.constData(), &existing) == 0) {
        if (S_ISREG(existing.st_mode))
            keepMode = existing.st_mode & 07777;
        else if (!S_ISLNK(existing.st_mode))
            throw notRegular(path, existing.st_mode);
    } else if (errno != ENOENT) {
        throw failure(RegularFileErrorCode::writeFailed, path, systemReason(errno));
    }

    const QByteArray temporary = writeTemporary(path, bytes, keepMode);
    // Refuse a special file that appeared while the bytes were written.
    if (::lstat(target.constData(), &existing) == 0 && !S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode)) {
        ::unlink(temporary.constData());
        throw notRegular(path, existing.st_mode);
    }
    // rename() swaps the name in one step: a reader opening the path gets either the whole old
    // file or the whole new one.
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        throw failure(RegularFileErrorCode::writeFailed, path, systemReason(error));
    }
}

// Returns false when the name is already taken and leaves what is there untouched. That is found
// out only at the link step, after the bytes have been written to the temporary file.
bool RegularFile::createAtomically(const QString &path, const QByteArray &bytes, std::optional<mode_t> mode)
{
    if (LocalPath::encode(path).isEmpty())
        throw failure(RegularFileErrorCode::writeFailed, path, QStringLiteral("no file name"));
    return linkIntoPlace(writeTemporary(path, bytes, mode), path);
}

bool RegularFile::copyToNewFile(const QString &from, const QString &to)
{
    if (LocalPath::encode(to).isEmpty())
        throw failure(RegularFileErrorCode::writeFailed, to, QStringLiteral("no file name"));
    // Opened first, so a missing or special source throws before anything is created at the
    // destination.
    const RegularFile source = openForReading(from);
    // writeTemporaryWith() reports whatever its fill step returns as a write failure on the
    // destination. This remembers that the error came from reading, so the catch below can blame
    // the source instead.
    std::optional<int> readError;
    QByteArray temporary;
    try {
        // No mode is passed, so the copy gets default permissions under the umask and not those of
        // the source.
        temporary = writeTemporaryWith(to, std::nullopt, [&](int fd) {
        std::vector<char> buffer(1 << 20);
        for (;;) {
            const ssize_t got = ::read(source.descriptor(), buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                readError = errno;
                return errno;
            }
            // Copies up to the actual end of the file and does not depend on the size noted at
            // opening.
            if (got == 0)
                return 0;
            if (!writeAll(fd, buffer.data(), qint64(got)))
                return errno;
        }
        });
    } catch (const RegularFileError &) {
        if (readError)
            throw failure(RegularFileErrorCode::unreadable, from, systemReason(*readError));
        throw;
    }
    return linkIntoPlace(temporary, to);
}

} // namespace Corvane
