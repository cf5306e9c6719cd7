// One pass at a time, cancelled between files, and each ending logged.
#include "Integrations/WatchFolders/BackgroundIngestError.h"
#include "Integrations/WatchFolders/BackgroundIngestScheduler.h"
#include "Integrations/WatchFolders/WatchFolderService.h"
#include "support/LogCapture.h"
#include "support/RunTask.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <qcoro/qcorotimer.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// The production pass: the folder watcher's drain, one file every 100 ms.
BackgroundIngestScheduler::Pass drainPass(WatchFolderService &watcher, int &handled)
{
    // Both captures are references, so the watcher and the counter must outlive the pass. The test
    // declares them before the scheduler, and they are therefore destroyed after it.
    return [&watcher, &handled](std::function<bool()> isCancelled) -> QCoro::Task<int> {
        auto task = watcher.drain(isCancelled, [&handled](QUrl) -> QCoro::Task<void> {
            QTimer timer;
            timer.setSingleShot(true);
            timer.start(100ms);
            co_await qCoro(timer).waitForTimeout();
            // Counted after the wait, so a file still in its 100 ms does not show up in handled.
            ++handled;
        });
        co_return co_await std::move(task);
    };
}

} // namespace

TEST(BackgroundIngestScheduler, RunsOnePassAtATimeAndStopsBetweenFiles)
{
    TempDir dir;
    // Five files at 100 ms each keep a pass busy for about half a second, long enough for the
    // second submit, and later the cancel, to fall inside it.
    for (int i = 0; i < 5; ++i)
        dir.writeFile(QStringLiteral("f%1.wav").arg(i), "x");
    WatchFolderService watcher;
    watcher.start(QUrl::fromLocalFile(dir.path()));
    int handled = 0;
    BackgroundIngestScheduler scheduler(drainPass(watcher, handled));
    LogCapture log;

    scheduler.cancel(); // before submit: never stops a later pass
    scheduler.submit();
    EXPECT_TRUE(scheduler.isInFlight());
    try {
        // The refused submit must leave the running pass alone: handled still reaches 5 below.
        scheduler.submit();
        ADD_FAILURE() << "two passes at once";
    } catch (const BackgroundIngestError &error) {
        EXPECT_EQ(error.code(), BackgroundIngestErrorCode::alreadyInFlight);
    }
    ASSERT_TRUE(waitUntil([&] { return !scheduler.isInFlight(); }, 5s));
    EXPECT_EQ(handled, 5);
    EXPECT_TRUE(log.contains(QStringLiteral("Background ingest task completed: 5 files")));

    // Both passes add to the same counter, so it starts again from zero.
    handled = 0;
    scheduler.submit();
    // At 150 ms the first file is done and the second is usually in its wait. That file is
    // finished before the pass stops, so about 2 are expected; the bounds below leave room for
    // slow timers.
    QTimer::singleShot(150ms, [&] { scheduler.cancel(); });
    ASSERT_TRUE(waitUntil([&] { return !scheduler.isInFlight(); }, 5s));
    EXPECT_GE(handled, 1);
    EXPECT_LT(handled, 5);
    // A pass that stops early but returns its count is logged as completed. The "cancelled" line
    // belongs to a pass that ends with CancelledError, as in the next test.
    EXPECT_TRUE(log.contains(QStringLiteral("Background ingest task completed: %1 files").arg(handled)));
}

TEST(BackgroundIngestScheduler, EveryEndingIsLogged)
{
    struct Case
    {
        const char *label;
        BackgroundIngestScheduler::Pass pass;
        QString expected;
    };
    const Case cases[] = {
        {"nothing to do", [](std::function<bool()>) -> QCoro::Task<int> { co_return 0; },
         QStringLiteral("Background ingest task completed: 0 files")},
        {"cancelled",
         [](std::function<bool()>) -> QCoro::Task<int> {
             // The co_return after the throw is never reached, but it makes the lambda a
             // coroutine. The exception then travels in the task instead of leaving the call
             // itself.
             throw CancelledError();
             co_return 0;
         },
         QStringLiteral("Background ingest task cancelled")},
        {"failed",
         [](std::function<bool()>) -> QCoro::Task<int> {
             throw std::runtime_error("no folder");
             co_return 0;
         },
         QStringLiteral("Background ingest task failed: no folder")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        LogCapture log;
        BackgroundIngestScheduler scheduler(c.pass);
        // Nothing here catches, so an exception that escaped submit() would fail the test; the log
        // is where a failed pass shows.
        scheduler.submit();
        ASSERT_TRUE(waitUntil([&] { return !scheduler.isInFlight(); }, 5s));
        EXPECT_TRUE(log.contains(c.expected));
    }
}
