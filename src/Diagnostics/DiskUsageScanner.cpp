/*
 * Measures disk space with the POSIX directory calls, reading the blocks allocated to a file
 * instead of its length. The recursive total works from open folder descriptors and is strict:
 * apart from entries that vanish during the walk, one failure voids the whole sum with an
 * exception. The flat listing is lenient and drops whatever it cannot examine. No state is kept
 * between calls.
 */
#include "Diagnostics/DiskUsageScanner.h"

#include "Diagnostics/DiskUsageError.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Corvane::DiskUsageScanner {

namespace {

// closedir() also closes the descriptor that dirfd() returns, so that one must not be closed
// separately.
struct DirCloser
{
    void operator()(DIR *dir) const { closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

std::int64_t allocated(const struct stat &info)
{
    // st_blocks counts units of 512 bytes whatever the block size of the file system: 8 blocks
    // give 4096 bytes.
    return static_cast<std::int64_t>(info.st_blocks) * 512;
}

bool isHidden(const char *name)
{
    return name[0] == '.';
}

// Walks the folder open as `fd` (taken over). Returns false when a folder of
// the tree cannot be opened or read.
bool sumTree(int fd, std::int64_t &total)
{
    DirHandle dir(fdopendir(fd));
    if (!dir) {
        // fdopendir() takes the descriptor over only when it succeeds; after a failure it is still
        // ours to close.
        close(fd);
        return false;
    }
    const int dirFd = dirfd(dir.get());
    for (;;) {
        // readdir() returns null both at the end and on an error, and errno alone tells them
        // apart. It is cleared before every call because the calls in the loop body may have set
        // it.
        errno = 0;
        const dirent *entry = readdir(dir.get());
        if (!entry)
            return errno == 0;
        if (isHidden(entry->d_name))
            continue; // also "." and ".."
        struct stat info
        {
        };
        if (fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                continue; // removed while we walked
            return false;
        }
        if (S_ISREG(info.st_mode)) {
            total += allocated(info);
        } else if (S_ISDIR(info.st_mode)) {
            // Opened relative to the parent's descriptor. If the entry has become a link since
            // fstatat(), O_NOFOLLOW makes the open fail and the walk with it. Each level of
            // nesting keeps one descriptor open.
            const int child = openat(dirFd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child < 0) {
                if (errno == ENOENT)
                    continue;
                return false;
            }
            if (!sumTree(child, total))
                return false;
        }
    }
}

} // namespace

bool isHiddenName(const QString &name)
{
    return name.startsWith(QLatin1Char('.'));
}

std::optional<std::int64_t> regularFileSize(const QString &path)
{
    struct stat info
    {
    };
    if (lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return allocated(info);
}

std::int64_t folderTotal(const QString &root)
{
    const QByteArray native = QFile::encodeName(root);
    struct stat info
    {
    };
    // stat() follows links, so the root itself may be one, unlike the folders below it.
    if (stat(native.constData(), &info) != 0) {
        if (errno == ENOENT)
            return 0;
        throw DiskUsageError::directoryUnreadable(root);
    }
    const int fd = open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw DiskUsageError::directoryUnreadable(root);
    std::int64_t total = 0;
    if (!sumTree(fd, total))
        throw DiskUsageError::directoryUnreadable(root);
    return total;
}

std::vector<DiskUsageEntry> topLevelFiles(const QString &root, DiskUsageCategory category)
{
    std::vector<DiskUsageEntry> entries;
    const QByteArray native = QFile::encodeName(root);
    DirHandle dir(opendir(native.constData()));
    if (!dir)
        return entries;
    const int dirFd = dirfd(dir.get());
    while (const dirent *entry = readdir(dir.get())) {
        if (isHidden(entry->d_name))
            continue;
        struct stat info
        {
        };
        if (fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        entries.push_back({QUuid::createUuid(), root + QLatin1Char('/') + name, allocated(info), category});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const DiskUsageEntry &a, const DiskUsageEntry &b) { return a.sizeBytes > b.sizeBytes; });
    return entries;
}

std::optional<QDateTime> modificationTime(const QString &path)
{
    struct stat info
    {
    };
    if (lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    // Nanoseconds are cut to whole milliseconds: 5 s and 250,999,999 ns give 5250.
    const qint64 ms = qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

} // namespace Corvane::DiskUsageScanner
