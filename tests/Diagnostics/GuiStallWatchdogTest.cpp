#include "Platform/Diagnostics/GuiStallWatchdog.h"

#include "support/RunTask.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include <time.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

std::chrono::nanoseconds threadProcessorTime()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Holds this thread on the processor until it has used `duration` of it,
// however long a loaded machine makes that take.
[[gnu::noinline]] void keepBusy(std::chrono::milliseconds duration)
{
    const auto until = threadProcessorTime() + duration;
    volatile quint64 sink = 0;
    while (threadProcessorTime() < until)
        sink = sink + 1;
}

struct Reports
{
    std::mutex mutex;
    std::vector<GuiStallWatchdog::Stall> stalls;

    GuiStallWatchdog::Report sink()
    {
        return [this](const GuiStallWatchdog::Stall &stall) {
            const std::scoped_lock lock(mutex);
            stalls.push_back(stall);
        };
    }
    std::vector<GuiStallWatchdog::Stall> taken()
    {
        const std::scoped_lock lock(mutex);
        return stalls;
    }
};

} // namespace

// Work that keeps the thread on the processor past the threshold is reported
// once, with the thread's stack at that moment, which runs through this
// program; waiting (asleep, or for the processor) and short steps between
// which the events are handled are not.
TEST(GuiStallWatchdogTest, OnlyProcessorTimeWithoutTheEventLoopCountsAsAStall)
{
    struct Row
    {
        const char *name;
        std::function<void()> work;
        bool stalls;
    };
    const std::vector<Row> rows{
        {"busy for 400 ms", [] { keepBusy(400ms); }, true},
        {"asleep for 400 ms", [] { std::this_thread::sleep_for(400ms); }, false},
        {"busy in 20 ms steps for 400 ms",
         [] {
             for (int step = 0; step < 20; ++step) {
                 keepBusy(20ms);
                 QCoreApplication::processEvents();
             }
         },
         false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Reports reports;
        {
            GuiStallWatchdog watchdog(100ms, reports.sink());
            spinFor(100ms); // the first pings are answered
            row.work();
            spinFor(100ms);
        }
        const auto stalls = reports.taken();
        if (!row.stalls) {
            EXPECT_TRUE(stalls.empty()) << stalls.front().describe().toStdString();
            continue;
        }
        ASSERT_EQ(stalls.size(), 1u);
        const auto &stall = stalls.front();
        EXPECT_GT(stall.busy, 100ms);
        EXPECT_GE(stall.waited, stall.busy - 5ms);
        const QString program = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
        EXPECT_TRUE(std::any_of(stall.frames.cbegin(), stall.frames.cend(), [&](const QString &frame) {
            return frame.startsWith(program + u'+');
        })) << stall.describe().toStdString();
        EXPECT_TRUE(stall.describe().startsWith(u"GUI thread stalled: ")) << stall.describe().toStdString();
    }
}

// With a wall-clock threshold, a thread that waits away from its event loop
// (asleep, or on a lock another thread holds) is reported once as blocked,
// with the kernel wait it sits in and a stack through this program; one that
// keeps returning to its events is not.
TEST(GuiStallWatchdogTest, AWaitPastTheWallClockThresholdIsReportedAsABlock)
{
    struct Row
    {
        const char *name;
        std::function<void()> work;
        const char *systemCall; // nullptr: not blocked
    };
    std::mutex held;
    const std::vector<Row> rows{
        {"asleep for 600 ms", [] { std::this_thread::sleep_for(600ms); }, "nanosleep"},
        {"waiting 600 ms for a lock",
         [&held] {
             std::atomic<bool> taken{false};
             std::thread other([&held, &taken] {
                 const std::scoped_lock holder(held);
                 taken.store(true);
                 std::this_thread::sleep_for(600ms);
             });
             while (!taken.load())
                 std::this_thread::yield();
             { const std::scoped_lock wait(held); }
             other.join();
         },
         "futex"},
        {"asleep in 20 ms steps for 600 ms",
         [] {
             for (int step = 0; step < 30; ++step) {
                 std::this_thread::sleep_for(20ms);
                 QCoreApplication::processEvents();
             }
         },
         nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Reports reports;
        {
            GuiStallWatchdog watchdog(100ms, reports.sink(), 300ms);
            spinFor(100ms);
            row.work();
            spinFor(100ms);
        }
        const auto stalls = reports.taken();
        if (!row.systemCall) {
            EXPECT_TRUE(stalls.empty()) << stalls.front().describe().toStdString();
            continue;
        }
        ASSERT_EQ(stalls.size(), 1u);
        const auto &stall = stalls.front();
        const std::string text = stall.describe().toStdString();
        EXPECT_EQ(stall.kind, GuiStallWatchdog::Stall::Kind::blocked) << text;
        EXPECT_GT(stall.waited, 300ms);
        EXPECT_TRUE(stall.describe().startsWith(u"GUI thread blocked: ")) << text;
        EXPECT_TRUE(stall.kernelState.startsWith(u'S')) << text;
        EXPECT_TRUE(stall.kernelState.contains(QLatin1String(row.systemCall))) << text;
        // The watchdog's own thread, at least, is listed with its state.
        EXPECT_FALSE(stall.otherThreads.isEmpty()) << text;
        const QString program = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
        EXPECT_TRUE(std::any_of(stall.frames.cbegin(), stall.frames.cend(), [&](const QString &frame) {
            return frame.startsWith(program + u'+');
        })) << text;
    }
}

TEST(GuiStallWatchdogTest, TheThresholdComesFromTheEnvironmentAsWholePositiveMilliseconds)
{
    struct Row
    {
        const char *value;
        std::optional<std::chrono::milliseconds> expected;
    };
    for (const Row &row : {Row{"100", 100ms}, Row{"0", std::nullopt}, Row{"-5", std::nullopt}, Row{"ten", std::nullopt},
                           Row{"", std::nullopt}}) {
        SCOPED_TRACE(row.value);
        qputenv("CORVANE_GUI_STALL_MS", row.value);
        qputenv("CORVANE_GUI_BLOCKED_MS", row.value);
        EXPECT_EQ(GuiStallWatchdog::thresholdFromEnvironment(), row.expected);
        EXPECT_EQ(GuiStallWatchdog::blockedThresholdFromEnvironment(), row.expected);
    }
    qunsetenv("CORVANE_GUI_STALL_MS");
    qunsetenv("CORVANE_GUI_BLOCKED_MS");
}
