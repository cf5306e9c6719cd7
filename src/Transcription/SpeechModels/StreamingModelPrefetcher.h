#pragma once

// Installs this machine's streaming speech model in the background, ahead of
// the first live captions or dictation preview, so the launchers usually find
// it installed. Best effort: whenever it cannot or need not download it
// records why (state) and stops; the on-demand install of the prerequisite
// windows stays the fallback. Nothing is retried and nothing is shown.
//
// idle -(start)-> skipped(unsupportedHost) on a host that cannot run the
// engine; otherwise preparing -> skipped(alreadyInstalled |
// catalogMissingVariant), failed, or downloading -> completed, failed, or
// idle again after a cancellation (a later start() downloads anew).
// completed, skipped and failed are final for the instance. A duplicate
// registration counts as success. The size of the download is the catalog
// entry's. Main thread.

#include "Platform/Analytics/AnalyticsValue.h"
#include "Platform/Hardware/ChipFamily.h"
#include "Platform/Logging/Logger.h"
#include "Transcription/SpeechModels/ModelCatalogEntry.h"
#include "Transcription/SpeechModels/PrewarmModelHandle.h"
#include "Transcription/SpeechModels/StreamingModelPrefetchState.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace Corvane {

class AnalyticsClient;
class ModelCatalog;
class ModelDownloader;
class ModelStore;
class UserDefaults;

class StreamingModelPrefetcher final : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        ModelStore &modelStore;
        ModelDownloader &modelDownloader;
        ModelCatalog &modelCatalog;
        const UserDefaults &defaults;
        std::shared_ptr<AnalyticsClient> analytics; // may be null
        bool isCapableHost = false;
        ChipFamily chipFamily = ChipFamily::notCapable;
        // Asks for the new model to be loaded ahead of use.
        std::function<void(const PrewarmModelHandle &)> onDownloadCompleted;
    };

    explicit StreamingModelPrefetcher(Services services, QObject *parent = nullptr);
    ~StreamingModelPrefetcher() override;

    const StreamingModelPrefetchState &state() const { return m_state; }
    bool isRunning() const { return m_running; }

    // Starts the prefetch when idle and not running; otherwise logs and does nothing.
    void start();
    // The work itself; start() runs it in the background.
    QCoro::Task<void> prefetch();

    // Buckets a failure text for analytics: "over_cap", "cancelled",
    // "network", "disk" or "unknown" (first match, case-insensitive).
    static QString errorKind(const QString &failureText);

Q_SIGNALS:
    void stateChanged();
    void runningChanged();

private:
    static QCoro::Task<void> run(QPointer<StreamingModelPrefetcher> self);
    QCoro::Task<void> registerDownload(ModelCatalogEntry entry, QUrl folder);
    void finish(const ModelCatalogEntry &entry, const QUrl &folder);
    void setState(StreamingModelPrefetchState state);
    void setRunning(bool running);
    void capture(const QString &event, const AnalyticsProperties &props);
    void captureSkipped(StreamingModelPrefetchState::SkipReason reason, const QString &variant);
    void captureFailed(const QString &variant, const QString &failure);
    // A read the prefetch needs failed: logged, the state failed, the event sent.
    void failReading(const QString &what, const QString &variant, const QString &failure);

    Services m_services;
    StreamingModelPrefetchState m_state;
    bool m_running = false;
    Logger m_log;
};

} // namespace Corvane
