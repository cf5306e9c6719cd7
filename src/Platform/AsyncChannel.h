#pragma once

// A single-delivery asynchronous stream fed from callbacks.
//
// The owner sends elements (from any thread; delivery happens on the thread
// that made the channel) and finishes the channel when it is done. Readers take
// elements with `co_await channel.next()` or `QCORO_FOREACH(x, channel.stream())`.
// Each element goes to exactly one reader; elements sent while nobody reads are
// buffered (unbounded, unless a ChannelBuffering says otherwise) for the next
// reader; after finish() readers drain the buffer and then see the end. Copies of an AsyncChannel share one stream, so
// producer and readers may outlive each other safely.
//
// A reader that stops (its generator is destroyed, or its pull's cancellation
// token fires) withdraws its pending pull without losing an element; the owner
// can ask hasReaders() or be told through setOnReaderGone().
//
// Readers that only want what is there now use tryReceive() (never waits);
// readers that only care about the newest value (a level meter) make the
// channel with ChannelBuffering::latest() and read with nextNewest(), which
// skips whatever older elements piled up meanwhile.

#include "Platform/Cancellation.h"
#include "Platform/ThreadContext.h"

#include <QCoroAsyncGenerator>
#include <QCoroTask>
#include <QThread>

#include <coroutine>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace Corvane {

template<typename T>
class Broadcast;

// What a channel keeps while nobody reads: everything (the default), or at most
// `limit` elements, dropping the oldest (a level meter wants the latest values)
// or the newest.
struct ChannelBuffering
{
    enum class Policy { Unbounded, KeepNewest, KeepOldest };
    Policy policy = Policy::Unbounded;
    std::size_t limit = 0;

    static ChannelBuffering unbounded() { return {}; }
    static ChannelBuffering newest(std::size_t limit) { return {Policy::KeepNewest, limit}; }
    static ChannelBuffering oldest(std::size_t limit) { return {Policy::KeepOldest, limit}; }
    // A newest-value holder: an unread element is replaced by the next one.
    static ChannelBuffering latest() { return newest(1); }
};

// Channels belong to the thread that makes them, which must run an event loop
// (normally the main thread): readers are resumed through it.
template<typename T>
class AsyncChannel
{
    struct Waiter
    {
        std::coroutine_handle<> handle;
        std::optional<T> value;
        bool delivered = false; // value set (or end reached) and resume posted
        bool abandoned = false; // the awaiting reader went away
    };

    struct State
    {
        ThreadContext context = ThreadContext::current();
        ChannelBuffering buffering;
        std::mutex mutex; // guards everything below for cross-thread send()
        std::deque<T> buffer;
        std::deque<std::shared_ptr<Waiter>> waiters;
        int activeStreams = 0;
        bool finished = false;
        std::function<void()> onTermination;
        std::function<void()> onReaderGone;

        bool onOwnerThread() const { return QThread::currentThread() == context.thread(); }

        // Must be called with the mutex held. Hands a value to the first waiting
        // reader or keeps it for the next one.
        void deliverLocked(T value, bool toFront)
        {
            if (!waiters.empty()) {
                auto waiter = waiters.front();
                waiters.pop_front();
                waiter->value = std::move(value);
                resumeLater(waiter);
            } else if (toFront) {
                // A value handed back by a reader that went away: it was sent
                // earlier than anything buffered, and is never dropped.
                buffer.push_front(std::move(value));
            } else if (buffering.policy == ChannelBuffering::Policy::Unbounded || buffer.size() < buffering.limit) {
                buffer.push_back(std::move(value));
            } else if (buffering.policy == ChannelBuffering::Policy::KeepNewest && buffering.limit > 0) {
                buffer.pop_front();
                buffer.push_back(std::move(value));
            }
            // KeepOldest when full (or a zero limit): the new value is dropped.
        }

        void resumeLater(const std::shared_ptr<Waiter> &waiter)
        {
            waiter->delivered = true;
            postTo(context, [waiter] {
                if (!waiter->abandoned && waiter->handle) {
                    auto handle = std::exchange(waiter->handle, nullptr);
                    handle.resume();
                }
            });
        }

        void readerGone()
        {
            std::function<void()> callback;
            {
                std::lock_guard lock(mutex);
                callback = onReaderGone;
            }
            if (callback)
                callback();
        }
    };

public:
    AsyncChannel()
        : m_state(std::make_shared<State>())
    {
    }

    explicit AsyncChannel(ChannelBuffering buffering)
        : m_state(std::make_shared<State>())
    {
        m_state->buffering = buffering;
    }

    // Appends an element; ignored after finish(). From another thread the
    // element is delivered through the owner thread's event loop, in order.
    void send(T value) const
    {
        auto state = m_state;
        if (!state->onOwnerThread()) {
            postTo(state->context,
                   [state, value = std::move(value)]() mutable { AsyncChannel(state).send(std::move(value)); });
            return;
        }
        std::lock_guard lock(state->mutex);
        if (state->finished)
            return;
        state->deliverLocked(std::move(value), false);
    }

    // Ends the stream: readers drain what is buffered, then see the end.
    // Calls the termination callback once.
    void finish() const
    {
        auto state = m_state;
        if (!state->onOwnerThread()) {
            postTo(state->context, [state] { AsyncChannel(state).finish(); });
            return;
        }
        std::function<void()> callback;
        {
            std::lock_guard lock(state->mutex);
            if (state->finished)
                return;
            state->finished = true;
            // Waiting readers only exist while the buffer is empty.
            for (auto &waiter : state->waiters)
                state->resumeLater(waiter);
            state->waiters.clear();
            callback = std::move(state->onTermination);
            state->onTermination = nullptr;
        }
        if (callback)
            callback();
    }

    bool isFinished() const
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->finished;
    }

    // True while some reader waits for an element or iterates stream().
    bool hasReaders() const
    {
        std::lock_guard lock(m_state->mutex);
        return !m_state->waiters.empty() || m_state->activeStreams > 0;
    }

    std::size_t bufferedCount() const
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->buffer.size();
    }

    // The oldest buffered element, without waiting: nullopt when nothing is
    // buffered (whether or not the channel is finished). Never takes an
    // element a waiting reader is owed: readers wait only on an empty buffer.
    std::optional<T> tryReceive() const
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->buffer.empty())
            return std::nullopt;
        std::optional<T> value(std::move(m_state->buffer.front()));
        m_state->buffer.pop_front();
        return value;
    }

    // Called once, on the owner thread, when finish() runs.
    void setOnTermination(std::function<void()> callback) const
    {
        std::lock_guard lock(m_state->mutex);
        m_state->onTermination = std::move(callback);
    }

    // Called each time a reader stops before the end (generator destroyed, pull cancelled).
    void setOnReaderGone(std::function<void()> callback) const
    {
        std::lock_guard lock(m_state->mutex);
        m_state->onReaderGone = std::move(callback);
    }

    // Awaitable for the next element: the element, or nullopt at the end (finished
    // and drained) or when `token` is cancelled. Destroying it while it waits
    // withdraws the pull; an element already handed to it goes back to the front.
    class ReceiveAwaiter
    {
    public:
        ReceiveAwaiter(std::shared_ptr<State> state, CancellationToken token, bool reportsGone = true)
            : m_state(std::move(state))
            , m_token(std::move(token))
            , m_reportsGone(reportsGone)
        {
        }
        ReceiveAwaiter(ReceiveAwaiter &&) noexcept = default;
        ReceiveAwaiter &operator=(ReceiveAwaiter &&) noexcept = default;
        ReceiveAwaiter(const ReceiveAwaiter &) = delete;

        ~ReceiveAwaiter()
        {
            m_registration.reset();
            if (!m_waiter || m_resumed)
                return;
            // The reader went away while suspended.
            bool gone = false;
            {
                std::lock_guard lock(m_state->mutex);
                m_waiter->abandoned = true;
                if (m_waiter->delivered) {
                    if (m_waiter->value)
                        m_state->deliverLocked(std::move(*m_waiter->value), true);
                } else {
                    std::erase(m_state->waiters, m_waiter);
                    gone = true;
                }
            }
            if (gone && m_reportsGone)
                m_state->readerGone();
        }

        bool await_ready()
        {
            if (m_token.isCancelled()) {
                // A pull made after its reader cancelled is that reader stopping.
                m_resumed = true;
                if (m_reportsGone)
                    m_state->readerGone();
                return true;
            }
            std::lock_guard lock(m_state->mutex);
            if (!m_state->buffer.empty()) {
                m_immediate = std::move(m_state->buffer.front());
                m_state->buffer.pop_front();
                m_resumed = true;
                return true;
            }
            if (m_state->finished) {
                m_resumed = true;
                return true;
            }
            return false;
        }

        bool await_suspend(std::coroutine_handle<> handle)
        {
            {
                std::lock_guard lock(m_state->mutex);
                // An element may have arrived from another thread since await_ready.
                if (!m_state->buffer.empty()) {
                    m_immediate = std::move(m_state->buffer.front());
                    m_state->buffer.pop_front();
                    m_resumed = true;
                    return false;
                }
                if (m_state->finished) {
                    m_resumed = true;
                    return false;
                }
                m_waiter = std::make_shared<Waiter>();
                m_waiter->handle = handle;
                m_state->waiters.push_back(m_waiter);
            }
            if (m_token.canBeCancelled()) {
                std::weak_ptr<State> weakState = m_state;
                std::weak_ptr<Waiter> weakWaiter = m_waiter;
                m_registration = m_token.onCancelled([weakState, weakWaiter] {
                    auto state = weakState.lock();
                    auto waiter = weakWaiter.lock();
                    if (!state || !waiter)
                        return;
                    bool withdrawn = false;
                    {
                        std::lock_guard lock(state->mutex);
                        if (!waiter->delivered) {
                            std::erase(state->waiters, waiter);
                            state->resumeLater(waiter); // resumes with no value
                            withdrawn = true;
                        }
                    }
                    if (withdrawn)
                        state->readerGone();
                });
            }
            return true;
        }

        std::optional<T> await_resume()
        {
            m_resumed = true;
            m_registration.reset();
            if (m_immediate)
                return std::move(m_immediate);
            if (m_waiter)
                return std::move(m_waiter->value);
            return std::nullopt;
        }

    private:
        std::shared_ptr<State> m_state;
        CancellationToken m_token;
        std::shared_ptr<Waiter> m_waiter;
        std::optional<T> m_immediate;
        CancellationRegistration m_registration;
        bool m_resumed = false;
        bool m_reportsGone = true;
    };

    ReceiveAwaiter receive(CancellationToken token = {}) const { return ReceiveAwaiter(m_state, std::move(token)); }

    // The next element, or nullopt when the channel is finished and drained (or
    // `token` was cancelled while waiting).
    QCoro::Task<std::optional<T>> next(CancellationToken token = {}) const
    {
        // Named awaiter holding the state: keeps the stream alive across the await
        // (and GCC 12 mishandles some temporary awaiters).
        ReceiveAwaiter awaiter(m_state, std::move(token));
        co_return co_await std::move(awaiter); // by reference, not copied
    }

    // Like next(), but when several elements are waiting only the newest is
    // returned; the older ones are dropped.
    QCoro::Task<std::optional<T>> nextNewest(CancellationToken token = {}) const
    {
        auto state = m_state; // the channel may go away while this waits
        ReceiveAwaiter awaiter(state, std::move(token));
        std::optional<T> value = co_await std::move(awaiter);
        if (!value)
            co_return std::nullopt;
        while (auto newer = AsyncChannel(state).tryReceive())
            value = std::move(newer);
        co_return value;
    }

    // All remaining elements, until the channel is finished. Destroying the
    // generator stops the reader. Safe on a temporary channel: the generator
    // holds the stream itself.
    QCoro::AsyncGenerator<T> stream() const { return streamOf(m_state); }

private:
    friend class Broadcast<T>;

    static QCoro::AsyncGenerator<T> streamOf(std::shared_ptr<State> state)
    {
        struct ActiveGuard
        {
            std::shared_ptr<State> state;
            bool ended = false;
            explicit ActiveGuard(std::shared_ptr<State> s)
                : state(std::move(s))
            {
                std::lock_guard lock(state->mutex);
                ++state->activeStreams;
            }
            ~ActiveGuard()
            {
                {
                    std::lock_guard lock(state->mutex);
                    --state->activeStreams;
                }
                if (!ended)
                    state->readerGone();
            }
        } guard(state);
        while (true) {
            std::optional<T> value;
            {
                // Named: GCC 12 mishandles some temporary awaiters.
                ReceiveAwaiter awaiter(state, {}, false);
                value = co_await awaiter;
            }
            if (!value) {
                guard.ended = true;
                co_return;
            }
            co_yield std::move(*value);
        }
    }

    explicit AsyncChannel(std::shared_ptr<State> state)
        : m_state(std::move(state))
    {
    }

    std::shared_ptr<State> m_state;
};

} // namespace Corvane
