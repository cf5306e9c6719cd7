#pragma once

#include "Diagnostics/DiskUsagePolicy.h"
#include "Diagnostics/DiskUsageReport.h"
#include "Platform/SerialService.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace Corvane {

// How much room the recordings, the speech models and the caches take, and
// the two clean-up policies over the recordings folder. It works on files
// only; the caller updates the recordings named in the CleanupResult.
//
// Clean-up touches nothing but regular files inside the recordings folder: a
// path elsewhere, a folder or a symbolic link handed to it is refused and
// logged. A two-track recording (its ".meta.json" sidecar and the track files
// it names) is archived as one unit, so the sidecar never parts from its
// tracks. Calls run one at a time on the owner thread; the file work runs on
// a worker thread.
class DiskUsageInspector : protected SerialService
{
public:
    // Provides the exported audio files for the delete policy.
    using ExportedFilesProvider = std::function<QCoro::Task<QStringList>()>;

    DiskUsageInspector(QString recordingsRoot, QString modelsRoot, QString cachesRoot);
    // Over the application's own folders: "recordings" and "Models" in its
    // data folder, and its cache folder.
    static std::unique_ptr<DiskUsageInspector> makeDefault();

    const QString &recordingsRoot() const { return m_recordingsRoot; }
    const QString &modelsRoot() const { return m_modelsRoot; }
    const QString &cachesRoot() const { return m_cachesRoot; }

    // The three totals and the recordings breakdown, walked in parallel. A
    // missing folder counts 0; an unreadable one throws directoryUnreadable.
    QCoro::Task<DiskUsageReport> inspect();

    // Runs a policy. The archive policy needs a vault (vaultRequired
    // otherwise) and ignores the provider; the delete policy asks the provider
    // for the files and ignores the vault.
    QCoro::Task<CleanupResult> runCleanup(DiskUsagePolicy policy, std::optional<DiskUsageVaultHandle> vault,
                                          ExportedFilesProvider exportedFiles);

    // Moves top-level recordings last modified more than `olderThanDays` days
    // ago into "<archive root>/recordings". A negative count is refused
    // (policyExecutionFailed), nothing moves. Files whose name is already
    // taken in the archive stay and are logged.
    QCoro::Task<CleanupResult> moveOldRecordings(int olderThanDays, DiskUsageVaultHandle vault);

    // Deletes the given files. Never fails as a whole: refused or failing
    // files are logged and skipped; a file already gone counts as deleted.
    QCoro::Task<CleanupResult> deleteExportedRecordings(QStringList paths);

private:
    QString m_recordingsRoot;
    QString m_modelsRoot;
    QString m_cachesRoot;
    SerialGate m_cleanupGate;
};

} // namespace Corvane
