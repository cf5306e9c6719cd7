/*
 * Runs the two clean-ups as file work first and library rows second, and lists the exported audio
 * that can be deleted. archive() and deleteAudio() wait for the inspector, return early when it
 * reports no moved or deleted file, and otherwise rewrite the matching recordings and save the
 * context. They differ on failure: moves are reversed, deletions cannot be. Rows and files are
 * matched by path strings, so both sides pass through QDir::cleanPath first. The coroutines take
 * their arguments by value, which keeps them alive across a suspension.
 */
#include "Corvane/Screens/Settings/DiskUsageLibrary.h"

#include "Diagnostics/DiskUsageError.h"
#include "Diagnostics/DiskUsageInspector.h"
#include "Diagnostics/DiskUsageScanner.h"
#include "Diagnostics/RecordingsCleanup.h"
#include "Export/SourcePageRenderer.h"
#include "Models/Recording.h"
#include "Models/Transcript.h"
#include "Platform/Bookmark.h"
#include "Platform/CorvaneError.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Worker.h"
#include "Recording/MixedRecordingMetadata.h"
#include "Recording/MixedRecordingMetadataError.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <exception>
#include <map>

namespace Corvane {

namespace {

const Logger &diskUsageLibraryLog()
{
    static const Logger logger = Logger::make(QStringLiteral("DiskUsageLibrary"));
    return logger;
}

// How much of a note is read for its front matter, and how many notes a
// vault scan reads at most.
constexpr qint64 kFrontMatterBytes = 16 * 1024;
constexpr int kMostNotes = 50'000;

// Gives nothing for a bookmark that is missing, empty or cannot be resolved; callers then treat
// the recording as having no such file.
std::optional<QString> bookmarkPath(const std::optional<QByteArray> &bookmark)
{
    if (!bookmark || bookmark->isEmpty())
        return std::nullopt;
    try {
        return QDir::cleanPath(Bookmark::resolve(*bookmark).path);
    } catch (const BookmarkError &) {
        return std::nullopt;
    }
}

// `path` lies in `root` or a folder below it, links resolved.
bool folderIsInside(const QString &path, const QString &root)
{
    // Only the parent folder is resolved, so the file itself may be gone, but the folder must
    // exist: canonicalFilePath() is empty otherwise, which counts as outside. The added slashes
    // keep /data/rec2 from passing as inside /data/rec.
    const QString folder = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    return !folder.isEmpty() && !canonicalRoot.isEmpty()
        && (folder + QLatin1Char('/')).startsWith(canonicalRoot + QLatin1Char('/'));
}

// The recording's audio inside the recordings folder: its audio file, and
// for a two-track recording the sidecar and both tracks.
QStringList audioFilesOf(const Recording &recording, const QString &root)
{
    QStringList paths;
    if (const auto audio = bookmarkPath(recording.audioFileURL()))
        paths << *audio;
    if (const auto sidecar = recording.mixedSidecarFileName();
        sidecar && MixedRecordingMetadata::isBareFileName(*sidecar)) {
        const QString sidecarPath = QDir(root).filePath(*sidecar);
        try {
            // Reading comes before the sidecar is added, so an unreadable one is left out along
            // with its tracks.
            const MixedRecordingMetadata metadata = MixedRecordingMetadata::read(sidecarPath);
            paths << QDir::cleanPath(sidecarPath);
            for (const auto &track : metadata.sources) {
                if (const auto trackPath = metadata.trackPath(track.audioSource, root))
                    paths << QDir::cleanPath(*trackPath);
            }
        } catch (const MixedRecordingMetadataError &) {
            // No readable sidecar: only the audio file counts.
        }
    }
    QStringList inside;
    for (const QString &path : paths) {
        // Drops repeats, such as an audio file that is also one of the tracks, and paths outside
        // the recordings folder.
        if (!inside.contains(path) && folderIsInside(path, root))
            inside << path;
    }
    return inside;
}

// The list is a by-value parameter and so lives in the coroutine's own frame; the task does not
// depend on the lambda that made it.
QCoro::Task<QStringList> listed(QStringList paths)
{
    co_return paths;
}

} // namespace

DiskUsageLibrary::DiskUsageLibrary(DiskUsageInspector &inspector, ModelContext &context)
    : m_inspector(inspector)
    , m_context(context)
{
}

QCoro::Task<DiskUsageReport> DiskUsageLibrary::scan()
{
    auto scanning = m_inspector.inspect();
    co_return co_await std::move(scanning);
}

std::set<QUuid> DiskUsageLibrary::exportedTranscriptIds(const QString &vaultRoot)
{
    std::set<QUuid> ids;
    if (vaultRoot.isEmpty() || !QFileInfo(vaultRoot).isDir())
        return ids;
    // Without QDir::Hidden hidden files and folders are skipped, and folders
    // reached through links are not entered.
    QDirIterator notes(vaultRoot, {QStringLiteral("*.md")}, QDir::Files | QDir::NoSymLinks,
                       QDirIterator::Subdirectories);
    int read = 0;
    while (notes.hasNext() && read < kMostNotes) {
        QFile note(notes.next());
        // Counted before opening, so unreadable notes use up the limit too and the loop stays
        // bounded.
        ++read;
        if (!note.open(QIODevice::ReadOnly))
            continue;
        // The cut at 16384 bytes can split a UTF-8 character, which affects only the end of the
        // head. Line ends are unified next, so a note with CRLF is parsed like one with LF.
        QString head = QString::fromUtf8(note.read(kFrontMatterBytes));
        head.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        if (const auto id = SourcePageRenderer::readTranscriptId(head))
            ids.insert(*id);
    }
    return ids;
}

QCoro::Task<std::vector<DiskUsageLibrary::ExportedAudioFile>>
DiskUsageLibrary::exportedAudio(std::optional<QString> vaultRoot)
{
    std::vector<ExportedAudioFile> files;
    if (!vaultRoot || vaultRoot->isEmpty())
        co_return files;
    const QString root = *vaultRoot;
    // The job copies the path and calls a static function, so it touches no member; the library
    // context is read only after the await.
    auto job = [root] { return exportedTranscriptIds(root); };
    auto scanning = runOnWorker(std::move(job));
    const std::set<QUuid> ids = co_await std::move(scanning);
    if (ids.empty())
        co_return files;

    const QString recordings = m_inspector.recordingsRoot();
    QStringList seen;
    for (const auto &recording : m_context.fetch<Recording>()) {
        const auto transcript = recording->transcript();
        if (!transcript || !ids.count(transcript->id()))
            continue;
        for (const QString &path : audioFilesOf(*recording, recordings)) {
            // Recordings can share a file; it is listed once, under the title of the first, so its
            // size is not counted twice.
            if (seen.contains(path))
                continue;
            seen << path;
            if (const auto size = DiskUsageScanner::regularFileSize(path))
                files.push_back({path, *size, recording->title()});
        }
    }
    co_return files;
}

QCoro::Task<CleanupResult> DiskUsageLibrary::archive(int days, std::optional<DiskUsageVaultHandle> vault)
{
    auto running = m_inspector.runCleanup(MoveOldRecordingsToArchive{days}, std::move(vault), {});
    CleanupResult result = co_await std::move(running);
    if (result.moved.empty())
        co_return result;
    // The error is carried out of the handler as text because C++ does not allow co_await inside a
    // catch block, and the undo has to be awaited.
    std::optional<QString> failure;
    try {
        pointRowsAtMovedFiles(result);
        m_context.saveOrRollBack();
    } catch (const std::exception &error) {
        failure = errorDescription(error);
    }
    if (failure) {
        diskUsageLibraryLog().error(u"archive: the library could not be updated (%1); moving the files back",
                                    pub(*failure));
        // The rows still name the old places: put the files back there.
        auto moves = result.moved;
        auto job = [moves] {
            int stuck = 0;
            // Undone in reverse, last move first. A non-empty answer counts as a file that could
            // not go back, and the rest are still tried.
            for (auto move = moves.rbegin(); move != moves.rend(); ++move) {
                if (!RecordingsCleanup::moveWithoutReplacing(move->to, move->from).isEmpty())
                    ++stuck;
            }
            return stuck;
        };
        auto undoing = runOnWorker(std::move(job));
        const int stuck = co_await std::move(undoing);
        if (stuck > 0)
            diskUsageLibraryLog().error(u"archive: %1 files stay in the archive", pub(stuck));
        // Thrown whether or not every file went back, so a caller gets a result with moves only
        // after the rows were saved.
        throw DiskUsageError::policyExecutionFailed(QStringLiteral("update the library: ") + *failure);
    }
    co_return result;
}

QCoro::Task<CleanupResult> DiskUsageLibrary::deleteAudio(QStringList paths)
{
    // Hands back exactly the given list, so the files come from the caller's confirmed choice and
    // not from a new scan of the vault.
    DiskUsageInspector::ExportedFilesProvider provider = [paths] { return listed(paths); };
    auto running = m_inspector.runCleanup(DeleteRecordingsWithExportedTranscript{}, std::nullopt, std::move(provider));
    CleanupResult result = co_await std::move(running);
    if (result.deleted.empty())
        co_return result;
    try {
        markAudioRemoved(result);
        m_context.saveOrRollBack();
    } catch (const std::exception &error) {
        const QString reason = errorDescription(error);
        diskUsageLibraryLog().error(u"deleteAudio: the library could not be updated: %1", pub(reason));
        throw DiskUsageError::policyExecutionFailed(QStringLiteral("update the library: ") + reason);
    }
    co_return result;
}

void DiskUsageLibrary::pointRowsAtMovedFiles(const CleanupResult &result)
{
    // Keyed by the cleaned old path because bookmarkPath() cleans too: a move from /r//a.m4a to
    // /v/a.m4a is found for a row that names /r/a.m4a.
    std::map<QString, QString> movedTo;
    for (const auto &move : result.moved)
        movedTo[QDir::cleanPath(move.from)] = move.to;
    const auto newPlace = [&movedTo](const std::optional<QByteArray> &bookmark) -> std::optional<QString> {
        const auto path = bookmarkPath(bookmark);
        if (!path)
            return std::nullopt;
        const auto found = movedTo.find(*path);
        return found == movedTo.end() ? std::nullopt : std::optional(found->second);
    };
    // Audio and video are looked up separately, so a row can change in one and keep the other.
    // Saving is left to archive().
    for (const auto &recording : m_context.fetch<Recording>()) {
        if (const auto audio = newPlace(recording->audioFileURL()))
            recording->setAudioFileURL(Bookmark::make(*audio));
        if (const auto video = newPlace(recording->videoFileURL()))
            recording->setVideoFileURL(Bookmark::make(*video));
    }
}

void DiskUsageLibrary::markAudioRemoved(const CleanupResult &result)
{
    QStringList deleted;
    for (const QString &path : result.deleted)
        deleted << QDir::cleanPath(path);
    const QString root = m_inspector.recordingsRoot();
    for (const auto &recording : m_context.fetch<Recording>()) {
        if (const auto audio = bookmarkPath(recording->audioFileURL()); audio && deleted.contains(*audio))
            recording->setAudioFileURL(std::nullopt);
        // The row holds a bare file name while the deleted list holds full paths: with the root
        // /r, a.json is compared as /r/a.json.
        if (const auto sidecar = recording->mixedSidecarFileName();
            sidecar && MixedRecordingMetadata::isBareFileName(*sidecar)
            && deleted.contains(QDir::cleanPath(QDir(root).filePath(*sidecar))))
            recording->setMixedSidecarFileName(std::nullopt);
    }
}

} // namespace Corvane
