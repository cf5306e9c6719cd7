#pragma once

// The state behind every screen that installs on-device speech models: the
// first-launch model picker, the onboarding's model step and the local-models
// settings pane each make their own instance over the shared services.
//
// refresh() reads the catalog (in its own order), its recommendation for
// this machine and the installed models, then checks each installed model's
// folder; a failure leaves every list as it was and shows the reason.
// download() follows the downloader's events (progress on the row), registers
// the finished folder in the store and refreshes; a failed download shows the
// downloader's reason and leaves the row as it was. A download keeps running
// when the screen that started it goes away, and is still registered when it
// finishes. remove() deletes the store row, then the folder, and only a
// folder directly inside the models root (one plain name, its canonical path
// inside the root's): a crash in between leaves a folder nothing points at,
// never a row pointing at nothing; removing the default makes the newest remaining model the default, so the
// pipeline never loses its model while another one is installed.
//
// Analytics (when given a client): model_download_started,
// model_download_cancelled, model_installed, model_set_default, model_removed
// and model_integrity_check_failed; failures are also reported as
// "error_occurred" (when given an error reporter). startHighlight() marks a
// variant for a while (the pane scrolls to it and frames it) and names the
// category to open for it: none for an installed or recommended variant,
// localWhisper for any other catalog variant; an unknown variant changes
// nothing.
//
// For QML: catalogRows (one row per catalog entry) and installedRows (newest
// first) with the roles "variantId", "displayName", "sizeMB", "caption"
// ("<variantID> · <MB> MB"), "status" (LocalModelRowStatus::name()),
// "progress", "isRecommended" and "isDefault". Main thread only.

#include "Corvane/Screens/Models/LocalModelRowStatus.h"
#include "Models/InstalledModel.h"
#include "Platform/Analytics/AnalyticsValue.h"
#include "Platform/ViewModel/RowListModel.h"
#include "Platform/ViewModel/ViewModel.h"
#include "Transcription/SpeechModels/ModelCatalogEntry.h"
#include "Transcription/SpeechModels/ModelIntegrity.h"

#include <QHash>
#include <QSet>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace Corvane {

class AnalyticsClient;
class ErrorAnalytics;
class ModelCatalog;
class ModelDownloader;
class ModelStore;
enum class ErrorDomain;
enum class ErrorKind;

class LocalModelsViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application")
    Q_PROPERTY(Corvane::RowListModel *catalogRows READ catalogRows CONSTANT FINAL)
    Q_PROPERTY(Corvane::RowListModel *installedRows READ installedRows CONSTANT FINAL)
    Q_PROPERTY(bool hasInstalledModels READ hasInstalledModels NOTIFY installedChanged FINAL)
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY isLoadedChanged FINAL)
    Q_PROPERTY(qint64 totalInstalledBytes READ totalInstalledBytes NOTIFY installedChanged FINAL)
    Q_PROPERTY(QString totalInstalledText READ totalInstalledText NOTIFY installedChanged FINAL)
    Q_PROPERTY(int installedCount READ installedCount NOTIFY installedChanged FINAL)
    Q_PROPERTY(int runningDownloads READ runningDownloads NOTIFY downloadsChanged FINAL)
    Q_PROPERTY(QString highlightedVariantId READ highlightedVariantId NOTIFY highlightChanged FINAL)
    // The raw value of the category to open for the highlight; empty for none.
    Q_PROPERTY(QString pushedCategoryForHighlight READ pushedCategoryForHighlight NOTIFY highlightChanged FINAL)

public:
    struct Services
    {
        ModelCatalog &catalog;
        ModelDownloader &downloader;
        ModelStore &store;
        QUrl modelsRoot;
        // Each may be null: nothing is recorded.
        AnalyticsClient *analytics = nullptr;
        std::shared_ptr<ErrorAnalytics> errorAnalytics = {};
    };

    explicit LocalModelsViewModel(Services services, QObject *parent = nullptr);
    ~LocalModelsViewModel() override;

    RowListModel *catalogRows() { return &m_catalogRows; }
    RowListModel *installedRows() { return &m_installedRows; }
    bool hasInstalledModels() const { return !m_installed.empty(); }
    bool isLoaded() const { return m_isLoaded; }
    qint64 totalInstalledBytes() const;
    // The total in decimal units ("256 MB").
    QString totalInstalledText() const;
    int installedCount() const { return int(m_installed.size()); }
    int runningDownloads() const { return int(m_downloadProgress.size()); }
    QString highlightedVariantId() const { return m_highlighted; }
    QString pushedCategoryForHighlight() const { return m_pushedCategory; }

    const std::vector<ModelCatalogEntry> &catalogEntries() const { return m_catalog; }
    // Newest first.
    const std::vector<std::shared_ptr<InstalledModel>> &installedModels() const { return m_installed; }
    const std::optional<ModelCatalogEntry> &recommendedDefault() const { return m_recommended; }
    const QHash<QString, double> &downloadProgress() const { return m_downloadProgress; }

    // "4.2 MB/s · 3 min left" (or only the speed while the time is unknown);
    // empty before the speed is known.
    static QString transferText(double bytesPerSecond, std::optional<double> secondsRemaining);
    std::shared_ptr<InstalledModel> installedModel(const QString &variantID) const;
    LocalModelRowStatus rowStatus(const QString &variantID) const;
    bool isRecommendedDefault(const QString &variantID) const;
    std::optional<ModelCatalogEntry> catalogEntry(const QString &variantID) const;

    Q_INVOKABLE void refresh();
    // Starts the download of a catalog variant; nothing for an unknown one.
    Q_INVOKABLE void download(const QString &variantID);
    Q_INVOKABLE void cancelDownload(const QString &variantID);
    Q_INVOKABLE void cancelAllDownloads();
    Q_INVOKABLE void setDefault(const QString &variantID);
    Q_INVOKABLE void remove(const QString &variantID);
    // Removes a broken installation and downloads the variant again.
    Q_INVOKABLE void redownload(const QString &variantID);
    // Highlights a variant for `holdMs` milliseconds of boot-clock time.
    Q_INVOKABLE void startHighlight(const QString &variantID, int holdMs = 2000);

    // "<variantID> · <MB> MB", the size as a whole number without grouping.
    static QString caption(const QString &variantID, qint64 sizeMB);

Q_SIGNALS:
    void installedChanged();
    void isLoadedChanged();
    void downloadsChanged();
    // After each refresh that ran to its end (for tests and views).
    void refreshed();
    // After each download's stream has ended, however it ended.
    void downloadFinished(const QString &variantID);
    void highlightChanged();

protected:
    // The highlight as a task: it ends when the hold is over (or cancelled).
    QCoro::Task<void> highlight(QString variantID, std::chrono::milliseconds hold, CancellationToken token);

private:
    struct Snapshot;
    QCoro::Task<bool> reload(CancellationToken token);
    QCoro::Task<void> followDownload(ModelCatalogEntry entry, CancellationToken token);
    QCoro::Task<bool> deleteFolder(std::shared_ptr<InstalledModel> model);
    void apply(Snapshot snapshot);
    void setProgress(const QString &variantID, std::optional<double> fraction);
    void publishRows();
    void capture(const QString &event, const AnalyticsProperties &properties);
    void report(ErrorDomain domain, ErrorKind kind, bool retryable);
    void setHighlight(const QString &variantID, const QString &category);

    Services m_services;
    RowListModel m_catalogRows;
    RowListModel m_installedRows;
    std::vector<ModelCatalogEntry> m_catalog;
    std::optional<ModelCatalogEntry> m_recommended;
    std::vector<std::shared_ptr<InstalledModel>> m_installed; // newest first
    QHash<QString, ModelIntegrityValidation> m_integrity;
    QHash<QString, double> m_downloadProgress;
    QHash<QString, QString> m_downloadTransfer; // the speed and time left of a running download
    QSet<QString> m_interrupted;                // broke with their bytes kept: the row offers a resume
    bool m_isLoaded = false;
    Latest m_reloads;
    QString m_highlighted;
    QString m_pushedCategory;
};

} // namespace Corvane
