#include "Corvane/Pipeline/PostTranscribeHookChain.h"

namespace Corvane {

PostTranscribeHookChain::PostTranscribeHookChain(Hooks blockingHooks, Hooks detachedHooks)
    : m_blocking(std::move(blockingHooks))
    , m_detached(std::move(detachedHooks))
{
}

QCoro::Task<void> PostTranscribeHookChain::run(PostTranscribeContext context)
{
    // The lists are copied: a hook's run holds its own references, whatever
    // happens to the chain meanwhile.
    const Hooks blocking = m_blocking;
    for (const auto &hook : blocking)
        co_await hook->run(context);
    // Started, not awaited: the task keeps itself alive until its last hook
    // returns.
    runDetached(m_detached, std::move(context));
}

QCoro::Task<void> PostTranscribeHookChain::runDetached(Hooks hooks, PostTranscribeContext context)
{
    for (const auto &hook : hooks)
        co_await hook->run(context);
}

} // namespace Corvane
