/*
 * Checks a channel that hands each element to one reader, and a broadcast that gives each
 * subscriber a channel-like subscription of its own. Readers are coroutines: runTask drives one to
 * its result, and waitUntil holds the test until a reader is really waiting. The tests cover
 * order, buffering, cancellation, and readers that stop early. A collecting reader ends only once
 * its channel is finished, so finish has to come before its result is awaited or be arranged to
 * happen meanwhile.
 */
#include "Platform/AsyncChannel.h"
#include "Platform/Broadcast.h"

#include "support/RunTask.h"

#include <QThread>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// The channel is taken by value, so the coroutine keeps its own copy for as long as it runs.
// Copies share one queue: callers go on sending through theirs.
QCoro::Task<std::vector<int>> collect(AsyncChannel<int> channel)
{
    std::vector<int> values;
    QCORO_FOREACH(int value, channel.stream())
    {
        values.push_back(value);
    }
    co_return values;
}

// Takes at most `count` elements, then drops its generator.
QCoro::Task<std::vector<int>> takeFromStream(AsyncChannel<int> channel, int count)
{
    std::vector<int> values;
    // The generator is a local, so returning destroys it, and that is how the channel learns that
    // the reader has gone.
    auto stream = channel.stream();
    auto it = co_await stream.begin();
    while (it != stream.end() && int(values.size()) < count) {
        values.push_back(*it);
        // Stops before advancing, since ++it would pull one more element and lose it. With count 1
        // and 1, 2, 3 buffered, 2 and 3 stay in the channel.
        if (int(values.size()) == count)
            break;
        co_await ++it;
    }
    co_return values;
}

} // namespace

TEST(AsyncChannelTest, BuffersUntilAReaderComesThenDrainsAfterFinish)
{
    AsyncChannel<int> channel;
    channel.send(1);
    channel.send(2);
    EXPECT_EQ(channel.bufferedCount(), 2u);
    channel.finish();
    channel.send(3); // ignored after finish
    EXPECT_TRUE(channel.isFinished());
    EXPECT_EQ(runTask(collect(channel)), (std::vector<int>{1, 2}));
    EXPECT_EQ(runTask(channel.next()), std::nullopt);
}

TEST(AsyncChannelTest, WaitingReaderGetsLaterElementsInOrder)
{
    AsyncChannel<int> channel;
    auto reader = collect(channel);
    // Without this wait the elements might be buffered first, and the test would not cover a
    // reader that is already waiting.
    EXPECT_TRUE(waitUntil([&] { return channel.hasReaders(); }));
    // The timer fires in the event loop while runTask waits for the reader, so the sends happen
    // during the wait.
    QTimer::singleShot(10, [channel] {
        for (int i = 0; i < 5; ++i)
            channel.send(i);
        channel.finish();
    });
    EXPECT_EQ(runTask(std::move(reader)), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(AsyncChannelTest, EachElementGoesToExactlyOneReader)
{
    AsyncChannel<int> channel;
    auto first = collect(channel);
    auto second = collect(channel);
    for (int i = 0; i < 100; ++i)
        channel.send(i);
    channel.finish();
    auto a = runTask(std::move(first));
    auto b = runTask(std::move(second));
    // How the elements are shared out is left open. Together the two readers must hold 0 to 99
    // without gaps or repeats, and each must have its part in order.
    std::vector<int> all = a;
    all.insert(all.end(), b.begin(), b.end());
    std::sort(all.begin(), all.end());
    std::vector<int> expected(100);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(all, expected);
    EXPECT_TRUE(std::is_sorted(a.begin(), a.end()));
    EXPECT_TRUE(std::is_sorted(b.begin(), b.end()));
}

TEST(AsyncChannelTest, StoppedReaderLosesNothingAndTheOwnerIsTold)
{
    AsyncChannel<int> channel;
    int gone = 0;
    channel.setOnReaderGone([&gone] { ++gone; });
    channel.send(1);
    channel.send(2);
    channel.send(3);
    EXPECT_EQ(runTask(takeFromStream(channel, 1)), std::vector<int>{1});
    EXPECT_EQ(gone, 1);
    EXPECT_FALSE(channel.hasReaders());

    // A reader whose generator is destroyed while it waits withdraws its pull.
    {
        auto stream = channel.stream();
        auto drain = [&]() -> QCoro::Task<void> {
            auto it = co_await stream.begin();
            co_await ++it; // takes 2, then 3, then waits
            co_await ++it;
        };
        auto task = drain();
        // An empty buffer together with a reader means that 2 and 3 are taken and the third pull
        // is waiting.
        EXPECT_TRUE(waitUntil([&] { return channel.bufferedCount() == 0 && channel.hasReaders(); }));
    }
    // Generator destroyed (with its waiting pull); the next reader gets the next element.
    EXPECT_FALSE(channel.hasReaders());
    // If the abandoned pull were still registered, it would swallow the 4 and the next reader
    // would wait in vain.
    channel.send(4);
    EXPECT_EQ(runTask(channel.next()), 4);
}

TEST(AsyncChannelTest, BoundedBuffersKeepTheNewestOrTheOldest)
{
    // All five elements are sent before anyone reads, so the buffering alone decides which
    // survive. latest() acts like newest(1) and keeps just 5.
    const std::pair<ChannelBuffering, std::vector<int>> table[] = {
        {ChannelBuffering::unbounded(), {1, 2, 3, 4, 5}},
        {ChannelBuffering::newest(2), {4, 5}},
        {ChannelBuffering::oldest(2), {1, 2}},
        {ChannelBuffering::latest(), {5}},
    };
    for (const auto &[buffering, expected] : table) {
        AsyncChannel<int> channel(buffering);
        for (int i = 1; i <= 5; ++i)
            channel.send(i);
        channel.finish();
        EXPECT_EQ(runTask(collect(channel)), expected);
    }
}

TEST(AsyncChannelTest, TryReceiveTakesWhatIsBufferedWithoutWaiting)
{
    AsyncChannel<int> channel;
    EXPECT_EQ(channel.tryReceive(), std::nullopt) << "empty and open: nothing, and no wait";
    channel.send(1);
    channel.send(2);
    EXPECT_EQ(channel.tryReceive(), 1);
    channel.finish();
    EXPECT_EQ(channel.tryReceive(), 2) << "the buffer still drains after finish";
    EXPECT_EQ(channel.tryReceive(), std::nullopt);
    EXPECT_FALSE(channel.hasReaders()) << "a non-waiting receive is no reader";
}

TEST(AsyncChannelTest, TryReceiveNeverTakesAnElementOwedToAWaitingReader)
{
    AsyncChannel<int> channel;
    auto pull = channel.next();
    EXPECT_TRUE(waitUntil([&] { return channel.hasReaders(); }));
    // The waiting pull has not resumed yet, but the element is already its own, so tryReceive must
    // come back empty.
    channel.send(3);
    EXPECT_EQ(channel.tryReceive(), std::nullopt);
    EXPECT_EQ(runTask(std::move(pull)), 3);
}

TEST(AsyncChannelTest, NextNewestSkipsTheElementsThatPiledUp)
{
    AsyncChannel<int> channel;
    for (int i = 1; i <= 4; ++i)
        channel.send(i);
    // 1, 2 and 3 are discarded, not kept for later, which is why the buffer is empty afterwards.
    EXPECT_EQ(runTask(channel.nextNewest()), 4);
    EXPECT_EQ(channel.bufferedCount(), 0u);

    // A waiting reader gets the next element as soon as it comes.
    auto pull = channel.nextNewest();
    EXPECT_TRUE(waitUntil([&] { return channel.hasReaders(); }));
    channel.send(5);
    EXPECT_EQ(runTask(std::move(pull)), 5);

    channel.finish();
    EXPECT_EQ(runTask(channel.nextNewest()), std::nullopt);
}

TEST(AsyncChannelTest, CancelledPullReturnsNothingAndKeepsTheStreamOpen)
{
    AsyncChannel<int> channel;
    CancellationSource source;
    auto pull = channel.next(source.token());
    EXPECT_TRUE(waitUntil([&] { return channel.hasReaders(); }));
    source.cancel();
    // An empty result alone doesn't mean the end of the stream: here it comes from the cancelled
    // token, and the channel still delivers the 7 sent later.
    EXPECT_EQ(runTask(std::move(pull)), std::nullopt);
    EXPECT_FALSE(channel.hasReaders());
    channel.send(7);
    EXPECT_EQ(runTask(channel.next()), 7);
}

TEST(AsyncChannelTest, APullAfterTheReaderCancelledTellsTheOwner)
{
    // A reader that cancels between two pulls (not while waiting) has stopped too.
    AsyncChannel<int> channel;
    int gone = 0;
    channel.setOnReaderGone([&gone] { ++gone; });
    CancellationSource source;
    source.cancel();
    channel.send(1);
    // Cancellation wins even though an element is ready. The 1 stays buffered for the next pull.
    EXPECT_EQ(runTask(channel.next(source.token())), std::nullopt);
    EXPECT_EQ(gone, 1);
    EXPECT_EQ(runTask(channel.next()), 1) << "nothing is lost";
}

TEST(AsyncChannelTest, SendsFromOtherThreadsArriveInOrderOnTheOwnerThread)
{
    AsyncChannel<int> channel;
    bool terminated = false;
    channel.setOnTermination([&terminated] { terminated = true; });
    // The thread works on its own copy of the channel, which shares the queue with the one read
    // here.
    std::thread producer([channel] {
        for (int i = 0; i < 1000; ++i)
            channel.send(i);
        channel.finish();
    });
    const auto values = runTask(collect(channel));
    producer.join();
    ASSERT_EQ(values.size(), 1000u);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_TRUE(terminated);
}

TEST(BroadcastTest, EverySubscriberSeesEveryLaterElement)
{
    Broadcast<int> broadcast;
    broadcast.send(0); // before anyone subscribed: nobody sees it
    auto a = broadcast.subscribe();
    auto b = broadcast.subscribe();
    auto readerA = collect(a);
    broadcast.send(1);
    broadcast.send(2);
    broadcast.finish();
    EXPECT_EQ(runTask(std::move(readerA)), (std::vector<int>{1, 2}));
    // Nobody read `b` while the elements were sent, so it must have buffered both for itself,
    // independently of `a`.
    EXPECT_EQ(runTask(collect(b)), (std::vector<int>{1, 2}));
}

TEST(BroadcastTest, ReplayLatestGivesTheCurrentStateOnSubscribe)
{
    Broadcast<QString> states(Broadcast<QString>::Replay::Latest);
    states.send(QStringLiteral("idle"));
    states.send(QStringLiteral("recording"));
    // Two states were sent before this subscription, but only the latest is replayed: "idle" is
    // never seen.
    auto late = states.subscribe();
    EXPECT_EQ(runTask(late.next()), QStringLiteral("recording"));
    states.send(QStringLiteral("paused"));
    EXPECT_EQ(runTask(late.next()), QStringLiteral("paused"));

    states.finish();
    // Subscribing after the end still yields the last state once, and then the end of the stream.
    auto afterEnd = states.subscribe();
    EXPECT_EQ(runTask(afterEnd.next()), QStringLiteral("paused"));
    EXPECT_EQ(runTask(afterEnd.next()), std::nullopt);
}

TEST(BroadcastTest, StreamOfATemporarySubscriptionIsSafe)
{
    Broadcast<int> broadcast(Broadcast<int>::Replay::Latest);
    broadcast.send(5);
    // A QCoro task starts running at once, so the captured reference is used before the first
    // suspension. That matters because the lambda object is gone when this declaration ends.
    auto reader = [&broadcast]() -> QCoro::Task<std::vector<int>> {
        std::vector<int> values;
        // The subscription is a temporary, so the stream has to keep alive what it reads from. The
        // 5 is replayed on subscribing and the 6 comes later.
        QCORO_FOREACH(int value, broadcast.subscribe().stream())
        {
            values.push_back(value);
        }
        co_return values;
    }();
    broadcast.send(6);
    broadcast.finish();
    EXPECT_EQ(runTask(std::move(reader)), (std::vector<int>{5, 6}));
}

TEST(BroadcastTest, DroppedSubscriptionsAreForgotten)
{
    Broadcast<int> broadcast;
    {
        // Holding the subscription is what keeps it counted; leaving the block drops it without
        // any explicit call.
        auto dropped = broadcast.subscribe();
        EXPECT_EQ(broadcast.subscriberCount(), 1u);
    }
    EXPECT_EQ(broadcast.subscriberCount(), 0u);
    broadcast.send(1); // nothing buffered for nobody
}
