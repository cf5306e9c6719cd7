#pragma once

// A clock that keeps counting while the machine is suspended (the kernel's
// boot-time clock), and sleeps on it. Timers of meeting detection use it:
// "stop 30 s after the meeting's end" or "poll every 300 s" must still hold
// after the laptop slept through the deadline, which the monotonic clock of
// QTimer and std::chrono::steady_clock does not count.
//
//   const bool slept = co_await continuousSleepFor(5s, token); // false: cancelled
//
// Sleeps resume on the awaiting thread through its event loop. A sleep whose
// deadline has passed (or passed during a suspend) ends at the next turn of the
// loop; cancelling the token ends it at once with false.

#include "Platform/Cancellation.h"

#include <QCoroTask>

#include <chrono>

namespace Corvane {

struct ContinuousClock
{
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<ContinuousClock>;
    static constexpr bool is_steady = true;

    static time_point now() noexcept;
};

QCoro::Task<bool> continuousSleepUntil(ContinuousClock::time_point deadline, CancellationToken token = {});
QCoro::Task<bool> continuousSleepFor(std::chrono::nanoseconds duration, CancellationToken token = {});

} // namespace Corvane
