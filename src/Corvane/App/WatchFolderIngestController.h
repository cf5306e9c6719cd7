#pragma once

// Imports what the watched folders report while the application runs in the
// foreground with folder watching on ("watch.enabled", on unless switched
// off):
//
//  - reapply() watches exactly the enabled folders when both hold, and stops
//    every watcher otherwise; enterBackground() stops them until the
//    application is in the foreground again;
//  - run() imports every reported file, one at a time, through the one
//    pipeline this controller owns, and resets that pipeline's status between
//    imports; each detection is also put at the head of "watch.recentEvents"
//    (at most 10, newest first);
//  - stopping or destroying the controller stops the watchers. The watcher's
//    report stream outlives a stopped run(): a later run() reads on from
//    where it left off, so no report is lost to a stop.
//
// Main thread.

#include "Integrations/WatchFolders/WatchEventRecord.h"
#include "Platform/Cancellation.h"
#include "Platform/Logging/Logger.h"

#include <QList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <memory>

namespace Corvane {

class MultiWatchFolderService;
class RecordingPipeline;
class UserDefaults;
class WatchFolderStore;

class WatchFolderIngestController
{
public:
    using PipelineFactory = std::function<std::unique_ptr<RecordingPipeline>()>;

    static constexpr int maxRecentEvents = 10;

    // Every argument must outlive the controller.
    WatchFolderIngestController(UserDefaults &defaults, WatchFolderStore &store, MultiWatchFolderService &watcher,
                                PipelineFactory makePipeline);
    ~WatchFolderIngestController();

    WatchFolderIngestController(const WatchFolderIngestController &) = delete;
    WatchFolderIngestController &operator=(const WatchFolderIngestController &) = delete;

    bool isForeground() const { return m_isForeground; }
    void setForeground(bool foreground) { m_isForeground = foreground; }

    void reapply();
    void enterBackground();
    // Runs until `token` is cancelled; never throws for an import's failure.
    QCoro::Task<void> run(CancellationToken token);

    static QList<WatchEventRecord> loadRecentEvents(const UserDefaults &defaults);
    // Number of imports finished (stored or failed) by this controller.
    int importsFinished() const { return m_importsFinished; }

private:
    void recordRecentEvent(const QUrl &file);
    std::shared_ptr<RecordingPipeline> pipeline();

    UserDefaults &m_defaults;
    WatchFolderStore &m_store;
    MultiWatchFolderService &m_watcher;
    PipelineFactory m_makePipeline;
    std::shared_ptr<RecordingPipeline> m_pipeline;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_isForeground = true;
    int m_importsFinished = 0;
    Logger m_log;
};

} // namespace Corvane
