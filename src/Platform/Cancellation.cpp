/*
 * Carries a cancel request from a source to its tokens through one shared, mutex-guarded state.
 * Tokens add callbacks to that state and get back a registration that takes them out again;
 * cancel() sets the flag, empties the list and runs what was in it on the calling thread. Awaiting
 * a token is built on the same callbacks, with the resume posted to the context the coroutine was
 * suspended in.
 */
#include "Platform/Cancellation.h"

#include "Platform/ThreadContext.h"

#include <mutex>
#include <utility>
#include <vector>

namespace Corvane {

namespace detail {

struct CancellationState
{
    std::mutex mutex;
    bool cancelled = false;
    // Ids start at 1 because a registration treats 0 as holding nothing.
    quint64 nextId = 1;
    std::vector<std::pair<quint64, std::function<void()>>> callbacks;

    void remove(quint64 id)
    {
        std::lock_guard lock(mutex);
        std::erase_if(callbacks, [id](const auto &entry) { return entry.first == id; });
    }
};

} // namespace detail

// ---- registration

CancellationRegistration::CancellationRegistration(std::weak_ptr<detail::CancellationState> state, quint64 id)
    : m_state(std::move(state))
    , m_id(id)
{
}

// The moved-from object is left with id 0, so its destructor unregisters nothing.
CancellationRegistration::CancellationRegistration(CancellationRegistration &&other) noexcept
    : m_state(std::move(other.m_state))
    , m_id(std::exchange(other.m_id, 0))
{
}

CancellationRegistration &CancellationRegistration::operator=(CancellationRegistration &&other) noexcept
{
    if (this != &other) {
        // Unregisters the callback held so far; overwriting the id alone would leave it in the
        // list with no owner.
        reset();
        m_state = std::move(other.m_state);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

CancellationRegistration::~CancellationRegistration()
{
    reset();
}

void CancellationRegistration::reset()
{
    if (m_id == 0)
        return;
    // The reference is weak, so once the source and its tokens are gone there is no list left to
    // clean.
    if (auto state = m_state.lock())
        state->remove(m_id);
    m_state.reset();
    m_id = 0;
}

// ---- token

bool CancellationToken::isCancelled() const noexcept
{
    if (!m_state)
        return false;
    std::lock_guard lock(m_state->mutex);
    return m_state->cancelled;
}

CancellationRegistration CancellationToken::onCancelled(std::function<void()> callback) const
{
    if (!m_state || !callback)
        return {};
    {
        // Flag and list share one lock, so a concurrent cancel() either finds the new entry or has
        // already set the flag, and then the callback runs below.
        std::lock_guard lock(m_state->mutex);
        if (!m_state->cancelled) {
            const quint64 id = m_state->nextId++;
            m_state->callbacks.emplace_back(id, std::move(callback));
            return CancellationRegistration(m_state, id);
        }
    }
    callback();
    return {};
}

void CancellationToken::throwIfCancelled() const
{
    if (isCancelled())
        throw CancelledError();
}

CancellationToken::CancelledAwaiter CancellationToken::cancelled() const
{
    return CancelledAwaiter(*this);
}

// ---- source

CancellationSource::CancellationSource()
    : m_state(std::make_shared<detail::CancellationState>())
{
}

CancellationToken CancellationSource::token() const
{
    return CancellationToken(m_state);
}

void CancellationSource::cancel()
{
    std::vector<std::pair<quint64, std::function<void()>>> callbacks;
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->cancelled)
            return;
        m_state->cancelled = true;
        callbacks.swap(m_state->callbacks);
    }
    // Runs without the lock, since a callback may reset its registration and remove() takes the
    // same non-recursive mutex.
    for (auto &[id, callback] : callbacks)
        callback();
}

bool CancellationSource::isCancelled() const noexcept
{
    std::lock_guard lock(m_state->mutex);
    return m_state->cancelled;
}

// ---- awaiting cancellation

struct CancellationToken::CancelledAwaiter::Wait
{
    std::coroutine_handle<> handle;
    bool alive = true;
};

CancellationToken::CancelledAwaiter::CancelledAwaiter(CancellationToken token)
    : m_token(std::move(token))
{
}

CancellationToken::CancelledAwaiter::~CancelledAwaiter()
{
    // Unregistering cannot recall a resume that was already posted; clearing `alive` makes that
    // one do nothing.
    m_registration.reset();
    if (m_wait)
        m_wait->alive = false;
}

bool CancellationToken::CancelledAwaiter::await_ready() const noexcept
{
    return m_token.isCancelled();
}

void CancellationToken::CancelledAwaiter::await_suspend(std::coroutine_handle<> handle)
{
    m_wait = std::make_shared<Wait>();
    m_wait->handle = handle;
    const ThreadContext context = ThreadContext::current();
    std::weak_ptr<Wait> weak = m_wait;
    m_registration = m_token.onCancelled([weak, context] {
        // Also reached from within onCancelled() when the token is cancelled after await_ready()
        // returned false.
        postTo(context, [weak] {
            auto wait = weak.lock();
            if (wait && wait->alive && wait->handle)
                std::exchange(wait->handle, nullptr).resume();
        });
    });
}

} // namespace Corvane
