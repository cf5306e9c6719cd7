#pragma once

// The disk clean-up policies over the library: the inspector does the file
// work, then the recordings that refer to the files are brought up to date,
// so no row is left pointing at a file that moved or went away.
//
// - Archive: old recordings move into "<archive root>/recordings" (a
//   two-track recording with its sidecar and tracks together); each
//   recording whose audio or video moved points at its new place. When the
//   library cannot be saved the files are moved back and the run fails.
// - Delete exported audio: the audio of recordings whose transcripts the
//   vault holds (a note or source page whose front matter names the
//   transcript's id) is listed first, for the user to confirm; the run
//   deletes exactly the confirmed files and marks each recording's audio as
//   removed (no audio file, no two-track sidecar).
//
// Only files inside the recordings folder are ever listed or touched. Every
// operation runs to its end once started, also when its caller has gone: a
// caller holds the library by shared pointer. Main thread; file work on
// worker threads.

#include "Diagnostics/DiskUsagePolicy.h"
#include "Diagnostics/DiskUsageReport.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace Corvane {

class DiskUsageInspector;
class ModelContext;

class DiskUsageLibrary
{
public:
    // A file the delete policy would remove.
    struct ExportedAudioFile
    {
        QString path;
        std::int64_t sizeBytes = 0;
        QString recordingTitle;

        bool operator==(const ExportedAudioFile &) const = default;
    };

    // Both must outlive the library.
    DiskUsageLibrary(DiskUsageInspector &inspector, ModelContext &context);

    QCoro::Task<DiskUsageReport> scan();

    // The audio files of the recordings whose transcripts were exported into
    // the vault at `vaultRoot`, in the library's order; none without a vault.
    QCoro::Task<std::vector<ExportedAudioFile>> exportedAudio(std::optional<QString> vaultRoot);

    // Moves recordings older than `days` into the vault's archive folder and
    // updates their rows. Throws DiskUsageError (vaultRequired without a
    // vault, policyExecutionFailed when the archive folder cannot be made or
    // the library cannot be saved).
    QCoro::Task<CleanupResult> archive(int days, std::optional<DiskUsageVaultHandle> vault);

    // Deletes `paths` and marks the audio of their recordings as removed.
    // Throws DiskUsageError::policyExecutionFailed when the library cannot
    // be saved (the files are gone then; the rows keep their old values).
    QCoro::Task<CleanupResult> deleteAudio(QStringList paths);

    // The transcript ids the vault's Markdown files name in their front
    // matter ("id: <uuid>"). Hidden folders and links are not entered; only
    // the head of each file is read. Blocking: run it on a worker.
    static std::set<QUuid> exportedTranscriptIds(const QString &vaultRoot);

private:
    void pointRowsAtMovedFiles(const CleanupResult &result);
    void markAudioRemoved(const CleanupResult &result);

    DiskUsageInspector &m_inspector;
    ModelContext &m_context;
};

} // namespace Corvane
