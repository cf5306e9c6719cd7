// The shared tick: ticks of one interval fire together (one frame for all
// they move), the shared timer runs only while some tick runs, a handler
// may stop or destroy ticks of the round it is in, and a tick in a
// minimised window rests.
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

TEST(StudioFrameTick, RestsWhileItsWindowIsMinimised)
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
    outside.setInterval(5);
    tick->setRunning(true);
    outside.setRunning(true);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return window.isExposed() && ticks > 0; }, 5s));

    window.setWindowStates(Qt::WindowMinimized);
    settle();
    const int whileMinimised = ticks;
    const int outsideBefore = outsideTicks;
    ASSERT_TRUE(waitUntil([&] { return outsideTicks >= outsideBefore + 5; }, 5s));
    EXPECT_EQ(ticks, whileMinimised) << "a minimised window's tick triggered";
    EXPECT_TRUE(tick->isRunning()) << "it keeps its place on the shared timer";

    window.setWindowStates(Qt::WindowNoState);
    window.show();
    EXPECT_TRUE(waitUntil([&] { return ticks > whileMinimised; }, 5s)) << "it ticks again once the window shows";
    tick->setRunning(false);
    outside.setRunning(false);
    settle();
}
