// Waiting for a signal's next emission: the await ends once, however often
// the signal fires before the waiting coroutine resumes (from this thread or
// another, as a render thread's frames do), and the calls that come after it
// reach nothing freed. Built with AddressSanitizer, the waits that this
// replaced fail here with a heap-use-after-free.
#include "Platform/SignalOnce.h"

#include "support/RunTask.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

class Ticker : public QObject
{
    Q_OBJECT

public:
    void tick(int n) { Q_EMIT ticked(n); }

Q_SIGNALS:
    void ticked(int n);
};

struct Waited
{
    bool signalled = false;
    int resumes = 0;
};

// Waits once, in a coroutine frame of its own that ends with the wait.
QCoro::Task<void> waitOnce(Ticker *ticker, std::shared_ptr<Waited> waited, std::chrono::milliseconds timeout)
{
    waited->signalled = co_await signalOnce(ticker, &Ticker::ticked, timeout);
    ++waited->resumes;
}

void drainEvents()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

TEST(SignalOnce, ManyEmissionsBeforeTheResumeEndTheWaitOnce)
{
    for (const int emissions : {1, 2, 50}) {
        SCOPED_TRACE(emissions);
        Ticker ticker;
        auto waited = std::make_shared<Waited>();
        auto waiting = waitOnce(&ticker, waited, 3s);
        for (int i = 0; i < emissions; ++i)
            ticker.tick(i);
        // Nothing resumes inside the emission.
        EXPECT_EQ(waited->resumes, 0);
        runTask(std::move(waiting), 5s);
        drainEvents();
        EXPECT_TRUE(waited->signalled);
        EXPECT_EQ(waited->resumes, 1);
        // Later emissions have nothing to reach.
        ticker.tick(99);
        drainEvents();
        EXPECT_EQ(waited->resumes, 1);
    }
}

TEST(SignalOnce, EmissionsFromAnotherThreadEndTheWaitOnce)
{
    Ticker ticker;
    auto waited = std::make_shared<Waited>();
    auto waiting = waitOnce(&ticker, waited, 5s);
    QThread *emitter = QThread::create([&ticker] {
        for (int i = 0; i < 200; ++i)
            ticker.tick(i);
    });
    emitter->start();
    ASSERT_TRUE(emitter->wait(10'000));
    delete emitter;
    runTask(std::move(waiting), 5s);
    drainEvents();
    EXPECT_TRUE(waited->signalled);
    EXPECT_EQ(waited->resumes, 1);
}

TEST(SignalOnce, ATimeoutOrTheSendersEndResumesWithoutTheSignal)
{
    {
        Ticker ticker;
        auto waited = std::make_shared<Waited>();
        runTask(waitOnce(&ticker, waited, 50ms), 5s);
        EXPECT_FALSE(waited->signalled);
        EXPECT_EQ(waited->resumes, 1);
        // A signal after the timeout reaches nothing.
        ticker.tick(1);
        drainEvents();
        EXPECT_EQ(waited->resumes, 1);
    }
    {
        auto ticker = std::make_unique<Ticker>();
        auto waited = std::make_shared<Waited>();
        auto waiting = waitOnce(ticker.get(), waited, -1ms);
        ticker->tick(1);
        ticker.reset(); // its queued call goes with it
        runTask(std::move(waiting), 5s);
        EXPECT_FALSE(waited->signalled);
        EXPECT_EQ(waited->resumes, 1);
    }
    {
        auto waited = std::make_shared<Waited>();
        runTask(waitOnce(nullptr, waited, 1s), 5s);
        EXPECT_FALSE(waited->signalled);
    }
}

#include "SignalOnceTest.moc"
