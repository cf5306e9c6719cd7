/*
 * Reads the kernel's boot-time clock and builds cancellable sleeps on it. Each sleep owns one
 * kernel timer armed for an absolute time, and a socket notifier turns its expiry into a signal
 * the coroutine awaits. Cancelling makes that same timer expire early, so both endings arrive
 * through one await and are told apart by the token and the clock.
 */
#include "Platform/ContinuousClock.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QSocketNotifier>

#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace Corvane {

namespace {

// Splits into whole seconds and the rest: 2'500'000'000 ns gives 2 s and 500'000'000 ns. Negative
// values become zero, since the kernel refuses a negative time.
timespec toTimespec(std::chrono::nanoseconds value)
{
    if (value.count() < 0)
        value = std::chrono::nanoseconds(0);
    timespec out{};
    out.tv_sec = time_t(value.count() / 1'000'000'000);
    out.tv_nsec = long(value.count() % 1'000'000'000);
    return out;
}

// The timer's file descriptor, closed when the sleep ends.
class TimerFd
{
public:
    TimerFd()
        : m_fd(timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC))
    {
    }
    ~TimerFd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor a second time.
    TimerFd(const TimerFd &) = delete;
    TimerFd &operator=(const TimerFd &) = delete;

    int fd() const { return m_fd; }

    bool armAbsolute(std::chrono::nanoseconds sinceBoot) const
    {
        itimerspec spec{};
        spec.it_value = toTimespec(sinceBoot);
        if (spec.it_value.tv_sec == 0 && spec.it_value.tv_nsec == 0)
            spec.it_value.tv_nsec = 1; // zero would disarm the timer
        return timerfd_settime(m_fd, TFD_TIMER_ABSTIME, &spec, nullptr) == 0;
    }

    // Makes the timer expire now (safe from any thread).
    void fireNow() const
    {
        // Flags of 0 make the time relative, so this replaces the absolute deadline with one
        // nanosecond from now.
        itimerspec spec{};
        spec.it_value.tv_nsec = 1;
        timerfd_settime(m_fd, 0, &spec, nullptr);
    }

    // Reading clears the expiry count; otherwise the descriptor would stay readable and the
    // notifier would keep firing. The descriptor is non-blocking, so without an expiry the read
    // fails at once and gives false.
    bool expired() const
    {
        std::uint64_t count = 0;
        return ::read(m_fd, &count, sizeof count) == ssize_t(sizeof count) && count > 0;
    }

private:
    int m_fd;
};

} // namespace

ContinuousClock::time_point ContinuousClock::now() noexcept
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return time_point(std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec));
}

QCoro::Task<bool> continuousSleepUntil(ContinuousClock::time_point deadline, CancellationToken token)
{
    if (token.isCancelled())
        co_return false;
    TimerFd timer;
    if (timer.fd() < 0 || !timer.armAbsolute(deadline.time_since_epoch())) {
        // Without a timer (no file descriptors left) fall back on the
        // monotonic clock rather than never waking.
        const auto left = deadline - ContinuousClock::now();
        co_await QCoro::sleepFor(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::max(left, ContinuousClock::duration::zero())));
        co_return !token.isCancelled();
    }
    QSocketNotifier notifier(timer.fd(), QSocketNotifier::Read);
    // Declared after the timer it refers to, so it is destroyed before the descriptor is closed.
    const CancellationRegistration registration = token.onCancelled([&timer] { timer.fireNow(); });
    while (!token.isCancelled()) {
        co_await qCoro(&notifier, &QSocketNotifier::activated);
        // An expiry forced by cancelling comes before the deadline, so it does not break here; the
        // loop condition then sees the cancelled token.
        if (timer.expired() && ContinuousClock::now() >= deadline)
            break;
    }
    co_return !token.isCancelled();
}

QCoro::Task<bool> continuousSleepFor(std::chrono::nanoseconds duration, CancellationToken token)
{
    // The deadline is fixed at the time of the call.
    return continuousSleepUntil(ContinuousClock::now() + duration, std::move(token));
}

} // namespace Corvane
