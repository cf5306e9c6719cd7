/*
 * Tests, with real timers and threads, how coroutines interleave on a SerialService, and how
 * runOnWorker and cancellation tokens carry results, errors and stop requests across threads. A
 * QCoro task runs at once up to its first suspension, so calling a coroutine already records its
 * first events; runTask then drives it to its end. The tests lean on this: they start several
 * tasks first and finish them afterwards.
 */
#include "Platform/Cancellation.h"
#include "Platform/SerialService.h"
#include "Platform/Worker.h"

#include "support/RunTask.h"

#include <QCoroTimer>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// A service in the shape the recorders take: start awaits, stop may slip in.
class SleepyService : public SerialService
{
public:
    QStringList events;
    bool running = false;
    SerialGate gate;

    QCoro::Task<void> start()
    {
        assertOwnerThread("SleepyService::start");
        events << QStringLiteral("start begins");
        running = true;
        QTimer timer;
        timer.start(50);
        // Control goes back to the caller here, and running may change before the timer fires, so
        // the next line reads it afresh.
        co_await timer;
        events << (running ? QStringLiteral("start resumes running") : QStringLiteral("start resumes stopped"));
    }

    QCoro::Task<void> stop()
    {
        assertOwnerThread("SleepyService::stop");
        events << QStringLiteral("stop");
        running = false;
        co_return;
    }

    QCoro::Task<void> exclusive(QString name, int sleepMs)
    {
        // guard is a local of the coroutine, so the gate stays taken across the timer wait and is
        // freed only when the body ends, after the out event is recorded.
        auto guard = co_await gate.lock();
        events << name + QStringLiteral(" in");
        QTimer timer;
        timer.start(sleepMs);
        co_await timer;
        events << name + QStringLiteral(" out");
    }
};

} // namespace

TEST(SerialServiceTest, ASecondCallRunsWhileTheFirstAwaits)
{
    SleepyService service;
    auto first = service.start();
    auto second = service.stop(); // runs at once, in the middle of start
    runTask(std::move(second));
    runTask(std::move(first));
    EXPECT_EQ(service.events, (QStringList{"start begins", "stop", "start resumes stopped"}));
    EXPECT_TRUE(service.isOnOwnerThread());
}

TEST(SerialServiceTest, GateKeepsSectionsWholeAcrossAwaits)
{
    SleepyService service;
    // a takes the gate within this call and sleeps 40 ms. b and c sleep 1 ms each and would be out
    // first if they did not have to wait at the gate; they must also enter in the order they
    // asked.
    auto a = service.exclusive(QStringLiteral("a"), 40);
    auto b = service.exclusive(QStringLiteral("b"), 1);
    auto c = service.exclusive(QStringLiteral("c"), 1);
    runTask(std::move(a));
    runTask(std::move(b));
    runTask(std::move(c));
    EXPECT_EQ(service.events, (QStringList{"a in", "a out", "b in", "b out", "c in", "c out"}));
    EXPECT_FALSE(service.gate.isLocked());
}

TEST(SerialServiceTest, DispatchFromAnotherThreadRunsOnTheOwner)
{
    SleepyService service;
    std::atomic<QThread *> ranOn{nullptr};
    std::thread other([&] { service.dispatch([&] { ranOn = QThread::currentThread(); }); });
    // The join blocks the owner thread, so dispatch must return without waiting for the call to
    // run there. The call gets its turn later, during waitUntil.
    other.join();
    EXPECT_TRUE(waitUntil([&] { return ranOn.load() != nullptr; }));
    EXPECT_EQ(ranOn.load(), QThread::currentThread());
}

TEST(WorkerTest, RunsOffTheCallingThreadAndResumesOnIt)
{
    QThread *const caller = QThread::currentThread();
    auto task = [caller]() -> QCoro::Task<bool> {
        auto work = runOnWorker([] { return QThread::currentThread(); });
        QThread *workedOn = co_await std::move(work);
        co_return workedOn != caller &&QThread::currentThread() == caller;
    };
    EXPECT_TRUE(runTask(task()));
    EXPECT_EQ(runTask(runOnWorker([] { return 6 * 7; })), 42);
    runTask(runOnWorker([] {}));
}

TEST(WorkerTest, ExceptionsReachTheAwaitingCoroutine)
{
    // Nothing is thrown here: the exception is kept until the task is awaited. The int is spelled
    // out because a body that only throws would deduce void.
    auto failing = runOnWorker([]() -> int { throw std::runtime_error("decoder failed"); });
    try {
        runTask(std::move(failing));
        FAIL() << "no exception";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "decoder failed");
    }
}

TEST(WorkerTest, CancellationReachesAWorkerLoop)
{
    CancellationSource source;
    std::atomic<int> iterations{0};
    auto loop = runOnWorker(source.token(), [&iterations](const CancellationToken &token) {
        while (true) {
            token.throwIfCancelled();
            ++iterations;
            QThread::msleep(1);
        }
    });
    // At least four rounds must pass, so the cancel meets a loop that is already running and not a
    // task yet to begin.
    EXPECT_TRUE(waitUntil([&] { return iterations.load() > 3; }));
    source.cancel();
    EXPECT_THROW(runTask(std::move(loop)), CancelledError);
}

TEST(CancellationTest, CallbacksAwaitersAndLateRegistrations)
{
    CancellationSource source;
    const CancellationToken token = source.token();
    int calls = 0;
    auto registration = token.onCancelled([&calls] { ++calls; });
    {
        // Leaving the scope ends the registration. Were it still in place at the cancel, calls
        // would end at 101.
        auto dropped = token.onCancelled([&calls] { calls += 100; }); // unregistered before cancel
    }
    // The closure is gone after this statement while the coroutine lives on, so code after the
    // co_await must not read the captured token.
    auto waiter = [token]() -> QCoro::Task<QString> {
        co_await token.cancelled();
        co_return QStringLiteral("woken");
    }();
    QTimer::singleShot(10, [&source] {
        source.cancel();
        source.cancel(); // once only
    });
    EXPECT_EQ(runTask(std::move(waiter)), QStringLiteral("woken"));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(token.isCancelled());

    bool late = false;
    auto lateRegistration = token.onCancelled([&late] { late = true; });
    EXPECT_TRUE(late); // already cancelled: runs at once

    EXPECT_FALSE(CancellationToken().canBeCancelled());
    EXPECT_NO_THROW(CancellationToken().throwIfCancelled());
}
