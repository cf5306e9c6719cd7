#pragma once

// The cancellation of the task that feeds a provider's stream: a reader that
// goes away (its generator destroyed, its pull cancelled) cancels the source,
// on the thread that made the stream, whichever thread the reader left from.

#include "Platform/AsyncChannel.h"
#include "Platform/Cancellation.h"
#include "Platform/ThreadContext.h"

#include <memory>

namespace Corvane {

template<typename Event>
std::shared_ptr<CancellationSource> cancelOnReaderGone(const AsyncChannel<Event> &stream)
{
    auto source = std::make_shared<CancellationSource>();
    const ThreadContext owner = ThreadContext::current();
    stream.setOnReaderGone([owner, weak = std::weak_ptr<CancellationSource>(source)] {
        postTo(owner, [weak] {
            if (const auto source = weak.lock())
                source->cancel();
        });
    });
    return source;
}

} // namespace Corvane
