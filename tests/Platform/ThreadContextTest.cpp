#include "Platform/ThreadContext.h"

#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

using namespace Corvane;

namespace {

// A thread with an event loop, and its context as the thread itself made it.
struct LoopThread
{
    QThread thread;
    QObject anchor;
    ThreadContext context;

    LoopThread()
    {
        anchor.moveToThread(&thread);
        thread.start();
        QMetaObject::invokeMethod(
            &anchor, [this] { context = ThreadContext::current(); }, Qt::BlockingQueuedConnection);
    }

    ~LoopThread()
    {
        thread.quit();
        thread.wait();
    }
};

} // namespace

TEST(ThreadContext, ACallPostedFromAnotherThreadRunsOnTheContextsThread)
{
    LoopThread loop;
    ASSERT_TRUE(loop.context.isAlive());
    EXPECT_EQ(loop.context.thread(), &loop.thread);

    QSemaphore ran;
    std::atomic<QThread *> ranOn = nullptr;
    std::thread poster([&] {
        EXPECT_TRUE(loop.context.post([&] {
            ranOn = QThread::currentThread();
            ran.release();
        }));
    });
    poster.join();
    ASSERT_TRUE(ran.tryAcquire(1, 30000));
    EXPECT_EQ(ranOn.load(), &loop.thread);
}

TEST(ThreadContext, ACallPostedOnceItsThreadHasEndedIsDroppedAndReleased)
{
    ThreadContext context;
    std::thread ended([&] { context = ThreadContext::current(); });
    ended.join();

    EXPECT_FALSE(context.isAlive());
    auto captured = std::make_shared<int>(0);
    bool ran = false;
    EXPECT_FALSE(context.post([captured, &ran] { ran = true; }));
    postTo(context, [captured, &ran] { ran = true; });
    EXPECT_EQ(captured.use_count(), 1) << "a dropped call is not kept anywhere";
    EXPECT_FALSE(ran);
    // A handle to no thread drops everything too.
    EXPECT_FALSE(ThreadContext().post([] {}));
}

// Posters keep posting while the context's thread ends under them: each call
// reaches the live context's queue (and goes with it) or is refused, never a
// context already destroyed. Many rounds, so the end lands at every point of a
// post.
TEST(ThreadContext, PostingWhileItsThreadEndsNeverReachesAGoneContext)
{
    constexpr int rounds = 300;
    constexpr int posters = 3;
    for (int round = 0; round < rounds; ++round) {
        std::promise<ThreadContext> made;
        std::atomic<int> posting = 0;
        std::thread ending([&] {
            made.set_value(ThreadContext::current());
            // Ends (and destroys its context) once the posters are under way.
            while (posting.load() < posters)
                std::this_thread::yield();
        });
        const ThreadContext context = made.get_future().get();
        auto captured = std::make_shared<int>(0);
        std::atomic<int> ran = 0;
        std::vector<std::thread> threads;
        for (int i = 0; i < posters; ++i) {
            threads.emplace_back([&, captured] {
                ++posting;
                while (context.post([captured, &ran] { ++ran; })) {
                }
            });
        }
        ending.join();
        for (auto &thread : threads)
            thread.join();
        ASSERT_FALSE(context.isAlive()) << "round " << round;
        // The thread ran no event loop: what reached its queue went with its
        // context, unrun and released.
        EXPECT_EQ(ran.load(), 0) << "round " << round;
        ASSERT_EQ(captured.use_count(), 1) << "round " << round;
    }
}
