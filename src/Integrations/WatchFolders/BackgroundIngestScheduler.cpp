/*
 * Starts an ingest pass as a detached coroutine, allows one at a time and signals its end.
 * submit() gives each pass its own cancellation state, cancel() sets it, and runPass() logs the
 * outcome and clears the in-flight flag. The coroutine holds copies of what it needs and reaches
 * the scheduler through a guarded pointer, so it can outlast it.
 */
#include "Integrations/WatchFolders/BackgroundIngestScheduler.h"

#include "Integrations/WatchFolders/BackgroundIngestError.h"

#include <QPointer>

namespace Corvane {

namespace {

const Logger &schedulerLog()
{
    static const Logger log = Logger::make(QStringLiteral("BackgroundIngestScheduler"));
    return log;
}

} // namespace

BackgroundIngestScheduler::BackgroundIngestScheduler(Pass runIngest, QObject *parent)
    : QObject(parent)
    , m_runIngest(std::move(runIngest))
{
}

BackgroundIngestScheduler::~BackgroundIngestScheduler() = default;

void BackgroundIngestScheduler::registerTask()
{
    schedulerLog().info(u"Background ingest scheduler registered (no system scheduler here; passes run in-process)");
}

void BackgroundIngestScheduler::submit()
{
    if (m_inFlight)
        throw BackgroundIngestError(BackgroundIngestErrorCode::alreadyInFlight,
                                    QStringLiteral("A background ingest pass is already running."));
    // A cancel before this submit never stops this pass.
    m_cancelled = std::make_shared<bool>(false);
    m_cancellation = CancellationSource();
    // Has to be set before runPass(): a QCoro task starts running at once, and a pass that
    // finishes without suspending clears the flag before submit() returns.
    m_inFlight = true;
    schedulerLog().info(u"Background ingest task submitted (id=%1)", pub(QString::fromLatin1(taskIdentifier)));
    // Detached: it reports back through the pointer while the scheduler lives.
    runPass(QPointer(this), m_runIngest, m_cancelled, m_cancellation.token());
}

void BackgroundIngestScheduler::cancel()
{
    *m_cancelled = true;
    if (m_inFlight)
        m_cancellation.cancel();
}

QCoro::Task<void> BackgroundIngestScheduler::runPass(QPointer<BackgroundIngestScheduler> self, Pass pass,
                                                     std::shared_ptr<bool> cancelled, CancellationToken token)
{
    try {
        // The test captures its state by value, so it stays valid if the scheduler is destroyed
        // during the pass.
        auto task = pass([cancelled, token] { return *cancelled || token.isCancelled(); });
        const int handled = co_await std::move(task);
        schedulerLog().info(u"Background ingest task completed: %1 files", pub(handled));
    } catch (const CancelledError &) {
        schedulerLog().info(u"Background ingest task cancelled");
    } catch (const std::exception &error) {
        schedulerLog().error(u"Background ingest task failed: %1", pub(QString::fromUtf8(error.what())));
    }
    if (self) {
        // Cleared before the signal, so that a directly connected slot can already call submit()
        // again.
        self->m_inFlight = false;
        Q_EMIT self->passEnded();
    }
}

} // namespace Corvane

#include "moc_BackgroundIngestScheduler.cpp"
