#pragma once

// Heavy work (inference, decoding, file scans) off the event loop:
//
//   auto work = Corvane::runOnWorker([path] { return computePeaks(path); });
//   const auto peaks = co_await std::move(work);
//
// Make the task in a statement of its own, as above: g++ 12 destroys the
// captures of a lambda written inside a co_await expression twice (a double
// free), so `co_await runOnWorker([path] { ... })` must not be written.
//
// A related trap in QCoro's tasks: `co_return m_member;` (any non-const lvalue
// that is not a local) is moved from, emptying the member. Return a copy:
// `co_return Type(m_member);`.
//
// runs the function on a pool thread and continues the awaiting coroutine on
// the thread it awaited on, with the function's result or its exception.

#include "Platform/Cancellation.h"
#include "Platform/ThreadContext.h"

#include <QCoroTask>
#include <QThreadPool>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

namespace Corvane {

namespace detail {

template<typename R>
struct WorkerResult
{
    std::optional<R> value;
    std::exception_ptr error;
};

template<>
struct WorkerResult<void>
{
    std::exception_ptr error;
};

template<typename F, typename R = std::invoke_result_t<F>>
class WorkerAwaiter
{
public:
    WorkerAwaiter(F function, QThreadPool *pool)
        : m_function(std::move(function))
        , m_pool(pool)
        , m_result(std::make_shared<WorkerResult<R>>())
    {
    }

    bool await_ready() const noexcept { return false; }

    void await_suspend(std::coroutine_handle<> handle)
    {
        const ThreadContext context = ThreadContext::current();
        auto result = m_result;
        // Shared so that move-only functions fit the pool's copyable task type.
        auto function = std::make_shared<F>(std::move(m_function));
        m_pool->start([function, result, context, handle] {
            try {
                if constexpr (std::is_void_v<R>)
                    (*function)();
                else
                    result->value.emplace((*function)());
            } catch (...) {
                result->error = std::current_exception();
            }
            postTo(context, [handle] { handle.resume(); });
        });
    }

    R await_resume()
    {
        if (m_result->error)
            std::rethrow_exception(m_result->error);
        if constexpr (!std::is_void_v<R>)
            return std::move(*m_result->value);
    }

private:
    F m_function;
    QThreadPool *m_pool;
    std::shared_ptr<WorkerResult<R>> m_result;
};

} // namespace detail

// How long a thread of the worker pool waits for more work before it ends.
inline constexpr int kIdleWorkerExpiryMs = 2000;

// The pool for the app's heavy work (kept apart from Qt's global pool).
QThreadPool *workerPool();

template<typename F>
auto runOnWorker(F function, QThreadPool *pool = nullptr) -> QCoro::Task<std::invoke_result_t<F>>
{
    using R = std::invoke_result_t<F>;
    detail::WorkerAwaiter<F, R> awaiter(std::move(function), pool ? pool : workerPool());
    if constexpr (std::is_void_v<R>)
        co_await std::move(awaiter);
    else
        co_return co_await std::move(awaiter);
}

// The same for work that checks a token as it goes (a decoding loop, say): the
// function receives the token and should return early or throw CancelledError
// once it is cancelled. The await finishes when the function returns.
template<typename F>
auto runOnWorker(CancellationToken token, F function, QThreadPool *pool = nullptr)
    -> QCoro::Task<std::invoke_result_t<F, const CancellationToken &>>
{
    return runOnWorker([token = std::move(token), function = std::move(function)]() mutable { return function(token); },
                       pool);
}

} // namespace Corvane
