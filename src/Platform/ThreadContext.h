#pragma once

// Posting work to a thread's event loop, used to resume coroutines on the
// thread they awaited on.

#include <QObject>
#include <QThread>

#include <functional>
#include <memory>

namespace Corvane {

// A handle to one thread's context that any thread may keep and post
// through, however long it outlives that thread. Once the thread has ended
// (or, for the main thread, its storage has gone at exit) every call posted
// through it is dropped: posting never reaches a destroyed object.
//
//   const ThreadContext caller = ThreadContext::current();
//   pool->start([caller] { …; postTo(caller, [] { /* back on the caller's thread */ }); });
class ThreadContext
{
public:
    // No thread: everything posted through it is dropped.
    ThreadContext() = default;

    // The calling thread's context (one per thread, made on first use).
    static ThreadContext current();

    // The thread whose context this is, for comparison with the current
    // thread (it may have ended: never dereference it off that thread).
    QThread *thread() const;
    // Whether calls posted now still reach the thread's event loop.
    bool isAlive() const;
    // Queues `function` for the thread's event loop (also when that is the
    // calling thread); false, with `function` dropped, once the thread's
    // context has gone.
    bool post(std::function<void()> function) const;

    friend bool operator==(const ThreadContext &, const ThreadContext &) = default;

    struct Guard;

private:
    explicit ThreadContext(std::shared_ptr<Guard> guard)
        : m_guard(std::move(guard))
    {
    }

    std::shared_ptr<Guard> m_guard;
};

// The calling thread's context object, as a receiver for queued calls on
// this thread. Only for the calling thread itself: another thread keeps a
// ThreadContext instead, since this object goes with the thread.
QObject *threadContext();

// Runs `function` later in the event loop of `context`'s thread (also when
// that is the calling thread); dropped once that thread's context has gone.
void postTo(const ThreadContext &context, std::function<void()> function);

// The same for any object the caller knows to be alive while it posts: a
// call still queued when `context` is destroyed is dropped.
void postTo(QObject *context, std::function<void()> function);

} // namespace Corvane
