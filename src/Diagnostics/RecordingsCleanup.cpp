/*
 * Carries out the two clean-ups as blocking file work and reports them through a CleanupResult.
 * Archiving lists the top level of the recordings folder once, groups the files into units, and
 * moves those units whose newest file is older than the cutoff. Deleting takes its paths from the
 * caller, so it checks each one for place and file type before unlinking it. In both, a failure is
 * logged and recorded, and the remaining work goes on.
 */
#include "Diagnostics/RecordingsCleanup.h"

#include "Diagnostics/DiskUsageScanner.h"
#include "Platform/Logging/Logger.h"
#include "Recording/MixedRecordingMetadata.h"
#include "Recording/MixedRecordingMetadataError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Corvane::RecordingsCleanup {

namespace {

const Logger &diskUsageInspectorLog()
{
    // Built on the first call; C++ initialises a local static once even when several threads
    // arrive together.
    static const Logger logger = Logger::make(QStringLiteral("DiskUsageInspector"));
    return logger;
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString fileName(const QString &path)
{
    return QFileInfo(path).fileName();
}

// Uses lstat(), so a link whose target is missing still counts as a taken name.
bool lexists(const QString &path)
{
    struct stat info
    {
    };
    return lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// One thing to archive: a lone file, or a sidecar and the tracks it names.
struct Unit
{
    QStringList paths;
    std::int64_t bytes = 0;
};

// Groups the listed files so that each lands in exactly one unit. Example: "a.meta.json" names
// "a1.wav" and "a2.wav", but "a2.wav" is not in the folder; the unit is then the sidecar and
// "a1.wav", and an unrelated "b.wav" forms a unit of its own.
std::vector<Unit> unitsOf(const QString &root, const std::vector<DiskUsageEntry> &entries)
{
    std::map<QString, std::int64_t> sizes;
    for (const DiskUsageEntry &entry : entries)
        sizes[fileName(entry.path)] = entry.sizeBytes;

    // Which top-level files belong to which sidecar.
    std::map<QString, QString> ownerOf; // file name -> sidecar file name
    for (const DiskUsageEntry &entry : entries) {
        const QString name = fileName(entry.path);
        if (!name.endsWith(QLatin1String(".meta.json")))
            continue;
        std::optional<MixedRecordingMetadata> sidecar;
        try {
            sidecar = MixedRecordingMetadata::read(entry.path);
        } catch (const MixedRecordingMetadataError &) {
            continue; // not a readable sidecar: an ordinary file
        }
        // Plain assignment, so a sidecar belongs to itself even if another sidecar named it as a
        // track before.
        ownerOf[name] = name;
        for (const auto &track : sidecar->sources) {
            // Only bare names of listed files are accepted, so a sidecar cannot pull in a path
            // from elsewhere. emplace() keeps an existing owner: a track named by two sidecars
            // goes with the one listed first.
            if (MixedRecordingMetadata::isBareFileName(track.fileName) && sizes.count(track.fileName))
                ownerOf.emplace(track.fileName, name);
        }
    }

    std::vector<Unit> units;
    std::set<QString> done;
    for (const DiskUsageEntry &entry : entries) {
        const QString name = fileName(entry.path);
        const auto owner = ownerOf.find(name);
        const QString key = owner == ownerOf.end() ? name : owner->second;
        // The unit is built when the first of its files comes up; its other files share the key
        // and are skipped.
        if (!done.insert(key).second)
            continue;
        Unit unit;
        if (owner == ownerOf.end()) {
            unit.paths.append(entry.path);
            unit.bytes = entry.sizeBytes;
        } else {
            for (const auto &[member, sidecarName] : ownerOf) {
                if (sidecarName == key) {
                    unit.paths.append(root + QLatin1Char('/') + member);
                    unit.bytes += sizes[member];
                }
            }
        }
        units.push_back(std::move(unit));
    }
    return units;
}

// A unit is as old as its newest file: with a cutoff 7 days back, a track of 10 days and a sidecar
// of 2 days stay together in the recordings folder. A file whose time cannot be read counts as
// modified now, which also keeps its unit in place.
QDateTime newestModification(const Unit &unit)
{
    QDateTime newest;
    for (const QString &path : unit.paths) {
        const QDateTime modified = DiskUsageScanner::modificationTime(path).value_or(QDateTime::currentDateTimeUtc());
        if (!newest.isValid() || modified > newest)
            newest = modified;
    }
    return newest;
}

void logMoveFailure(const QString &path, const QString &reason)
{
    diskUsageInspectorLog().error(u"moveOldRecordings: failed to move %1: %2", priv(fileName(path)), pub(reason));
}

// Moves every file of the unit or none of them.
bool moveUnit(const Unit &unit, const QString &archiveDir, CleanupResult &result)
{
    // All names are checked before the first move, so that a known clash costs no moving and
    // putting back.
    for (const QString &path : unit.paths) {
        if (lexists(archiveDir + QLatin1Char('/') + fileName(path))) {
            logMoveFailure(path, QStringLiteral("a file of that name is already in the archive"));
            result.failed.insert(result.failed.end(), unit.paths.begin(), unit.paths.end());
            return false;
        }
    }
    std::vector<CleanupResult::Move> moved;
    for (const QString &path : unit.paths) {
        const QString target = archiveDir + QLatin1Char('/') + fileName(path);
        const QString failure = moveWithoutReplacing(path, target);
        if (!failure.isEmpty()) {
            logMoveFailure(path, failure);
            // Files of this unit that were already moved go back, again without replacing
            // anything. A failure to put one back is logged and the others are still tried.
            for (const auto &back : moved) {
                const QString undo = moveWithoutReplacing(back.to, back.from);
                if (!undo.isEmpty())
                    diskUsageInspectorLog().error(u"moveOldRecordings: could not put back %1: %2",
                                                  priv(fileName(back.to)), pub(undo));
            }
            result.failed.insert(result.failed.end(), unit.paths.begin(), unit.paths.end());
            return false;
        }
        moved.push_back({path, target});
    }
    // The result is updated only after the last file has moved, so counts and moves never describe
    // part of a unit.
    result.filesAffected += int(moved.size());
    result.bytesReclaimed += unit.bytes;
    result.moved.insert(result.moved.end(), moved.begin(), moved.end());
    return true;
}

// The folder's real path with a trailing "/", for "is inside" checks.
QString insidePrefix(const QString &folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    // The closing "/" keeps "/d/rec2/x.wav" from passing as inside "/d/rec". A folder that cannot
    // be resolved is compared by its cleaned path.
    return (canonical.isEmpty() ? QDir::cleanPath(folder) : canonical) + QLatin1Char('/');
}

// Example with root "/d/rec": "/d/rec/../x.wav" cleans to "/d/x.wav", whose parent "/d/" lacks the
// prefix "/d/rec/", so it is refused. Files in subfolders pass. The last path component is not
// resolved; remove() turns links down by file type.
bool isInside(const QString &path, const QString &root)
{
    const QString clean = QDir::cleanPath(path);
    if (!QDir::isAbsolutePath(clean))
        return false;
    // Judged by the folder it sits in, with links resolved: a linked folder
    // inside the recordings folder does not let a path reach elsewhere, and
    // the recordings folder may be named through a link.
    const QString canonicalParent = QFileInfo(QFileInfo(clean).absolutePath()).canonicalFilePath();
    if (canonicalParent.isEmpty()) // the folder is gone, so is the file
        return clean.startsWith(QDir::cleanPath(root) + QLatin1Char('/'));
    return (canonicalParent + QLatin1Char('/')).startsWith(insidePrefix(root));
}

} // namespace

// Returns an empty string on success, otherwise the reason for the log. Tries a rename first, and
// copies only when source and target lie on different file systems.
QString moveWithoutReplacing(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return {};
    const int error = errno;
    if (error == EEXIST)
        return QStringLiteral("a file of that name is already in the archive");
    if (error == EINVAL || error == ENOSYS) {
        // A file system without the no-replace flag: check, then rename.
        if (lexists(to))
            return QStringLiteral("a file of that name is already in the archive");
        if (std::rename(source.constData(), target.constData()) == 0)
            return {};
        return errnoText(errno);
    }
    if (error != EXDEV)
        return errnoText(error);

    // Another file system: copy beside the target, then put it in place.
    namespace fs = std::filesystem;
    // The copy grows under another name, so the target name appears only once the content is
    // complete. Lying in the same folder, it can be renamed into place.
    const fs::path partial = fs::path(target.toStdString() + ".partial");
    std::error_code ec;
    fs::copy_file(fs::path(source.toStdString()), partial, fs::copy_options::none, ec);
    if (ec) {
        // The reason is read first, because remove() overwrites ec.
        const QString reason = QString::fromStdString(ec.message());
        fs::remove(partial, ec);
        return reason;
    }
    // Keep the recording's own times: its age is what the archive goes by.
    struct stat info
    {
    };
    if (stat(source.constData(), &info) == 0) {
        const timespec times[2] = {info.st_atim, info.st_mtim};
        utimensat(AT_FDCWD, partial.c_str(), times, 0);
    }
    // The target name may have been taken while the copy ran, so this step refuses to replace a
    // file as well.
    if (renameat2(AT_FDCWD, partial.c_str(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) != 0) {
        const int renameError = errno;
        fs::remove(partial, ec);
        return errnoText(renameError);
    }
    // The source goes only after the copy is in place. If it cannot be removed, the copy is taken
    // away again, so that a recording reported as not moved does not exist twice.
    if (unlink(source.constData()) != 0) {
        const int unlinkError = errno;
        fs::remove(fs::path(target.toStdString()), ec);
        return errnoText(unlinkError);
    }
    return {};
}

// archiveDir must exist already, as nothing here creates it; without it the moves fail and their
// units are listed as failed. A unit whose newest file is exactly at the cutoff stays.
CleanupResult archive(const QString &recordingsRoot, const QString &archiveDir, const QDateTime &cutoff)
{
    CleanupResult result;
    const std::vector<DiskUsageEntry> entries = DiskUsageScanner::topLevelFiles(recordingsRoot,
                                                                                DiskUsageCategory::recordings);
    for (const Unit &unit : unitsOf(recordingsRoot, entries)) {
        if (newestModification(unit) < cutoff)
            moveUnit(unit, archiveDir, result);
    }
    diskUsageInspectorLog().info(u"moveOldRecordings: moved %1 files (%2 bytes)", pub(result.filesAffected),
                                 pub(result.bytesReclaimed));
    return result;
}

// The result carries the paths as the caller gave them, not in cleaned form. A path given twice is
// deleted once and then found gone: it counts 2 files, but its bytes once.
CleanupResult remove(const QString &recordingsRoot, const QStringList &paths)
{
    CleanupResult result;
    for (const QString &path : paths) {
        if (!isInside(path, recordingsRoot)) {
            diskUsageInspectorLog().error(u"deleteExportedRecordings: refused %1: not inside the recordings folder",
                                          priv(path));
            result.failed.push_back(path);
            continue;
        }
        const QByteArray native = QFile::encodeName(QDir::cleanPath(path));
        struct stat info
        {
        };
        if (lstat(native.constData(), &info) != 0) {
            // ENOTDIR means that a part of the path is no longer a folder, so the file cannot
            // exist either.
            if (errno == ENOENT || errno == ENOTDIR) {
                ++result.filesAffected; // already gone
                result.deleted.push_back(path);
            } else {
                diskUsageInspectorLog().error(u"deleteExportedRecordings: failed to remove %1: %2",
                                              priv(fileName(path)), pub(errnoText(errno)));
                result.failed.push_back(path);
            }
            continue;
        }
        if (!S_ISREG(info.st_mode)) {
            diskUsageInspectorLog().error(u"deleteExportedRecordings: refused %1: not a regular file",
                                          priv(fileName(path)));
            result.failed.push_back(path);
            continue;
        }
        // Taken from the information read before unlink(), as the path can no longer be examined
        // afterwards.
        const std::int64_t size = static_cast<std::int64_t>(info.st_blocks) * 512;
        if (unlink(native.constData()) != 0) {
            // The file vanished between the check and unlink(). It counts as deleted, but adds no
            // bytes because this run did not free them.
            if (errno == ENOENT) {
                ++result.filesAffected;
                result.deleted.push_back(path);
            } else {
                diskUsageInspectorLog().error(u"deleteExportedRecordings: failed to remove %1: %2",
                                              priv(fileName(path)), pub(errnoText(errno)));
                result.failed.push_back(path);
            }
            continue;
        }
        ++result.filesAffected;
        result.bytesReclaimed += size;
        result.deleted.push_back(path);
    }
    diskUsageInspectorLog().info(u"deleteExportedRecordings: deleted %1 files (%2 bytes)", pub(result.filesAffected),
                                 pub(result.bytesReclaimed));
    return result;
}

} // namespace Corvane::RecordingsCleanup
