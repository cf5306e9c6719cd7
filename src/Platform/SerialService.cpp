#include "Platform/SerialService.h"

#include "Platform/Logging/Logger.h"

namespace Corvane {

namespace {
const Logger &serviceLog()
{
    static const Logger log = Logger::make(QStringLiteral("SerialService"));
    return log;
}
} // namespace

SerialService::SerialService()
    : m_context(ThreadContext::current())
{
}

void SerialService::assertOwnerThread(const char *where) const
{
    if (isOnOwnerThread())
        return;
    serviceLog().fault(u"%1 called off its owner thread", pub(where));
    Q_ASSERT_X(false, where, "called off the service's owner thread");
}

void SerialService::dispatch(std::function<void()> function) const
{
    if (isOnOwnerThread())
        function();
    else
        postTo(m_context, std::move(function));
}

void SerialService::rebindToCurrentThread()
{
    m_context = ThreadContext::current();
}

// ---- gate

QCoro::Task<SerialGate::Guard> SerialGate::lock()
{
    if (!m_locked) {
        m_locked = true;
        co_return Guard(this);
    }
    struct Awaiter
    {
        SerialGate *gate;
        std::shared_ptr<Waiter> waiter;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle)
        {
            waiter->handle = handle;
            gate->m_waiters.push_back(waiter);
        }
        void await_resume() const noexcept {}
    };
    // A named awaiter: GCC 12 may destroy a temporary aggregate awaiter twice.
    Awaiter awaiter{this, std::make_shared<Waiter>()};
    co_await awaiter;
    // release() handed the gate over without unlocking it.
    co_return Guard(this);
}

void SerialGate::release()
{
    if (m_waiters.empty()) {
        m_locked = false;
        return;
    }
    auto next = m_waiters.front();
    m_waiters.pop_front();
    // Stays locked for the next holder; it runs from the event loop, not inside
    // the releasing call.
    postTo(threadContext(), [next] { next->handle.resume(); });
}

} // namespace Corvane
