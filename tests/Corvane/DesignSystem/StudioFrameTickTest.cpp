// The shared tick: ticks of one interval fire together (one frame for all
// they move), the shared timer runs only while some tick runs, a handler
// may stop or destroy ticks of the round it is in, and a tick in a window
// that cannot be seen rests, then catches up as the window shows.
#include "Corvane/DesignSystem/StudioFrameTick.h"

#include "support/RunTask.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// Settles the event loop, so that a timer that was let go has gone.
void settle()
{
    spinFor(30ms);
}

} // namespace

TEST(StudioFrameTick, TicksOfOneIntervalFireInTheSameRound)
{
    StudioFrameTick meter;
    StudioFrameTick history;
    StudioFrameTick other;
    meter.setInterval(10);
    history.setInterval(10);
    other.setInterval(15);
    // What each tick saw of the others' counts when it fired.
    int meterTicks = 0;
    int historyTicks = 0;
    int otherTicks = 0;
    std::vector<int> apart;
    QObject::connect(&meter, &StudioFrameTick::triggered, [&] { ++meterTicks; });
    QObject::connect(&history, &StudioFrameTick::triggered, [&] {
        ++historyTicks;
        apart.push_back(meterTicks - historyTicks);
    });
    QObject::connect(&other, &StudioFrameTick::triggered, [&] { ++otherTicks; });
    meter.setRunning(true);
    history.setRunning(true);
    other.setRunning(true);
    EXPECT_EQ(StudioFrameTick::runningTimers(), 2) << "one timer per interval";
    ASSERT_TRUE(waitUntil([&] { return historyTicks >= 5 && otherTicks >= 3; }, 5s));
    for (const int difference : apart)
        EXPECT_EQ(difference, 0) << "the history ticked without the meter beside it";
    meter.setRunning(false);
    history.setRunning(false);
    other.setRunning(false);
    settle();
    EXPECT_EQ(StudioFrameTick::runningTimers(), 0);
}

TEST(StudioFrameTick, RunsNoTimerWhileNoTickRuns)
{
    auto tick = std::make_unique<StudioFrameTick>();
    int ticks = 0;
    QObject::connect(tick.get(), &StudioFrameTick::triggered, [&] { ++ticks; });
    tick->setInterval(5);
    EXPECT_EQ(StudioFrameTick::runningTimers(), 0) << "a tick that is not running asks for no timer";
    tick->setRunning(true);
    EXPECT_EQ(StudioFrameTick::runningTimers(), 1);
    ASSERT_TRUE(waitUntil([&] { return ticks > 0; }, 5s));

    // A running tick that moves to another interval takes its timer along.
    tick->setInterval(7);
    EXPECT_EQ(StudioFrameTick::runningTimers(), 1);
    // A running tick that goes away stops what it kept running.
    tick.reset();
    settle();
    EXPECT_EQ(StudioFrameTick::runningTimers(), 0);
}

TEST(StudioFrameTick, AHandlerMayStopOrDestroyTicksOfItsRound)
{
    StudioFrameTick first;
    auto second = std::make_unique<StudioFrameTick>();
    StudioFrameTick third;
    for (StudioFrameTick *tick : {&first, second.get(), &third})
        tick->setInterval(5);
    int secondTicks = 0;
    int thirdTicks = 0;
    QObject::connect(&first, &StudioFrameTick::triggered, [&] {
        // The first handler of a round ends the rest of it.
        second.reset();
        third.setRunning(false);
        first.setRunning(false);
    });
    QObject::connect(second.get(), &StudioFrameTick::triggered, [&] { ++secondTicks; });
    QObject::connect(&third, &StudioFrameTick::triggered, [&] { ++thirdTicks; });
    first.setRunning(true);
    second->setRunning(true);
    third.setRunning(true);
    ASSERT_TRUE(waitUntil([&] { return !first.isRunning(); }, 5s));
    settle();
    EXPECT_EQ(secondTicks, 0);
    EXPECT_EQ(thirdTicks, 0);
    EXPECT_EQ(StudioFrameTick::runningTimers(), 0);
}

TEST(StudioFrameTick, RestsWhileItsWindowCannotBeSeenAndCatchesUpAsItShows)
{
    QQuickWindow window;
    window.resize(120, 80);
    // The tick belongs to an item of the window, as one declared in QML does.
    auto *item = new QQuickItem(window.contentItem());
    auto *tick = new StudioFrameTick(item);
    StudioFrameTick outside; // in no window: never held back
    int ticks = 0;
    int outsideTicks = 0;
    QObject::connect(tick, &StudioFrameTick::triggered, [&] { ++ticks; });
    QObject::connect(&outside, &StudioFrameTick::triggered, [&] { ++outsideTicks; });
    tick->setInterval(5);
    outside.setInterval(7); // a timer of its own
    tick->setRunning(true);
    outside.setRunning(true);
    // A window not shown yet keeps what runs in it current.
    ASSERT_TRUE(waitUntil([&] { return ticks > 0; }, 5s)) << "a window never shown held its tick back";
    window.show();
    ASSERT_TRUE(waitUntil([&] { return window.isExposed() && tick->isTicking(); }, 5s));

    struct Away
    {
        const char *how;
        void (*leave)(QQuickWindow &);
        void (*back)(QQuickWindow &);
    };
    const Away ways[] = {
        {"minimised", [](QQuickWindow &w) { w.setWindowStates(Qt::WindowMinimized); },
         [](QQuickWindow &w) {
             w.setWindowStates(Qt::WindowNoState);
             w.show();
         }},
        {"hidden (to the tray)", [](QQuickWindow &w) { w.hide(); }, [](QQuickWindow &w) { w.show(); }},
    };
    for (const Away &way : ways) {
        SCOPED_TRACE(way.how);
        way.leave(window);
        ASSERT_TRUE(waitUntil([&] { return !tick->isTicking(); }, 5s));
        settle();
        const int whileAway = ticks;
        const int outsideBefore = outsideTicks;
        ASSERT_TRUE(waitUntil([&] { return outsideTicks >= outsideBefore + 5; }, 5s));
        EXPECT_EQ(ticks, whileAway) << "a tick triggered where it cannot be seen";
        EXPECT_TRUE(tick->isRunning()) << "it runs again by itself once the window shows";
        EXPECT_EQ(StudioFrameTick::runningTimers(), 1) << "its timer went on without anything to tick";

        // Back on the screen it triggers at once, not a whole interval later.
        tick->setInterval(60'000);
        way.back(window);
        EXPECT_TRUE(waitUntil([&] { return ticks > whileAway; }, 5s)) << "it did not catch up as the window showed";
        EXPECT_TRUE(tick->isTicking());
        EXPECT_EQ(ticks, whileAway + 1);
        tick->setInterval(5);
        ASSERT_TRUE(waitUntil([&] { return ticks > whileAway + 2; }, 5s)) << "it ticks on once the window shows";
    }
    tick->setRunning(false);
    outside.setRunning(false);
    settle();
}
