#pragma once

// The hooks one pipeline runs after each saved transcript: the blocking hooks
// are awaited one after the other; then one task of its own runs the
// detached hooks in order while run() returns at once (their results may
// appear after the pipeline has finished); a hook that fails is logged and
// the hooks after it still run. Both lists are fixed when the
// chain is built; an empty chain does nothing. Main thread only.
//
// A blocking hook that has not returned within the blocking time limit is
// left behind: its context's cancellation token is cancelled (hooks that
// await cancellable work stop), the time-out is logged, and the chain goes on
// with the next hook, so a hung server or command never keeps a pipeline
// entry from finishing.

#include "Corvane/Pipeline/PostTranscribeHook.h"

#include <chrono>
#include <memory>
#include <vector>

namespace Corvane {

class PostTranscribeHookChain
{
public:
    using Hooks = std::vector<std::shared_ptr<PostTranscribeHook>>;

    static constexpr std::chrono::milliseconds defaultBlockingTimeLimit{std::chrono::minutes(5)};

    PostTranscribeHookChain() = default;
    PostTranscribeHookChain(Hooks blockingHooks, Hooks detachedHooks,
                            std::chrono::milliseconds blockingTimeLimit = defaultBlockingTimeLimit);

    QCoro::Task<void> run(PostTranscribeContext context);

    const Hooks &blockingHooks() const { return m_blocking; }
    const Hooks &detachedHooks() const { return m_detached; }

private:
    static QCoro::Task<void> runDetached(Hooks hooks, PostTranscribeContext context);
    static QCoro::Task<void> runBounded(std::shared_ptr<PostTranscribeHook> hook, PostTranscribeContext context,
                                        std::chrono::milliseconds limit);

    Hooks m_blocking;
    Hooks m_detached;
    std::chrono::milliseconds m_blockingTimeLimit = defaultBlockingTimeLimit;
};

} // namespace Corvane
