#include "Corvane/Pipeline/PostTranscribeHookChain.h"

#include "Platform/Logging/Logger.h"

#include <QTimer>

#include <typeinfo>

namespace Corvane {

namespace {

const Logger &chainLog()
{
    static const auto log = Logger::make(QStringLiteral("PostTranscribeHookChain"));
    return log;
}

// What a bounded hook run and its waiter share.
struct BoundedRun
{
    CancellationSource settled; // the hook returned, or its time ran out
    CancellationSource hookCancellation;
    bool finished = false;
};

// Runs the hook to its end, whether or not anyone still waits for it.
QCoro::Task<void> runToEnd(std::shared_ptr<PostTranscribeHook> hook, PostTranscribeContext context,
                           std::shared_ptr<BoundedRun> state)
{
    try {
        auto running = hook->run(std::move(context));
        co_await std::move(running);
    } catch (const std::exception &error) {
        // Hooks catch their own failures; one that slips through is logged, never passed on.
        chainLog().error(u"A hook failed: %1", pub(QString::fromUtf8(error.what())));
    }
    state->finished = true;
    state->settled.cancel();
}

} // namespace

PostTranscribeHookChain::PostTranscribeHookChain(Hooks blockingHooks, Hooks detachedHooks,
                                                 std::chrono::milliseconds blockingTimeLimit)
    : m_blocking(std::move(blockingHooks))
    , m_detached(std::move(detachedHooks))
    , m_blockingTimeLimit(blockingTimeLimit)
{
}

QCoro::Task<void> PostTranscribeHookChain::run(PostTranscribeContext context)
{
    // The lists are copied: a hook's run holds its own references, whatever
    // happens to the chain meanwhile.
    const Hooks blocking = m_blocking;
    const auto limit = m_blockingTimeLimit;
    for (const auto &hook : blocking) {
        auto running = runBounded(hook, context, limit);
        co_await std::move(running);
    }
    // Started, not awaited: the task keeps itself alive until its last hook
    // returns.
    runDetached(m_detached, std::move(context));
}

QCoro::Task<void> PostTranscribeHookChain::runBounded(std::shared_ptr<PostTranscribeHook> hook,
                                                      PostTranscribeContext context, std::chrono::milliseconds limit)
{
    auto state = std::make_shared<BoundedRun>();
    context.cancellation = state->hookCancellation.token();
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [state] { state->settled.cancel(); });
    timer.start(limit);
    runToEnd(hook, std::move(context), state);
    if (!state->finished) {
        const CancellationToken settled = state->settled.token();
        co_await settled.cancelled();
    }
    if (!state->finished) {
        chainLog().error(u"Hook %1 did not finish within %2 ms; the pipeline goes on without it.",
                         pub(QString::fromLatin1(typeid(*hook).name())), pub(qint64(limit.count())));
        state->hookCancellation.cancel();
    }
}

QCoro::Task<void> PostTranscribeHookChain::runDetached(Hooks hooks, PostTranscribeContext context)
{
    // Each hook in its own guard: one that throws is logged and the ones
    // after it still run.
    for (const auto &hook : hooks) {
        try {
            auto running = hook->run(context);
            co_await std::move(running);
        } catch (const std::exception &error) {
            chainLog().error(u"Detached hook %1 failed: %2", pub(QString::fromLatin1(typeid(*hook).name())),
                             pub(QString::fromUtf8(error.what())));
        }
    }
}

} // namespace Corvane
