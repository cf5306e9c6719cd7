/*
 * Measures disk usage and runs the two clean-up policies by handing work to the shared library
 * object through run(), then turning each result or exception into properties and signals. Two
 * independent guards order the work: scans may overlap and are sorted out by generation numbers,
 * while m_running lets one listing or clean-up through at a time. Both policies go from beginRun()
 * to finishRun(), which publishes the outcome and starts a new scan. Deletion takes two steps,
 * since prepareDeleteExported() fills the path list that runDeleteExportedPolicy() later consumes.
 * The switches and the day count live in the user defaults, not in members here.
 */
#include "Corvane/Screens/Settings/DiskUsagePanelViewModel.h"

#include "Corvane/Screens/Settings/DiskUsageSettings.h"
#include "Diagnostics/DiskUsageError.h"
#include "Platform/CorvaneError.h"
#include "Platform/Logging/Logger.h"
#include "Platform/TextFormat.h"
#include "Platform/UserDefaults.h"

#include <QFileInfo>

#include <algorithm>

namespace Corvane {

namespace {

// The logger is built on the first call, so it does not depend on the order in which static
// objects are initialised.
const Logger &diskUsagePanelViewModelLog()
{
    static const Logger logger = Logger::make(QStringLiteral("DiskUsagePanelViewModel"));
    return logger;
}

// These strings reach the view through runPolicy, so changing one changes a value that the
// property exposes.
const QString archivePolicy = QStringLiteral("archive");
const QString deletePolicy = QStringLiteral("deleteExported");

} // namespace

// The defaults are kept by reference and must outlive this object. The column names given to
// m_deletionFiles fix the order of the values in each row that prepareDeleteExported() builds, so
// change both together.
DiskUsagePanelViewModel::DiskUsagePanelViewModel(Dependencies dependencies, QObject *parent)
    : ViewModel(parent)
    , m_defaults(dependencies.defaults)
    , m_library(std::move(dependencies.library))
    , m_vaultHandle(std::move(dependencies.vaultHandle))
    , m_deletionFiles({"path", "name", "title", "sizeText"})
{
    // The change signals come from these subscriptions, which is why the setters below store a
    // value and emit nothing themselves.
    m_defaults.onChange(DiskUsageSettings::archivePolicyEnabled, this,
                        [this](bool) { Q_EMIT archivePolicyEnabledChanged(); });
    m_defaults.onChange(DiskUsageSettings::archiveDaysThreshold, this,
                        [this](qint64) { Q_EMIT archiveDaysThresholdChanged(); });
    m_defaults.onChange(DiskUsageSettings::deleteExportedEnabled, this,
                        [this](bool) { Q_EMIT deleteExportedEnabledChanged(); });
}

QString DiskUsagePanelViewModel::vaultRequiredText()
{
    // It names the setting the user has to change.
    //% "Configure an export folder in Settings → Export to use this policy."
    return qtTrId("settings.diskUsage.vaultRequired");
}

// Empty until a scan has succeeded, which lets the view tell "not measured yet" from a measured
// size of zero. The other size texts follow the same rule.
QString DiskUsagePanelViewModel::recordingsText() const
{
    return m_report ? byteCountText(m_report->recordings) : QString();
}

QString DiskUsagePanelViewModel::modelsText() const
{
    return m_report ? byteCountText(m_report->models) : QString();
}

QString DiskUsagePanelViewModel::cachesText() const
{
    return m_report ? byteCountText(m_report->caches) : QString();
}

QString DiskUsagePanelViewModel::totalText() const
{
    // The three categories' sum, whatever the breakdown lists.
    return m_report ? byteCountText(m_report->totalBytes()) : QString();
}

bool DiskUsagePanelViewModel::archivePolicyEnabled() const
{
    return m_defaults.value(DiskUsageSettings::archivePolicyEnabled);
}

void DiskUsagePanelViewModel::setArchivePolicyEnabled(bool enabled)
{
    // Comparing with the value as read avoids a write when the switch already stands where it is
    // asked to go.
    if (enabled != archivePolicyEnabled())
        m_defaults.setValue(DiskUsageSettings::archivePolicyEnabled, enabled);
}

int DiskUsagePanelViewModel::archiveDaysThreshold() const
{
    // The clamp happens in 64 bits before the value is narrowed to int. A stored 4294967336 (2^32
    // + 40) therefore reads as 365; narrowing first could turn it into a plausible 40. A stored 10
    // reads as 30.
    const qint64 stored = m_defaults.value(DiskUsageSettings::archiveDaysThreshold);
    return int(std::clamp<qint64>(stored, DiskUsageSettings::minimumArchiveDays,
                                  DiskUsageSettings::maximumArchiveDays));
}

void DiskUsagePanelViewModel::setArchiveDaysThreshold(int days)
{
    const int clamped = std::clamp(days, DiskUsageSettings::minimumArchiveDays, DiskUsageSettings::maximumArchiveDays);
    // The second test stores a choice that equals the value being read while the key is still
    // absent. With nothing stored the threshold reads 90, and choosing 90 still writes it, so the
    // choice becomes explicit.
    if (clamped != archiveDaysThreshold() || !m_defaults.contains(DiskUsageSettings::archiveDaysThreshold))
        m_defaults.setValue(DiskUsageSettings::archiveDaysThreshold, qint64(clamped));
}

bool DiskUsagePanelViewModel::deleteExportedEnabled() const
{
    return m_defaults.value(DiskUsageSettings::deleteExportedEnabled);
}

void DiskUsagePanelViewModel::setDeleteExportedEnabled(bool enabled)
{
    if (enabled != deleteExportedEnabled())
        m_defaults.setValue(DiskUsageSettings::deleteExportedEnabled, enabled);
}

int DiskUsagePanelViewModel::minimumArchiveDays() const
{
    return DiskUsageSettings::minimumArchiveDays;
}

int DiskUsagePanelViewModel::maximumArchiveDays() const
{
    return DiskUsageSettings::maximumArchiveDays;
}

int DiskUsagePanelViewModel::archiveDaysStep() const
{
    return DiskUsageSettings::archiveDaysStep;
}

// The sum is made by prepareDeleteExported(), so it reads as zero bytes before the first listing
// and changes together with deletionListed.
QString DiskUsagePanelViewModel::deletionTotalText() const
{
    return byteCountText(m_deletionBytes);
}

void DiskUsagePanelViewModel::refresh()
{
    // Each scan carries its own number, and m_shownGeneration holds the highest number whose
    // result was accepted. If scans 1 and 2 overlap and 2 ends first, the mark becomes 2 and scan
    // 1 is dropped because 1 > 2 is false. If 1 ends first, both are shown in turn.
    const quint64 generation = ++m_scanGeneration;
    if (m_scansInFlight++ == 0)
        Q_EMIT isRefreshingChanged();
    // Both callbacks must call this, even for a result that is dropped; otherwise the count would
    // not return to zero and isRefreshing would stay on.
    const auto scanEnded = [this] {
        if (--m_scansInFlight == 0)
            Q_EMIT isRefreshingChanged();
    };
    // The work holds its own shared pointer to the library and does not touch this object, so the
    // library stays alive until the scan ends.
    run([library = m_library] { return library->scan(); },
        [this, generation, scanEnded](DiskUsageReport report) {
            diskUsagePanelViewModelLog().debug(u"scan: recordings %1, models %2, caches %3 bytes",
                                               pub(report.recordings), pub(report.models), pub(report.caches));
            // An older scan that ends late does not replace newer figures.
            if (generation > m_shownGeneration) {
                m_shownGeneration = generation;
                // The comparison must come before the move below, which replaces the old figures.
                // A first report counts as a change even when its sizes are all zero, because
                // hasReport changes with it.
                const bool changed = !m_report || m_report->recordings != report.recordings
                    || m_report->models != report.models || m_report->caches != report.caches;
                m_report = std::move(report);
                if (changed)
                    Q_EMIT reportChanged();
                // This runs even when the figures are unchanged, and it also clears an error text
                // that a clean-up run left behind.
                setLastError({});
            }
            scanEnded();
        },
        [this, generation, scanEnded](const std::exception &error) {
            const QString text = describe(error);
            diskUsagePanelViewModelLog().error(u"inspect() failed: %1", pub(text));
            if (generation > m_shownGeneration) {
                // A failure claims its generation too, so an older scan that succeeds afterwards
                // can neither replace the figures nor clear this newer error.
                m_shownGeneration = generation;
                setLastError(text); // the previous figures stay
            }
            scanEnded();
        });
}

// The age limit is taken as an argument and not read from the settings here, so the run and its
// message use the same number even if the setting changes meanwhile.
void DiskUsagePanelViewModel::runArchivePolicy(int olderThanDays)
{
    if (!beginRun(archivePolicy))
        return;
    // The vault is looked up once, before the work starts, and the copy is captured. Without a
    // lookup function the library is still called, with no vault.
    const std::optional<DiskUsageVaultHandle> vault = m_vaultHandle ? m_vaultHandle() : std::nullopt;
    run([library = m_library, olderThanDays, vault] { return library->archive(olderThanDays, vault); },
        [this, olderThanDays](CleanupResult result) {
            diskUsagePanelViewModelLog().info(u"Archive policy: moved %1 files", pub(result.filesAffected));
            m_lastCleanupResult = result;
            setLastError({});
            QString message;
            // "Nothing moved" needs both counts at zero. With 0 files moved and 2 failed, the
            // message takes the other branch and reads as 0 moved, followed by the sentence about
            // the 2 files left.
            if (result.filesAffected == 0 && result.failed.empty()) {
                //% "No recording is older than %1 days: nothing was moved."
                message = qtTrId("settings.advanced.diskUsage.outcome.archive.none").arg(olderThanDays);
            } else {
                //% "Moved %n file(s) (%1) to the archive."
                message = qtTrId("settings.advanced.diskUsage.outcome.archive.moved", int(result.filesAffected))
                              .arg(byteCountText(result.bytesReclaimed));
            }
            if (!result.failed.empty()) {
                //% "%n file(s) could not be moved and stay in the recordings folder."
                const QString left =
                    qtTrId("settings.advanced.diskUsage.outcome.archive.failedFiles", int(result.failed.size()));
                message += QLatin1Char(' ') + left;
            }
            // A partial failure arrives here as a normal result, so one failed file among many is
            // enough to mark the run as failed.
            finishRun(message, !result.failed.empty());
        },
        [this](const std::exception &error) {
            const auto *diskError = dynamic_cast<const DiskUsageError *>(&error);
            QString text;
            // The missing export folder is something the user has to set up, so it is shown but
            // not logged as an error.
            if (diskError && diskError->errorCase() == DiskUsageErrorCode::Case::vaultRequired) {
                text = vaultRequiredText();
            } else {
                text = describe(error);
                diskUsagePanelViewModelLog().error(u"Archive policy failed: %1", pub(text));
            }
            setLastError(text);
            finishRun(text, true);
        });
}

void DiskUsagePanelViewModel::prepareDeleteExported()
{
    if (m_running)
        return;
    // The flag is set directly and not through beginRun(), so the previous run's message and
    // policy stay visible while the files are only being listed.
    setRunning(true);
    const std::optional<DiskUsageVaultHandle> vault = m_vaultHandle ? m_vaultHandle() : std::nullopt;
    const std::optional<QString> vaultRoot = vault ? std::optional(vault->archiveRootPath) : std::nullopt;
    run([library = m_library, vaultRoot] { return library->exportedAudio(vaultRoot); },
        [this](std::vector<DiskUsageLibrary::ExportedAudioFile> files) {
            std::vector<RowListModel::Row> rows;
            // The paths, the byte total and the rows are rebuilt together from one result, so the
            // confirmation shows the same files that the run will receive. Files of 100 and 250
            // bytes give two paths, two rows and a total of 350.
            m_confirmedPaths.clear();
            m_deletionBytes = 0;
            for (const auto &file : files) {
                m_confirmedPaths << file.path;
                m_deletionBytes += file.sizeBytes;
                rows.push_back({file.path,
                                {file.path, QFileInfo(file.path).fileName(), file.recordingTitle,
                                 byteCountText(file.sizeBytes)}});
            }
            m_deletionFiles.setRows(std::move(rows));
            // The running flag goes off before deletionListed is emitted, since a listener that
            // starts the deletion at once would otherwise be turned away by beginRun().
            setRunning(false);
            Q_EMIT deletionListed();
        },
        [this](const std::exception &error) {
            // beginRun() refuses while the flag is on, so the listing has to end first. The
            // failure is then reported as the outcome of a delete run, through the same message
            // and flag.
            setRunning(false);
            beginRun(deletePolicy);
            const QString text = describe(error);
            diskUsagePanelViewModelLog().error(u"Delete-exported policy failed: %1", pub(text));
            finishRun(text, true);
        });
}

void DiskUsagePanelViewModel::runDeleteExportedPolicy()
{
    if (!beginRun(deletePolicy))
        return;
    // The list is taken only after beginRun() has accepted, so a refused call leaves it intact.
    // Clearing it makes a confirmation good for one run: a second call without a new listing
    // passes no paths.
    QStringList paths = m_confirmedPaths;
    m_confirmedPaths.clear();
    run([library = m_library, paths] { return library->deleteAudio(paths); },
        [this](CleanupResult result) {
            diskUsagePanelViewModelLog().info(u"Delete-exported policy: deleted %1 files", pub(result.filesAffected));
            m_lastCleanupResult = result;
            setLastError({});
            QString message;
            // As with the archive, "none" means that nothing was deleted and nothing failed.
            // Failures alone give a count of 0 plus the sentence about the files that remain.
            if (result.filesAffected == 0 && result.failed.empty()) {
                //% "No exported recording has audio left to delete."
                message = qtTrId("settings.advanced.diskUsage.outcome.delete.none");
            } else {
                //% "Deleted %n file(s), freeing %1."
                message = qtTrId("settings.advanced.diskUsage.outcome.delete.deleted", int(result.filesAffected))
                              .arg(byteCountText(result.bytesReclaimed));
            }
            if (!result.failed.empty()) {
                //% "%n file(s) could not be deleted."
                const QString left =
                    qtTrId("settings.advanced.diskUsage.outcome.delete.failedFiles", int(result.failed.size()));
                message += QLatin1Char(' ') + left;
            }
            finishRun(message, !result.failed.empty());
        },
        [this](const std::exception &error) {
            const QString text = describe(error);
            diskUsagePanelViewModelLog().error(u"Delete-exported policy failed: %1", pub(text));
            setLastError(text);
            finishRun(text, true);
        });
}

// A refused call changes nothing. An accepted one wipes the previous outcome at once, so an old
// message is not shown beside the new policy. Each accepted call needs a matching finishRun(), or
// later runs stay blocked.
bool DiskUsagePanelViewModel::beginRun(const QString &policy)
{
    if (m_running)
        return false;
    setRunning(true);
    m_runPolicy = policy;
    m_runMessage.clear();
    m_runFailed = false;
    Q_EMIT runOutcomeChanged();
    return true;
}

// The outcome is published before the running flag goes off, so a listener that reacts to
// isRunningChanged already finds the final message. The scan comes last and measures the disk as
// the run left it. If it succeeds it clears lastError, while the run message stays.
void DiskUsagePanelViewModel::finishRun(const QString &message, bool failed)
{
    m_runMessage = message;
    m_runFailed = failed;
    Q_EMIT runOutcomeChanged();
    setRunning(false);
    refresh();
}

// An empty text means no error. Setting the same text again emits nothing, so repeated successful
// scans cause no needless updates.
void DiskUsagePanelViewModel::setLastError(const QString &error)
{
    if (error == m_lastError)
        return;
    m_lastError = error;
    Q_EMIT lastErrorChanged();
}

void DiskUsagePanelViewModel::setRunning(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    Q_EMIT isRunningChanged();
}

QString DiskUsagePanelViewModel::describe(const std::exception &error) const
{
    // The pointer form of the cast gives null for other exception types instead of throwing.
    // Those, and any case the switch does not list, fall through to the general description at the
    // end.
    if (const auto *diskError = dynamic_cast<const DiskUsageError *>(&error)) {
        switch (diskError->errorCase()) {
        case DiskUsageErrorCode::Case::vaultRequired:
            return vaultRequiredText();
        case DiskUsageErrorCode::Case::directoryUnreadable:
            //% "Corvane could not read the folder %1."
            return qtTrId("settings.advanced.diskUsage.error.unreadable").arg(diskError->detail());
        case DiskUsageErrorCode::Case::policyExecutionFailed:
            //% "The clean-up could not finish: %1"
            return qtTrId("settings.advanced.diskUsage.error.runFailed").arg(diskError->detail());
        }
    }
    return errorDescription(error);
}

} // namespace Corvane

#include "moc_DiskUsagePanelViewModel.cpp"
