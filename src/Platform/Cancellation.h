#pragma once

// Cooperative cancellation that reaches awaited work: a source owned by whoever
// may cancel, tokens handed to the work. Cancelling runs the registered
// callbacks (abort a network reply, stop a worker loop) and completes every
// `co_await token.cancelled()`.

#include "Platform/ComponentError.h"

#include <QObject>
#include <QPointer>

#include <coroutine>
#include <functional>
#include <memory>

namespace Corvane {

namespace detail {
struct CancellationState;
}

enum class CancelledErrorCode { cancelled };

// Thrown by work that stops because it was cancelled. Cancellation is not a
// failure: it carries no kind and is never reported; the domain says where
// the work stopped when the thrower knows, and callers catch this type (or
// code() == cancelled) to tell it from failures.
class CancelledError : public ComponentError<CancelledErrorCode>
{
public:
    explicit CancelledError(ErrorDomain domain = ErrorDomain::transcription,
                            QString message = QStringLiteral("The operation was cancelled."))
        : ComponentError(CancelledErrorCode::cancelled, std::move(message), domain)
    {
    }
};

// Keeps a callback registered while it lives; destroying it unregisters.
class CancellationRegistration
{
public:
    CancellationRegistration() = default;
    CancellationRegistration(CancellationRegistration &&other) noexcept;
    CancellationRegistration &operator=(CancellationRegistration &&other) noexcept;
    CancellationRegistration(const CancellationRegistration &) = delete;
    CancellationRegistration &operator=(const CancellationRegistration &) = delete;
    ~CancellationRegistration();

    void reset();

private:
    friend class CancellationToken;
    CancellationRegistration(std::weak_ptr<detail::CancellationState> state, quint64 id);
    std::weak_ptr<detail::CancellationState> m_state;
    quint64 m_id = 0;
};

class CancellationToken
{
public:
    // A token that is never cancelled.
    CancellationToken() = default;

    bool isCancelled() const noexcept;
    bool canBeCancelled() const noexcept { return bool(m_state); }

    // Runs `callback` once when the source cancels, on the cancelling thread; at
    // once (before returning) when already cancelled. Keep the registration as
    // long as the callback may run.
    [[nodiscard]] CancellationRegistration onCancelled(std::function<void()> callback) const;

    // Throws CancelledError when cancelled.
    void throwIfCancelled() const;

    // Awaitable: completes when the token is cancelled (at once if it already is;
    // never for a token that cannot be cancelled). Resumes on the awaiting thread
    // through its event loop.
    class CancelledAwaiter;
    CancelledAwaiter cancelled() const;

private:
    friend class CancellationSource;
    explicit CancellationToken(std::shared_ptr<detail::CancellationState> state)
        : m_state(std::move(state))
    {
    }
    std::shared_ptr<detail::CancellationState> m_state;
};

class CancellationSource
{
public:
    CancellationSource();

    CancellationToken token() const;

    // Cancels once; later calls do nothing. Callbacks run here, in registration order.
    void cancel();
    bool isCancelled() const noexcept;

private:
    std::shared_ptr<detail::CancellationState> m_state;
};

class CancellationToken::CancelledAwaiter
{
public:
    explicit CancelledAwaiter(CancellationToken token);
    CancelledAwaiter(CancelledAwaiter &&) noexcept = default;
    ~CancelledAwaiter();

    bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<> handle);
    void await_resume() const noexcept {}

private:
    struct Wait;
    CancellationToken m_token;
    std::shared_ptr<Wait> m_wait;
    CancellationRegistration m_registration;
};

// Aborts `object` (anything with abort(), e.g. a QNetworkReply or QProcess-like
// wrapper) when the token is cancelled, as long as the registration and the
// object live.
template<typename Abortable>
[[nodiscard]] CancellationRegistration abortOnCancel(const CancellationToken &token, Abortable *object)
{
    QPointer<Abortable> guarded(object);
    return token.onCancelled([guarded] {
        if (guarded)
            guarded->abort();
    });
}

} // namespace Corvane
