// The app's worker pool after a burst of work: its threads end once they
// have had nothing to do for a while, so a program left alone keeps none of
// them; new work afterwards gets a thread again. Threads are read from
// /proc/self/task by the name the pool gives them.
#include "Platform/Worker.h"

#include "support/RunTask.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>

#include <gtest/gtest.h>

#include <atomic>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

int workerPoolThreadsNamed(const QByteArray &name)
{
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name)
            ++count;
    }
    return count;
}

const QByteArray kWorkerPoolThreadName = QByteArrayLiteral("CorvaneWorkers");

// Runs `tasks` tasks at once on the pool and returns once all have run,
// leaving the pool's threads to themselves (waitForDone would end them).
void workerPoolBurst(int tasks)
{
    QSemaphore started;
    QSemaphore gate;
    QSemaphore finished;
    for (int i = 0; i < tasks; ++i) {
        workerPool()->start([&] {
            started.release();
            gate.acquire();
            finished.release();
        });
    }
    ASSERT_TRUE(started.tryAcquire(tasks, 30'000));
    EXPECT_GE(workerPoolThreadsNamed(kWorkerPoolThreadName), tasks);
    gate.release(tasks);
    ASSERT_TRUE(finished.tryAcquire(tasks, 30'000));
}

} // namespace

TEST(WorkerPool, ThreadsEndOnceIdleAndComeBackForNewWork)
{
    ASSERT_GE(workerPool()->maxThreadCount(), 2);
    const int tasks = 2;
    workerPoolBurst(tasks);
    // The pool keeps no thread that waits for nothing (its expiry is short;
    // the bound only keeps a broken pool from hanging the test).
    EXPECT_TRUE(waitUntil([] { return workerPoolThreadsNamed(kWorkerPoolThreadName) == 0; }, 15s))
        << workerPoolThreadsNamed(kWorkerPoolThreadName) << " worker threads left";

    // Work after that runs as before, on a new thread.
    std::atomic<bool> ran = false;
    auto work = runOnWorker([&ran] { ran = true; });
    runTask(std::move(work));
    EXPECT_TRUE(ran);
}
