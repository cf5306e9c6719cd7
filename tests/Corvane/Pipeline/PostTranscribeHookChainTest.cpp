/*
 * Checks in which order a PostTranscribeHookChain runs its blocking and detached hooks, and that a
 * hook that hangs or throws does not stop the ones behind it. Hooks write into a trace list or
 * token owned by the test, and the test compares that with the expected sequence. Channels act as
 * gates that hold a hook at a known point while the test looks at the state in between. Detached
 * hooks may still be running when run() has returned, so their effects are awaited with waitUntil.
 * A short test of AutoExportDestinationSlot sits among them.
 */
#include "Corvane/Pipeline/AutoExportDestinationSlot.h"
#include "Corvane/Pipeline/PostTranscribeHookChain.h"
#include "Platform/AsyncChannel.h"
#include "support/RunTask.h"

#include <QCoroTimer>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Notes when it starts and ends; with a gate it waits for the gate to open.
class TracingHook final : public PostTranscribeHook
{
public:
    // The trace is kept by reference, so the list must outlive the hook, including a detached hook
    // that is still running after the chain has returned. The gate is a copy of the test's
    // channel, and a value sent on the test's own object still reaches it.
    TracingHook(QString name, QStringList &trace, std::optional<AsyncChannel<int>> gate = std::nullopt)
        : m_name(std::move(name))
        , m_trace(trace)
        , m_gate(std::move(gate))
    {
    }
    QCoro::Task<void> run(PostTranscribeContext context) override
    {
        m_trace.append(m_name + QStringLiteral(" start ") + context.audioFilename);
        if (m_gate) {
            auto wait = m_gate->next();
            co_await std::move(wait);
        }
        m_trace.append(m_name + QStringLiteral(" end"));
    }

private:
    QString m_name;
    QStringList &m_trace;
    std::optional<AsyncChannel<int>> m_gate;
};

} // namespace

TEST(PostTranscribeHookChain, BlockingHooksAreAwaitedInOrderAndDetachedOnesFollowOnTheirOwn)
{
    QStringList trace;
    AsyncChannel<int> blockingGate, detachedGate;
    PostTranscribeHookChain chain({std::make_shared<TracingHook>(QStringLiteral("export"), trace, blockingGate),
                                   std::make_shared<TracingHook>(QStringLiteral("notion"), trace)},
                                  {std::make_shared<TracingHook>(QStringLiteral("summary"), trace, detachedGate),
                                   std::make_shared<TracingHook>(QStringLiteral("waveform"), trace)});

    bool returned = false;
    // The coroutine reaches chain and returned through this closure, so the closure stays a named
    // local for as long as the task runs; a temporary lambda would leave it with dangling
    // captures.
    auto run = [&]() -> QCoro::Task<void> {
        auto chained = chain.run(
            PostTranscribeContext{nullptr, nullptr, nullptr, QStringLiteral("a.m4a"), std::nullopt});
        co_await std::move(chained);
        returned = true;
    };
    // A QCoro task starts running at the call, so control comes back here as soon as the first
    // hook waits at its gate.
    auto task = run();
    // These 20 ms give a second hook the time to show up in the trace if the chain did not wait
    // for the first.
    spinFor(std::chrono::milliseconds(20));
    EXPECT_EQ(trace, QStringList{QStringLiteral("export start a.m4a")}); // the next waits for the first
    EXPECT_FALSE(returned);

    blockingGate.send(1);
    ASSERT_TRUE(waitUntil([&] { return returned; }));
    // Returned while the detached task still waits in its first hook.
    EXPECT_EQ(trace,
              (QStringList{QStringLiteral("export start a.m4a"), QStringLiteral("export end"),
                           QStringLiteral("notion start a.m4a"), QStringLiteral("notion end"),
                           QStringLiteral("summary start a.m4a")}));
    detachedGate.send(1);
    // Five entries are there already; summary end, waveform start and waveform end bring the trace
    // to eight.
    ASSERT_TRUE(waitUntil([&] { return trace.size() == 8; }));
    EXPECT_EQ(trace.last(), QStringLiteral("waveform end"));
}

TEST(PostTranscribeHookChain, AnEmptyChainReturnsAtOnce)
{
    PostTranscribeHookChain chain;
    // The context is empty too, with null pointers and no file name, so the chain has to return
    // without needing anything from it. The 500 ms are an upper limit for the wait, not an
    // expected duration.
    runTask(chain.run({}), std::chrono::milliseconds(500));
}

TEST(AutoExportDestinationSlot, ReportsReachTheTargetOnlyOnceItIsSet)
{
    AutoExportDestinationSlot slot;
    const QUrl note = QUrl::fromLocalFile(QStringLiteral("/vault/raw/Standup.md"));
    slot.report(note); // dropped
    std::optional<QUrl> received;
    slot.target = [&](const QUrl &url) { received = url; };
    slot.report(note);
    EXPECT_EQ(received, note);
}

// A blocking hook that never returns is left behind after its time limit:
// its token is cancelled, the next hook runs and the detached hooks start.
TEST(PostTranscribeHookChain, AHungBlockingHookIsLeftBehindAfterItsTimeLimit)
{
    // Keeps the token it was handed; with a gate it then waits for the gate.
    class TokenHook final : public PostTranscribeHook
    {
    public:
        // The token goes into an optional owned by the test, so it can still be inspected after
        // the chain has given up on the hook.
        TokenHook(std::optional<CancellationToken> &seen, std::optional<AsyncChannel<int>> gate)
            : m_seen(seen)
            , m_gate(std::move(gate))
        {
        }
        QCoro::Task<void> run(PostTranscribeContext context) override
        {
            // Stored before the wait; a hook that hangs would otherwise never hand its token over.
            m_seen = context.cancellation;
            if (m_gate) {
                auto wait = m_gate->next();
                co_await std::move(wait);
            }
        }

    private:
        std::optional<CancellationToken> &m_seen;
        std::optional<AsyncChannel<int>> m_gate;
    };
    QStringList trace;
    std::optional<CancellationToken> quickToken, hungToken;
    AsyncChannel<int> neverOpened;
    // The last argument is the time limit, 50 ms here. The first hook returns at once, the second
    // waits on a channel that nothing is sent to and is given up after the limit, and notion then
    // runs as the last blocking hook.
    PostTranscribeHookChain chain(
        {std::make_shared<TokenHook>(quickToken, std::nullopt), std::make_shared<TokenHook>(hungToken, neverOpened),
         std::make_shared<TracingHook>(QStringLiteral("notion"), trace)},
        {std::make_shared<TracingHook>(QStringLiteral("summary"), trace)}, std::chrono::milliseconds(50));

    runTask(chain.run(PostTranscribeContext{nullptr, nullptr, nullptr, QStringLiteral("a.m4a"), std::nullopt}),
            std::chrono::seconds(5));
    ASSERT_TRUE(waitUntil([&] { return trace.size() == 4; }));
    EXPECT_EQ(trace,
              (QStringList{QStringLiteral("notion start a.m4a"), QStringLiteral("notion end"),
                           QStringLiteral("summary start a.m4a"), QStringLiteral("summary end")}));
    // Both must be set before they are dereferenced below; that they are set also shows that both
    // hooks were started.
    ASSERT_TRUE(quickToken && hungToken);
    EXPECT_FALSE(quickToken->isCancelled()); // a hook that returned in time is never cancelled
    EXPECT_TRUE(hungToken->isCancelled());
}

// A detached hook that throws, after suspending or before, leaves the hooks
// after it running; the chain's caller never sees the failure.
TEST(PostTranscribeHookChain, ADetachedHookThatThrowsDoesNotSkipTheOnesAfterIt)
{
    class ThrowingHook final : public PostTranscribeHook
    {
    public:
        explicit ThrowingHook(bool suspendFirst)
            : m_suspendFirst(suspendFirst)
        {
        }
        QCoro::Task<void> run(PostTranscribeContext) override
        {
            if (m_suspendFirst) {
                QTimer timer;
                timer.setSingleShot(true);
                timer.start(5);
                // Awaiting the timer suspends the hook for about 5 ms, so the exception is thrown
                // after a resume from the event loop and not during the call that started the
                // hook.
                co_await timer;
            }
            throw std::runtime_error("embedding index unavailable");
        }

    private:
        bool m_suspendFirst;
    };
    QStringList trace;
    // Each throwing hook stands directly before a tracing one: the immediate throw before summary,
    // the late throw before waveform. The throwing hooks write no trace, so the four entries come
    // from the two tracing hooks alone.
    PostTranscribeHookChain chain(
        {},
        {std::make_shared<ThrowingHook>(false), std::make_shared<TracingHook>(QStringLiteral("summary"), trace),
         std::make_shared<ThrowingHook>(true), std::make_shared<TracingHook>(QStringLiteral("waveform"), trace)});
    runTask(chain.run(PostTranscribeContext{nullptr, nullptr, nullptr, QStringLiteral("a.m4a"), std::nullopt}),
            std::chrono::seconds(5));
    ASSERT_TRUE(waitUntil([&] { return trace.size() == 4; }));
    EXPECT_EQ(trace,
              (QStringList{QStringLiteral("summary start a.m4a"), QStringLiteral("summary end"),
                           QStringLiteral("waveform start a.m4a"), QStringLiteral("waveform end")}));
}
