#pragma once

// Serialised services: an object owned by one thread's event loop (normally the
// main thread) whose methods run one at a time on that thread. A method that
// co_awaits lets other calls run meanwhile (re-entrancy at every await), so a
// method must re-check its state after each await; state that must not change
// across an await is held with SerialGate.
//
//   class Recorder : public QObject, protected Corvane::SerialService { ... };
//   QCoro::Task<void> Recorder::start() { assertOwnerThread("Recorder::start"); ... }

#include "Platform/ThreadContext.h"

#include <QCoroTask>
#include <QObject>
#include <QThread>

#include <coroutine>
#include <deque>
#include <functional>
#include <memory>
#include <type_traits>

namespace Corvane {

class SerialService
{
public:
    // Binds to the calling thread.
    SerialService();
    virtual ~SerialService() = default;

    QThread *ownerThread() const { return m_context.thread(); }
    bool isOnOwnerThread() const { return QThread::currentThread() == ownerThread(); }

    // Logs a fault (and asserts in debug builds) when called off the owner thread.
    void assertOwnerThread(const char *where) const;

    // Runs `function` on the owner thread: now when already there, else queued.
    void dispatch(std::function<void()> function) const;

    // Moves the service to the calling thread (e.g. after moveToThread of its QObject).
    void rebindToCurrentThread();

protected:
    const ThreadContext &ownerContext() const { return m_context; }

private:
    ThreadContext m_context;
};

// Awaitable that continues the awaiting coroutine on `context`'s thread, through
// its event loop (always suspends, so it also serves as a "yield"). An object
// must outlive the wait; a thread's context may end first, and the coroutine
// is then not resumed.
class ResumeOn
{
public:
    explicit ResumeOn(QObject *context)
        : m_object(context)
    {
    }
    explicit ResumeOn(ThreadContext context)
        : m_thread(std::move(context))
    {
    }
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const
    {
        if (m_object)
            postTo(m_object, [handle] { handle.resume(); });
        else
            postTo(m_thread, [handle] { handle.resume(); });
    }
    void await_resume() const noexcept {}

private:
    QObject *m_object = nullptr;
    ThreadContext m_thread;
};

// Lets the event loop run other queued work, then continues on this thread.
inline ResumeOn yieldToEventLoop()
{
    return ResumeOn(threadContext());
}

// Exclusive sections across awaits inside one serialised service: while a
// section holds the gate, a second caller's `co_await gate.lock()` waits (FIFO).
// Owner-thread only.
class SerialGate
{
public:
    class Guard
    {
    public:
        Guard() = default;
        explicit Guard(SerialGate *gate)
            : m_gate(gate)
        {
        }
        Guard(Guard &&other) noexcept
            : m_gate(std::exchange(other.m_gate, nullptr))
        {
        }
        Guard &operator=(Guard &&other) noexcept
        {
            if (this != &other) {
                unlock();
                m_gate = std::exchange(other.m_gate, nullptr);
            }
            return *this;
        }
        ~Guard() { unlock(); }
        void unlock()
        {
            if (auto gate = std::exchange(m_gate, nullptr))
                gate->release();
        }

    private:
        SerialGate *m_gate = nullptr;
    };

    QCoro::Task<Guard> lock();
    bool isLocked() const { return m_locked; }

private:
    void release();
    struct Waiter
    {
        std::coroutine_handle<> handle;
        bool cancelled = false;
    };
    bool m_locked = false;
    std::deque<std::shared_ptr<Waiter>> m_waiters;
};

} // namespace Corvane
