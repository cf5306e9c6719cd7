/*
 * Runs BootClock's sleeps through runTask() and measures them with BootClock::now(); the lower
 * bounds are exact and the upper ones loose, so a slow machine does not fail them.
 */
#include "Platform/BootClock/BootClock.h"

#include "support/RunTask.h"

#include <QTimer>
#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

TEST(BootClock, ASleepLastsAtLeastItsDurationOnTheBootClock)
{
    const auto before = BootClock::now();
    runTask(BootClock::sleepFor(120ms), 5s);
    EXPECT_GE(BootClock::now() - before, 120ms);
}

TEST(BootClock, CancellingEndsTheSleepWithCancelledError)
{
    CancellationSource source;
    // The timer fires from the event loop, so the cancellation arrives only if one runs while the
    // sleep is pending.
    QTimer::singleShot(50ms, [&] { source.cancel(); });
    const auto before = BootClock::now();
    EXPECT_THROW(runTask(BootClock::sleepFor(60s, source.token()), 5s), CancelledError);
    EXPECT_LT(BootClock::now() - before, 30s);

    // A token cancelled beforehand throws without sleeping.
    EXPECT_THROW(runTask(BootClock::sleepFor(60s, source.token()), 5s), CancelledError);
}

TEST(BootClock, DeadlinesInThePastOrNowReturnAtOnce)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The default QDateTime() is invalid, and sleepUntil() has to return for it as for a deadline
    // already past.
    for (const QDateTime &deadline : {now.addSecs(-3600), now, QDateTime()}) {
        const auto before = BootClock::now();
        runTask(BootClock::sleepUntil(deadline), 5s);
        EXPECT_LT(BootClock::now() - before, 30s);
    }
    runTask(BootClock::sleepFor(0ms), 5s);
    runTask(BootClock::sleepFor(-5ms), 5s);
}

TEST(BootClock, AWallClockDeadlineIsReached)
{
    const QDateTime deadline = QDateTime::currentDateTimeUtc().addMSecs(150);
    runTask(BootClock::sleepUntil(deadline), 5s);
    EXPECT_GE(QDateTime::currentDateTimeUtc(), deadline);
}
