#pragma once

// The hooks one pipeline runs after each saved transcript: the blocking hooks
// are awaited one after the other; then one task of its own runs the
// detached hooks in order while run() returns at once (their results may
// appear after the pipeline has finished). Both lists are fixed when the
// chain is built; an empty chain does nothing. Main thread only.

#include "Corvane/Pipeline/PostTranscribeHook.h"

#include <memory>
#include <vector>

namespace Corvane {

class PostTranscribeHookChain
{
public:
    using Hooks = std::vector<std::shared_ptr<PostTranscribeHook>>;

    PostTranscribeHookChain() = default;
    PostTranscribeHookChain(Hooks blockingHooks, Hooks detachedHooks);

    QCoro::Task<void> run(PostTranscribeContext context);

    const Hooks &blockingHooks() const { return m_blocking; }
    const Hooks &detachedHooks() const { return m_detached; }

private:
    static QCoro::Task<void> runDetached(Hooks hooks, PostTranscribeContext context);

    Hooks m_blocking;
    Hooks m_detached;
};

} // namespace Corvane
