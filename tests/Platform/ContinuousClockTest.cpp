/*
 * Checks that a sleep returns true once its deadline is reached and false when its token is
 * cancelled.
 */
#include "Platform/ContinuousClock.h"

#include "support/RunTask.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

TEST(ContinuousClock, SleepsUntilTheDeadlineOfTheBootClock)
{
    // Taken before the sleep starts, so the span measured below contains the whole sleep.
    const ContinuousClock::time_point before = ContinuousClock::now();
    EXPECT_TRUE(runTask(continuousSleepFor(40ms)));
    EXPECT_GE(ContinuousClock::now() - before, 40ms);
    // A deadline that has passed ends the sleep at once.
    EXPECT_TRUE(runTask(continuousSleepUntil(before)));
}

TEST(ContinuousClock, CancellingEndsTheSleepWithFalse)
{
    CancellationSource source;
    QTimer::singleShot(20ms, [&] { source.cancel(); });
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_FALSE(runTask(continuousSleepFor(1h, source.token()), 5s));
    // The token stays cancelled, so a new sleep on it also returns false.
    EXPECT_FALSE(runTask(continuousSleepFor(1ms, source.token())));
}
