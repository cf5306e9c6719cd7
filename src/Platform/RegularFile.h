#pragma once

// Only regular files are read. A FIFO, a device (a name that links to
// /dev/zero or /dev/urandom), a socket or a folder given where a file's
// contents are expected would block a reader for ever or never end, so they
// are refused with a clear error. The open itself never blocks (O_NONBLOCK,
// so a FIFO without a writer opens at once); the check is made on what was
// opened (fstat), so a name swapped after the check cannot slip through a
// caller that reads the descriptor.
//
//   RegularFile file = RegularFile::openForReading(path); // throws RegularFileError
//   read(file.descriptor(), ...);
//
// Callers that must give a library a path (not a descriptor) call check().
// Writers replace a file through writeAtomically(), which never follows a
// link at the destination and never replaces a special file.

#include "Platform/ComponentError.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>

#include <sys/types.h>

namespace Corvane {

enum class RegularFileErrorCode { missing, notRegularFile, unreadable, writeFailed };
// The message names the path; reason() is the same without it, for callers
// whose logs may name only the file.
class RegularFileError : public ComponentError<RegularFileErrorCode>
{
public:
    RegularFileError(RegularFileErrorCode code, const QString &path, QString reason, ErrorKind kind)
        : ComponentError(code, QStringLiteral("%1: %2").arg(path, reason), ErrorDomain::storage, kind)
        , m_reason(std::move(reason))
    {
    }

    const QString &reason() const noexcept { return m_reason; }

private:
    QString m_reason;
};

class RegularFile
{
public:
    enum class IfMissing { fail, pass };

    // Opens `path` read-only (close-on-exec, blocking reads once the check
    // passed). Throws RegularFileError: missing, notRegularFile or unreadable.
    static RegularFile openForReading(const QString &path);

    // The same for QFile users: opens the unopened `file` (named) read-only on
    // the checked descriptor. Throws RegularFileError like the above.
    static void openForReading(QFile &file);

    // The whole content of a regular file of at most `maxBytes` bytes (a
    // larger one is refused as unreadable before anything is read). Throws
    // RegularFileError: missing, notRegularFile or unreadable.
    static QByteArray readAll(const QString &path, qint64 maxBytes);

    // Whether an open descriptor is a regular file; for readers handed a file
    // that something else opened.
    static bool isRegularFile(int descriptor);

    // Opens, checks and closes again; for APIs that take a path. With
    // IfMissing::pass a missing file is fine (the caller creates it).
    static void check(const QString &path, IfMissing ifMissing = IfMissing::fail);

    // Writes the bytes to a new temporary file in the destination's folder and
    // renames it over the destination: a reader sees the old file or the whole
    // new one, a failure leaves nothing behind, a symbolic link at the
    // destination is replaced (never written through) and a special file there
    // (a FIFO, a device, a socket, a folder) is refused. A file replaced keeps
    // its permissions; a new one gets the usual ones (0666 less the umask).
    // The folder is never created. Throws RegularFileError: notRegularFile or
    // writeFailed.
    static void writeAtomically(const QString &path, const QByteArray &bytes);

    // Makes a new file at `path` holding the bytes, all at once: a reader
    // that finds the name finds the whole content. Anything already at the
    // name (a file, a link, anything) is left as it is and false returned.
    // With `mode`, the file gets those permissions. The folder is never
    // created. Throws RegularFileError: writeFailed.
    static bool createAtomically(const QString &path, const QByteArray &bytes,
                                 std::optional<mode_t> mode = std::nullopt);

    // Copies the regular file `from` into a new file `to`, through a
    // temporary file beside it: a reader that finds `to` finds the whole
    // copy, and a failure (a full disk) leaves nothing behind. Anything
    // already at `to` is left as it is and false returned. The folder is
    // never created. Throws RegularFileError: missing, notRegularFile or
    // unreadable for `from`, writeFailed for `to`.
    static bool copyToNewFile(const QString &from, const QString &to);

    RegularFile(RegularFile &&other) noexcept;
    RegularFile &operator=(RegularFile &&other) noexcept;
    RegularFile(const RegularFile &) = delete;
    RegularFile &operator=(const RegularFile &) = delete;
    ~RegularFile();

    int descriptor() const { return m_fd; }
    qint64 size() const { return m_size; }
    const QString &path() const { return m_path; }

    // Hands the descriptor on (the caller closes it); this object lets go of it.
    int release();

private:
    RegularFile(int fd, qint64 size, QString path);

    int m_fd = -1;
    qint64 m_size = 0;
    QString m_path;
};

} // namespace Corvane
