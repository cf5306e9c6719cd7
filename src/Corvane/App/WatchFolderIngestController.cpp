/*
 * Feeds the files reported by the folder watcher into a recording pipeline, one at a time. run()
 * applies the current folder settings, then loops: take an event, note it in the recent list,
 * import the file, reset the pipeline. The controller may be destroyed while run() is suspended,
 * so a shared flag, cleared by the destructor, is tested before members are used again. reapply()
 * and enterBackground() change only what is watched and leave a running import alone.
 */
#include "Corvane/App/WatchFolderIngestController.h"

#include "Corvane/App/AppSettings.h"
#include "Corvane/Pipeline/RecordingPipeline.h"
#include "Integrations/WatchFolders/MultiWatchFolderService.h"
#include "Integrations/WatchFolders/WatchFolderStore.h"
#include "Platform/UserDefaults.h"

#include <QFileInfo>

namespace Corvane {

WatchFolderIngestController::WatchFolderIngestController(UserDefaults &defaults, WatchFolderStore &store,
                                                         MultiWatchFolderService &watcher, PipelineFactory makePipeline)
    : m_defaults(defaults)
    , m_store(store)
    , m_watcher(watcher)
    , m_makePipeline(std::move(makePipeline))
    , m_log(Logger::make(QStringLiteral("WatchFolderIngest")))
{
}

WatchFolderIngestController::~WatchFolderIngestController()
{
    // A run still suspended in an import finds this and leaves quietly.
    *m_alive = false;
    m_watcher.stopAll();
}

void WatchFolderIngestController::reapply()
{
    // Either condition alone stops all watching; otherwise the whole list of enabled folders is
    // handed over, even when it is empty.
    if (!m_isForeground || !m_defaults.value(AppSettings::watchEnabled)) {
        m_watcher.stopAll();
        return;
    }
    QList<WatchedFolderEntry> enabled;
    for (const auto &entry : m_store.folders()) {
        if (entry.enabled)
            enabled.append(entry);
    }
    m_watcher.apply(enabled);
    m_log.info(u"Multi-watcher reapplied — %1 folder(s) active.", pub(enabled.size()));
}

void WatchFolderIngestController::enterBackground()
{
    m_isForeground = false;
    m_watcher.stopAll();
    m_log.debug(u"Multi-watcher stopped on background.");
}

std::shared_ptr<RecordingPipeline> WatchFolderIngestController::pipeline()
{
    // Made on first need and then reused for later files, which is why run() resets its state
    // after an import.
    if (!m_pipeline)
        m_pipeline = m_makePipeline();
    return m_pipeline;
}

QCoro::Task<void> WatchFolderIngestController::run(CancellationToken token)
{
    reapply();
    // A copy of the shared pointer, so the flag stays readable after the controller and its
    // members are gone.
    const auto alive = m_alive;
    const auto events = m_watcher.events();
    while (true) {
        std::optional<TaggedWatchFolderEvent> tagged;
        try {
            auto next = events.next(token);
            tagged = co_await std::move(next);
        } catch (const CancelledError &) {
            co_return;
        }
        if (!*alive)
            co_return;
        if (!tagged) {
            m_log.info(u"MultiWatchFolderService.events stream finished.");
            co_return;
        }
        const QUrl file = tagged->event.fileURL;
        // Noted before the import, so a file whose import fails is listed too.
        recordRecentEvent(file);
        std::optional<QString> subfolder;
        // The folder may have left the store since the event; the file is then imported without a
        // subfolder.
        if (const auto entry = m_store.entry(tagged->folderID))
            subfolder = entry->customDestinationSubfolder;
        // Held here too, so that the pipeline outlives an import the
        // controller is destroyed during.
        const std::shared_ptr<RecordingPipeline> runner = pipeline();
        try {
            auto import = runner->importWatchedFile(file, std::nullopt, subfolder);
            co_await std::move(import);
        } catch (const std::exception &error) {
            if (*alive)
                m_log.error(u"Watched file import failed: %1", pub(QString::fromLocal8Bit(error.what())));
        }
        if (!*alive)
            co_return;
        // The next import starts from rest.
        runner->setStatus(PipelineStatus::idle());
        runner->setLastAutoExportDestination(std::nullopt);
        runner->setLastEngineSelectionError(std::nullopt);
        // Counts failed imports as well as successful ones.
        ++m_importsFinished;
        // The import is not given the token, so a cancellation during it takes effect here, once
        // the file is done.
        if (token.isCancelled())
            co_return;
    }
}

QList<WatchEventRecord> WatchFolderIngestController::loadRecentEvents(const UserDefaults &defaults)
{
    const QString stored = defaults.value(AppSettings::watchRecentEvents);
    if (stored.isEmpty())
        return {};
    // Text that cannot be decoded counts as an empty list, and the next recorded event then
    // replaces it.
    return tryDecodeJson<QList<WatchEventRecord>>(stored.toUtf8()).value_or(QList<WatchEventRecord>{});
}

void WatchFolderIngestController::recordRecentEvent(const QUrl &file)
{
    QList<WatchEventRecord> events = loadRecentEvents(m_defaults);
    events.prepend({QUuid::createUuid(), QFileInfo(file.path()).fileName(), QDateTime::currentDateTimeUtc()});
    // New entries go to the front, so cutting the end drops the oldest.
    if (events.size() > maxRecentEvents)
        events.resize(maxRecentEvents);
    try {
        m_defaults.setValue(AppSettings::watchRecentEvents, QString::fromUtf8(encodeJson(events)));
    } catch (const std::exception &) {
        // An unencodable list is not written; the stored one stays.
    }
}

} // namespace Corvane
