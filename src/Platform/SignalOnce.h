#pragma once

// Waits in a coroutine for the next emission of a signal, for at most a
// while, however often the signal fires before the coroutine resumes:
//
//   const bool drawn = co_await Corvane::signalOnce(window, &QQuickWindow::afterSynchronizing, 3s);
//
// The await ends on the first of: the signal, the timeout, the sender's end;
// it answers whether the signal came. The coroutine resumes from the event
// loop, never inside the emission.
//
// QCoro's qCoro(object, &Signal) is not used for signals that can fire twice
// in a row (a window's frames, a gate opened twice): it connects queued, and
// every emission posts a call into the awaiter, so a second emission that
// lands before the first call ran calls into an awaiter that the resumed
// coroutine has already freed. Here the calls share a small state that
// outlives the await, and only the first of them resumes.
//
// For one wait from now on. A loop that waits again and again on the same
// signals (bytes written, data ready) and must not miss an emission between
// two waits uses SignalWait.

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <memory>
#include <utility>

namespace Corvane {

namespace detail {

// What every queued call reaches: alive as long as a call may still come.
struct SignalOnceState
{
    std::coroutine_handle<> waiting; // empty once resumed, or when the await was abandoned
    bool signalled = false;
    QMetaObject::Connection signal;
    QMetaObject::Connection destroyed;

    // The first call (signal, timeout or the sender's end) resumes; the rest find nothing to do.
    void finish(bool bySignal)
    {
        if (!waiting)
            return;
        signalled = bySignal;
        QObject::disconnect(signal);
        QObject::disconnect(destroyed);
        std::exchange(waiting, {}).resume();
    }
};

} // namespace detail

template<typename Sender, typename Signal>
class SignalOnce
{
public:
    SignalOnce(Sender *sender, Signal signal, std::chrono::milliseconds timeout)
        : m_sender(sender)
        , m_signal(signal)
        , m_timeout(timeout)
        , m_state(std::make_shared<detail::SignalOnceState>())
    {
    }
    SignalOnce(const SignalOnce &) = delete;
    SignalOnce &operator=(const SignalOnce &) = delete;
    SignalOnce(SignalOnce &&) noexcept = default;
    SignalOnce &operator=(SignalOnce &&) noexcept = default;

    // An await that goes before its end (its coroutine destroyed) leaves calls
    // still on their way with nothing to resume.
    ~SignalOnce()
    {
        if (!m_state)
            return;
        m_state->waiting = {};
        QObject::disconnect(m_state->signal);
        QObject::disconnect(m_state->destroyed);
    }

    bool await_ready() const noexcept { return m_sender.isNull(); }

    void await_suspend(std::coroutine_handle<> handle)
    {
        m_state->waiting = handle;
        Sender *sender = m_sender.data();
        // Queued: an emission from another thread (a render thread) or one on
        // this thread resumes from the event loop, after the emitter returned.
        m_state->signal = QObject::connect(
            sender, m_signal, sender, [state = m_state](auto &&...) { state->finish(true); }, Qt::QueuedConnection);
        // The sender's end is told from inside its destructor: the coroutine
        // resumes from the event loop instead.
        m_state->destroyed = QObject::connect(sender, &QObject::destroyed, [state = m_state] {
            QTimer::singleShot(0, [state] { state->finish(false); });
        });
        if (m_timeout.count() >= 0)
            QTimer::singleShot(m_timeout, sender, [state = m_state] { state->finish(false); });
    }

    bool await_resume() const noexcept { return m_state->signalled; }

private:
    QPointer<Sender> m_sender;
    Signal m_signal;
    std::chrono::milliseconds m_timeout;
    std::shared_ptr<detail::SignalOnceState> m_state;
};

// A timeout below zero waits as long as the sender lives.
template<typename Sender, typename Signal>
SignalOnce<Sender, Signal> signalOnce(Sender *sender, Signal signal,
                                      std::chrono::milliseconds timeout = std::chrono::milliseconds(-1))
{
    return SignalOnce<Sender, Signal>(sender, signal, timeout);
}

} // namespace Corvane
