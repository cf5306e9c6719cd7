/*
 * Puts a coroutine to sleep on a CLOCK_BOOTTIME timerfd and wakes it through the event loop of the
 * thread that started the sleep. armTimer() builds a shared Wait; the timer's notifier or the
 * token's callback finishes it, and whichever comes first posts the coroutine's resumption. The
 * sleeping coroutine holds the Wait strongly and both callbacks hold it weakly, so a late signal
 * or cancellation finds nothing to finish.
 */
#include "Platform/BootClock/BootClock.h"

#include "Platform/ThreadContext.h"

#include <QSocketNotifier>

#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <coroutine>
#include <cstring>
#include <memory>

namespace Corvane::BootClock {

namespace {

// One armed timerfd and the coroutine that waits for it. Shared with the
// notifier slot and the cancellation callback, which may outlive the wait.
struct Wait
{
    int fd = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    ThreadContext context = ThreadContext::current();
    std::coroutine_handle<> handle;
    bool finished = false;
    bool cancelled = false;

    ~Wait()
    {
        // Members are destroyed after this body runs, so the notifier is dropped by hand: it must
        // stop watching the descriptor before the descriptor is closed.
        notifier.reset();
        if (fd >= 0)
            ::close(fd);
    }

    // Runs on the owner thread; resumes the waiter through the event loop so
    // the notifier is never destroyed inside its own signal.
    void finish(bool byCancellation)
    {
        // Timer and cancellation may both arrive; the first one counts, because a coroutine handle
        // must not be resumed twice.
        if (finished)
            return;
        finished = true;
        cancelled = byCancellation;
        if (notifier)
            notifier->setEnabled(false);
        if (handle)
            postTo(context, [h = handle] { h.resume(); });
    }
};

class WaitAwaiter
{
public:
    explicit WaitAwaiter(std::shared_ptr<Wait> wait)
        : m_wait(std::move(wait))
    {
    }
    bool await_ready() const noexcept { return m_wait->finished; }
    void await_suspend(std::coroutine_handle<> handle) { m_wait->handle = handle; }
    void await_resume() const noexcept {}

private:
    std::shared_ptr<Wait> m_wait;
};

std::shared_ptr<Wait> armTimer(std::chrono::nanoseconds duration)
{
    auto wait = std::make_shared<Wait>();
    wait->fd = ::timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (wait->fd < 0)
        throw std::runtime_error(std::string("timerfd_create(CLOCK_BOOTTIME) failed: ") + std::strerror(errno));
    // An all-zero it_value would disarm the timer and the wait would not end; sleepFor() returns
    // early for zero or less, so the value here is positive. 1500 ms becomes 1 s and 500000000 ns.
    itimerspec spec{};
    spec.it_value.tv_sec = time_t(duration.count() / 1'000'000'000);
    spec.it_value.tv_nsec = long(duration.count() % 1'000'000'000);
    if (::timerfd_settime(wait->fd, 0, &spec, nullptr) != 0)
        throw std::runtime_error(std::string("timerfd_settime failed: ") + std::strerror(errno));
    wait->notifier = std::make_unique<QSocketNotifier>(wait->fd, QSocketNotifier::Read);
    // The notifier lives inside the Wait, so a strong capture in its slot would form a cycle and
    // keep both alive.
    std::weak_ptr<Wait> weak = wait;
    QObject::connect(wait->notifier.get(), &QSocketNotifier::activated, threadContext(), [weak] {
        if (auto strong = weak.lock()) {
            uint64_t expirations = 0;
            [[maybe_unused]] const auto read = ::read(strong->fd, &expirations, sizeof expirations);
            strong->finish(false);
        }
    });
    return wait;
}

} // namespace

std::chrono::nanoseconds now()
{
    timespec spec{};
    ::clock_gettime(CLOCK_BOOTTIME, &spec);
    return std::chrono::seconds(spec.tv_sec) + std::chrono::nanoseconds(spec.tv_nsec);
}

QCoro::Task<void> sleepFor(std::chrono::milliseconds duration, CancellationToken token)
{
    token.throwIfCancelled();
    if (duration.count() <= 0)
        co_return;
    auto wait = armTimer(duration);
    std::weak_ptr<Wait> weak = wait;
    const ThreadContext context = wait->context;
    // The callback may run on the cancelling thread; the wait is finished on its own.
    const auto registration = token.onCancelled([weak, context] {
        postTo(context, [weak] {
            if (auto strong = weak.lock())
                strong->finish(true);
        });
    });
    co_await WaitAwaiter(wait);
    if (wait->cancelled)
        throw CancelledError(ErrorDomain::integration, QStringLiteral("The sleep was cancelled."));
}

QCoro::Task<void> sleepUntil(QDateTime deadline, CancellationToken token)
{
    const qint64 left = QDateTime::currentDateTimeUtc().msecsTo(deadline);
    // A past deadline becomes a zero sleep instead of skipping the call, so a token already
    // cancelled still throws.
    auto sleeping = sleepFor(std::chrono::milliseconds(std::max<qint64>(left, 0)), token);
    co_await std::move(sleeping);
}

} // namespace Corvane::BootClock
