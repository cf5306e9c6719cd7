/*
 * Measures the recordings, models and caches folders and runs cleanups on the recordings, with the
 * file work done on worker threads. inspect() starts its walks together and merges them into one
 * report. runCleanup() picks archiving or deletion by policy, and both take the same gate, so two
 * cleanups of one inspector never overlap. The public calls belong on the owner thread, and errors
 * reach the caller when the task is awaited.
 */
#include "Diagnostics/DiskUsageInspector.h"

#include "Diagnostics/DiskUsageError.h"
#include "Diagnostics/DiskUsageScanner.h"
#include "Diagnostics/RecordingsCleanup.h"
#include "Platform/AppPaths.h"
#include "Platform/Worker.h"

#include <QDir>
#include <QFileInfo>

#include <exception>

namespace Corvane {

// Cleaning drops trailing slashes and resolves "." and "..", so "/data/rec/" and "/data/x/../rec"
// both become "/data/rec".
DiskUsageInspector::DiskUsageInspector(QString recordingsRoot, QString modelsRoot, QString cachesRoot)
    : m_recordingsRoot(QDir::cleanPath(recordingsRoot))
    , m_modelsRoot(QDir::cleanPath(modelsRoot))
    , m_cachesRoot(QDir::cleanPath(cachesRoot))
{
}

std::unique_ptr<DiskUsageInspector> DiskUsageInspector::makeDefault()
{
    return std::make_unique<DiskUsageInspector>(
        AppPaths::recordingsDir(), AppPaths::appDataDir() + QStringLiteral("/Models"), AppPaths::appCacheDir());
}

QCoro::Task<DiskUsageReport> DiskUsageInspector::inspect()
{
    assertOwnerThread("DiskUsageInspector::inspect");
    // All four walks start at once; awaited in this order, the first failure wins
    // once every walk has finished.
    const QString recordingsRoot = m_recordingsRoot;
    const QString modelsRoot = m_modelsRoot;
    const QString cachesRoot = m_cachesRoot;
    // Each job captures its own copy of the path, so the workers never touch the members of this
    // object.
    auto recordingsJob = [recordingsRoot] { return DiskUsageScanner::folderTotal(recordingsRoot); };
    auto modelsJob = [modelsRoot] { return DiskUsageScanner::folderTotal(modelsRoot); };
    auto cachesJob = [cachesRoot] { return DiskUsageScanner::folderTotal(cachesRoot); };
    auto listingJob = [recordingsRoot] {
        return DiskUsageScanner::topLevelFiles(recordingsRoot, DiskUsageCategory::recordings);
    };
    auto recordingsTask = runOnWorker(std::move(recordingsJob));
    auto modelsTask = runOnWorker(std::move(modelsJob));
    auto cachesTask = runOnWorker(std::move(cachesJob));
    auto listingTask = runOnWorker(std::move(listingJob));

    DiskUsageReport report;
    // An exception is parked here instead of leaving at once, so the remaining tasks are still
    // awaited. If models and caches both fail, the one from models is kept.
    std::exception_ptr failure;
    try {
        report.recordings = co_await std::move(recordingsTask);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        report.models = co_await std::move(modelsTask);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    try {
        report.caches = co_await std::move(cachesTask);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    report.breakdown = co_await std::move(listingTask);
    if (failure)
        std::rethrow_exception(failure);
    co_return report;
}

// An archive policy needs a vault and fails before any file is touched when there is none; every
// other policy leads to deletion of the exported files.
QCoro::Task<CleanupResult> DiskUsageInspector::runCleanup(DiskUsagePolicy policy,
                                                          std::optional<DiskUsageVaultHandle> vault,
                                                          ExportedFilesProvider exportedFiles)
{
    assertOwnerThread("DiskUsageInspector::runCleanup");
    if (const auto *archive = std::get_if<MoveOldRecordingsToArchive>(&policy)) {
        if (!vault)
            throw DiskUsageError::vaultRequired();
        auto move = moveOldRecordings(archive->olderThanDays, *vault);
        co_return co_await std::move(move);
    }
    QStringList paths;
    // Without a provider the list stays empty. The provider is awaited before the gate is taken,
    // so a slow one does not hold up another cleanup.
    if (exportedFiles) {
        auto provided = exportedFiles();
        paths = co_await std::move(provided);
    }
    auto removal = deleteExportedRecordings(std::move(paths));
    co_return co_await std::move(removal);
}

QCoro::Task<CleanupResult> DiskUsageInspector::moveOldRecordings(int olderThanDays, DiskUsageVaultHandle vault)
{
    assertOwnerThread("DiskUsageInspector::moveOldRecordings");
    // A negative age would put the cutoff in the future and archive everything,
    // today's recordings included.
    if (olderThanDays < 0)
        throw DiskUsageError::policyExecutionFailed(
            QStringLiteral("olderThanDays must not be negative (got %1)").arg(olderThanDays));

    auto locking = m_cleanupGate.lock();
    // The guard lives in the coroutine frame until the function ends, so the gate stays closed
    // while the worker runs, and opens again when an exception leaves.
    const SerialGate::Guard guard = co_await std::move(locking);

    // With no recordings folder there is nothing to move, and returning here also avoids creating
    // an archive folder for it.
    if (!QFileInfo::exists(m_recordingsRoot))
        co_return CleanupResult{};

    // Taken after the wait for the gate, so ages count from the actual start. The cast is needed
    // because 25 days are already 2,160,000,000 ms, more than a 32-bit int holds. An age of 0 puts
    // the cutoff at the present moment.
    const QDateTime cutoff = QDateTime::currentDateTimeUtc().addMSecs(-static_cast<qint64>(olderThanDays) * 86'400'000);
    const QString archiveDir = QDir::cleanPath(vault.archiveRootPath) + QStringLiteral("/recordings");
    // The second test makes sure that what now stands at the path is a folder before files are
    // moved there.
    if (!QDir().mkpath(archiveDir) || !QFileInfo(archiveDir).isDir())
        throw DiskUsageError::policyExecutionFailed(
            QStringLiteral("create archive dir: could not create %1").arg(archiveDir));

    const QString root = m_recordingsRoot;
    auto job = [root, archiveDir, cutoff] { return RecordingsCleanup::archive(root, archiveDir, cutoff); };
    auto work = runOnWorker(std::move(job));
    co_return co_await std::move(work);
}

// The path list is taken by value and moved into the job, so it stays valid across the wait for
// the gate and on the worker. The root goes along with it to RecordingsCleanup::remove().
QCoro::Task<CleanupResult> DiskUsageInspector::deleteExportedRecordings(QStringList paths)
{
    assertOwnerThread("DiskUsageInspector::deleteExportedRecordings");
    auto locking = m_cleanupGate.lock();
    const SerialGate::Guard guard = co_await std::move(locking);

    const QString root = m_recordingsRoot;
    auto job = [root, paths = std::move(paths)] { return RecordingsCleanup::remove(root, paths); };
    auto work = runOnWorker(std::move(job));
    co_return co_await std::move(work);
}

} // namespace Corvane
