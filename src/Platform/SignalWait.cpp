/*
 * Answers each wait from a channel that emissions fill: one already stored answers at once,
 * otherwise a timer races the next.
 */
#include "Platform/SignalWait.h"

#include <QTimer>

namespace Corvane {

SignalWait::~SignalWait()
{
    for (const auto &connection : m_connections)
        QObject::disconnect(connection);
}

QCoro::Task<bool> SignalWait::wait(std::chrono::milliseconds timeout)
{
    const AsyncChannel<bool> channel = m_channel; // this wait may outlive the object
    bool fired = bool(channel.tryReceive());
    if (!fired) {
        CancellationSource expiry;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &timer, [&expiry] { expiry.cancel(); });
        // A negative timeout counts as zero.
        timer.start(std::max(timeout, std::chrono::milliseconds(0)));
        auto next = channel.next(expiry.token());
        fired = bool(co_await std::move(next));
    }
    // After three emissions, one answers and this drops two, so the next wait starts empty.
    while (channel.tryReceive()) {
    }
    co_return fired;
}

} // namespace Corvane
