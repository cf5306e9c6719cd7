#pragma once

// Hands every element of a channel to a member function of a QObject, in
// order, on the channel's thread, until the channel ends, `token` is
// cancelled or the receiver is destroyed; what is left after that stays
// unread. Returns at once: the loop runs by itself.
//
//   m_observation.emplace();
//   followChannel(this, bus.subscribe(), m_observation->token(), &Toast::handle);

#include "Platform/AsyncChannel.h"
#include "Platform/Cancellation.h"

#include <QPointer>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace Corvane {

template<typename Receiver, typename T, typename Handle>
QCoro::Task<void> followChannel(Receiver *target, AsyncChannel<T> channel, CancellationToken token, Handle handle)
{
    // Taken before the first suspension, while the receiver surely lives.
    const QPointer<Receiver> receiver(target);
    while (!token.isCancelled()) {
        std::optional<T> element;
        try {
            auto next = channel.next(token);
            element = co_await std::move(next);
        } catch (const CancelledError &) {
            co_return;
        }
        if (!element || token.isCancelled() || !receiver)
            co_return;
        std::invoke(handle, receiver.data(), *element);
    }
}

} // namespace Corvane
