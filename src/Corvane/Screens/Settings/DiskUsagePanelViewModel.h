#pragma once

// The disk usage panel: the space the recordings, the speech models and the
// caches take (with their total), and the two clean-up policies the user
// runs by hand after a confirmation: moving old recordings into the vault's
// archive folder, and deleting the audio of recordings whose transcripts
// were exported. The switches and the day count are settings; they only show
// the controls.
//
// - refresh() scans; a failed scan keeps the previous figures and stores its
//   text in lastError (cleared by the next scan that succeeds). Overlapping
//   scans publish only the newest one's figures, and isRefreshing stays on
//   until the last has ended.
// - One run at a time: while a run (or the listing of the files to delete)
//   is under way, isRunning is on and the run calls do nothing.
// - A run's outcome (what it did, or why it failed) stays in runMessage
//   until the next run starts; the scan after it cannot wipe it.
// - Deleting starts with prepareDeleteExported(): the files are listed in
//   deletionFiles for the confirmation, and the run deletes exactly those.
//
// The work runs in the library (DiskUsageLibrary) and ends there even when
// the panel goes away meanwhile: the rows always follow the files.
// Main thread.

#include "Corvane/Screens/Settings/DiskUsageLibrary.h"
#include "Platform/ViewModel/RowListModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace Corvane {

class UserDefaults;

class DiskUsagePanelViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the advanced pane")
    Q_PROPERTY(bool hasReport READ hasReport NOTIFY reportChanged FINAL)
    Q_PROPERTY(QString recordingsText READ recordingsText NOTIFY reportChanged FINAL)
    Q_PROPERTY(QString modelsText READ modelsText NOTIFY reportChanged FINAL)
    Q_PROPERTY(QString cachesText READ cachesText NOTIFY reportChanged FINAL)
    Q_PROPERTY(QString totalText READ totalText NOTIFY reportChanged FINAL)
    Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY isRefreshingChanged FINAL)
    Q_PROPERTY(QString lastError READ lastError NOTIFY lastErrorChanged FINAL)
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged FINAL)
    // The last run's outcome; runPolicy names its policy ("archive",
    // "deleteExported"; empty before the first run).
    Q_PROPERTY(QString runMessage READ runMessage NOTIFY runOutcomeChanged FINAL)
    Q_PROPERTY(bool runFailed READ runFailed NOTIFY runOutcomeChanged FINAL)
    Q_PROPERTY(QString runPolicy READ runPolicy NOTIFY runOutcomeChanged FINAL)
    Q_PROPERTY(bool archivePolicyEnabled READ archivePolicyEnabled WRITE setArchivePolicyEnabled NOTIFY
                   archivePolicyEnabledChanged FINAL)
    Q_PROPERTY(int archiveDaysThreshold READ archiveDaysThreshold WRITE setArchiveDaysThreshold NOTIFY
                   archiveDaysThresholdChanged FINAL)
    Q_PROPERTY(bool deleteExportedEnabled READ deleteExportedEnabled WRITE setDeleteExportedEnabled NOTIFY
                   deleteExportedEnabledChanged FINAL)
    Q_PROPERTY(int minimumArchiveDays READ minimumArchiveDays CONSTANT FINAL)
    Q_PROPERTY(int maximumArchiveDays READ maximumArchiveDays CONSTANT FINAL)
    Q_PROPERTY(int archiveDaysStep READ archiveDaysStep CONSTANT FINAL)
    // The files the delete run would remove: rows "path", "name", "title"
    // (the recording's) and "sizeText", keyed by path.
    Q_PROPERTY(Corvane::RowListModel *deletionFiles READ deletionFiles CONSTANT FINAL)
    Q_PROPERTY(QString deletionTotalText READ deletionTotalText NOTIFY deletionListed FINAL)

public:
    struct Dependencies
    {
        UserDefaults &defaults;
        std::shared_ptr<DiskUsageLibrary> library;
        // The vault's archive root; none while no export folder is usable.
        std::function<std::optional<DiskUsageVaultHandle>()> vaultHandle;
    };

    explicit DiskUsagePanelViewModel(Dependencies dependencies, QObject *parent = nullptr);

    // The text shown when the archive runs without an export folder.
    static QString vaultRequiredText();

    bool hasReport() const { return m_report.has_value(); }
    const std::optional<DiskUsageReport> &report() const { return m_report; }
    QString recordingsText() const;
    QString modelsText() const;
    QString cachesText() const;
    QString totalText() const;
    bool isRefreshing() const { return m_scansInFlight > 0; }
    QString lastError() const { return m_lastError; }
    const std::optional<CleanupResult> &lastCleanupResult() const { return m_lastCleanupResult; }
    bool isRunning() const { return m_running; }
    QString runMessage() const { return m_runMessage; }
    bool runFailed() const { return m_runFailed; }
    QString runPolicy() const { return m_runPolicy; }

    bool archivePolicyEnabled() const;
    void setArchivePolicyEnabled(bool enabled);
    int archiveDaysThreshold() const;
    void setArchiveDaysThreshold(int days);
    bool deleteExportedEnabled() const;
    void setDeleteExportedEnabled(bool enabled);
    int minimumArchiveDays() const;
    int maximumArchiveDays() const;
    int archiveDaysStep() const;

    RowListModel *deletionFiles() { return &m_deletionFiles; }
    QString deletionTotalText() const;

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void runArchivePolicy(int olderThanDays);
    // Lists the files a delete run would remove, then emits deletionListed.
    Q_INVOKABLE void prepareDeleteExported();
    // Deletes the files listed by the last prepareDeleteExported().
    Q_INVOKABLE void runDeleteExportedPolicy();

Q_SIGNALS:
    void reportChanged();
    void isRefreshingChanged();
    void lastErrorChanged();
    void isRunningChanged();
    void runOutcomeChanged();
    void archivePolicyEnabledChanged();
    void archiveDaysThresholdChanged();
    void deleteExportedEnabledChanged();
    void deletionListed();

private:
    // Starts a run; false when one is under way already.
    bool beginRun(const QString &policy);
    void setLastError(const QString &error);
    void setRunning(bool running);
    QString describe(const std::exception &error) const;
    void finishRun(const QString &message, bool failed);

    UserDefaults &m_defaults;
    std::shared_ptr<DiskUsageLibrary> m_library;
    std::function<std::optional<DiskUsageVaultHandle>()> m_vaultHandle;
    std::optional<DiskUsageReport> m_report;
    std::optional<CleanupResult> m_lastCleanupResult;
    int m_scansInFlight = 0;
    quint64 m_scanGeneration = 0;
    quint64 m_shownGeneration = 0;
    QString m_lastError;
    bool m_running = false;
    QString m_runMessage;
    bool m_runFailed = false;
    QString m_runPolicy;
    QStringList m_confirmedPaths;
    qint64 m_deletionBytes = 0;
    RowListModel m_deletionFiles;
};

} // namespace Corvane
