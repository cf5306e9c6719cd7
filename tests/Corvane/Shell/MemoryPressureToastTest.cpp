// The memory-pressure notice: presented for warning and critical, never for
// normal; a quiet period from the start of the last presentation (strictly
// less than 60 s suppresses); the critical hook before the quiet test; the
// automatic hide; stop() keeps a shown notice; a replaced observation.
#include "Corvane/Shell/MemoryPressureToastViewModel.h"

#include "support/RunTask.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Corvane;
using namespace std::chrono_literals;
using Level = MemoryPressureToastViewModel::Level;

namespace {

struct ManualClock
{
    std::chrono::steady_clock::time_point now{};
    MemoryPressureToastViewModel::Timing timing(std::chrono::milliseconds display = 1h)
    {
        return {60s, display, [this] { return now; }};
    }
};

} // namespace

TEST(MemoryPressureToast, QuietPeriodDecidesWhetherALaterLevelIsShown)
{
    struct Row
    {
        const char *name;
        std::chrono::seconds after;
        bool presentedAgain;
        Level level;
    };
    const std::vector<Row> cases{
        {"critical inside the quiet period", 30s, false, Level::Warning},
        {"just before its end", 59s, false, Level::Warning},
        {"exactly at its end", 60s, true, Level::Critical},
        {"after it", 61s, true, Level::Critical},
    };
    for (const Row &row : cases) {
        SCOPED_TRACE(row.name);
        ManualClock clock;
        MemoryPressureToastViewModel toast(clock.timing());
        toast.handle(MemoryPressureLevel::warning);
        ASSERT_TRUE(toast.isPresented());
        EXPECT_EQ(toast.level(), Level::Warning);

        // Hidden in between, so a new presentation is visible as such.
        toast.stop();
        clock.now += row.after;
        toast.handle(MemoryPressureLevel::critical);
        EXPECT_EQ(toast.level(), row.level);
        EXPECT_EQ(toast.isDismissScheduled(), row.presentedAgain);
    }
}

TEST(MemoryPressureToast, NormalChangesNothingAndCriticalAlwaysCallsTheHook)
{
    ManualClock clock;
    MemoryPressureToastViewModel toast(clock.timing());
    int hookCalls = 0;
    AsyncChannel<MemoryPressureLevel> levels;
    toast.observe(levels, [&hookCalls] { ++hookCalls; });

    levels.send(MemoryPressureLevel::normal);
    QCoreApplication::processEvents();
    EXPECT_FALSE(toast.isPresented());
    EXPECT_EQ(hookCalls, 0);

    levels.send(MemoryPressureLevel::critical);
    QTRY_COMPARE_WITH_TIMEOUT(hookCalls, 1, 2000);
    EXPECT_TRUE(toast.isPresented());
    EXPECT_EQ(toast.level(), Level::Critical);

    // Inside the quiet period: the hook still runs, nothing else changes.
    clock.now += 10s;
    levels.send(MemoryPressureLevel::critical);
    QTRY_COMPARE_WITH_TIMEOUT(hookCalls, 2, 2000);
    levels.send(MemoryPressureLevel::warning);
    QCoreApplication::processEvents();
    EXPECT_EQ(toast.level(), Level::Critical);
    EXPECT_EQ(hookCalls, 2);
}

TEST(MemoryPressureToast, HidesItselfAfterTheDisplayTimeUnlessStopped)
{
    ManualClock clock;
    {
        MemoryPressureToastViewModel toast(clock.timing(50ms));
        toast.handle(MemoryPressureLevel::warning);
        EXPECT_TRUE(toast.isPresented());
        QTRY_VERIFY_WITH_TIMEOUT(!toast.isPresented(), 2000);
    }
    {
        MemoryPressureToastViewModel toast(clock.timing(50ms));
        toast.handle(MemoryPressureLevel::warning);
        toast.stop();
        QTest::qWait(150);
        EXPECT_TRUE(toast.isPresented());
    }
}

TEST(MemoryPressureToast, ObservingAgainReplacesTheEarlierStream)
{
    ManualClock clock;
    MemoryPressureToastViewModel toast(clock.timing());
    AsyncChannel<MemoryPressureLevel> first;
    AsyncChannel<MemoryPressureLevel> second;
    int firstHook = 0;
    int secondHook = 0;
    toast.observe(first, [&firstHook] { ++firstHook; });
    toast.observe(second, [&secondHook] { ++secondHook; });

    first.send(MemoryPressureLevel::critical);
    QCoreApplication::processEvents();
    EXPECT_FALSE(toast.isPresented());
    second.send(MemoryPressureLevel::critical);
    QTRY_VERIFY_WITH_TIMEOUT(toast.isPresented(), 2000);
    EXPECT_EQ(firstHook, 0);
    EXPECT_EQ(secondHook, 1);
}

// A toast destroyed while it observes the levels and while its notice waits
// to hide leaves nothing behind, unlike one that lives: it no longer reads
// the channel (a level sent afterwards stays there for the next reader) and
// its critical hook does not run.
TEST(MemoryPressureToast, DestroyedWhileObservingAndDismissing)
{
    for (const bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "destroyed" : "alive");
        ManualClock clock;
        AsyncChannel<MemoryPressureLevel> levels;
        int criticalHooks = 0;
        auto toast = std::make_unique<MemoryPressureToastViewModel>(clock.timing(50ms));
        toast->observe(levels, [&criticalHooks] { ++criticalHooks; });
        toast->handle(MemoryPressureLevel::warning); // its hide is pending
        QCoreApplication::processEvents();
        ASSERT_TRUE(levels.hasReaders());
        if (destroyed)
            toast.reset();
        QCoreApplication::processEvents();
        EXPECT_EQ(levels.hasReaders(), !destroyed);
        levels.send(MemoryPressureLevel::critical);
        QTest::qWait(100);
        EXPECT_EQ(criticalHooks, destroyed ? 0 : 1);
        EXPECT_EQ(levels.tryReceive().has_value(), destroyed) << "the level is left for the next reader";
    }
}
