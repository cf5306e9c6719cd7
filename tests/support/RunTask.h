#pragma once

// Runs coroutines to completion inside a test, on the test's event loop.
//
//   const auto value = runTask(service.load(), 5s);
//
// A task that does not finish in time fails the test and throws
// TaskTimeout (so the test stops there); the task's own exception is rethrown.

#include <QCoroTask>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace Corvane::Testing {

using namespace std::chrono_literals;

class TaskTimeout : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

namespace runTaskDetail {

template<typename T>
struct TaskOutcome
{
    bool done = false;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    std::exception_ptr error;
    QEventLoop *loop = nullptr;
};

template<typename T>
QCoro::Task<void> driveTask(QCoro::Task<T> task, std::shared_ptr<TaskOutcome<T>> outcome)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome->value = true;
        } else {
            outcome->value.emplace(co_await std::move(task));
        }
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
    if (outcome->loop)
        outcome->loop->quit();
}

} // namespace runTaskDetail

template<typename T>
T runTask(QCoro::Task<T> task, std::chrono::milliseconds timeout = 10s)
{
    auto outcome = std::make_shared<runTaskDetail::TaskOutcome<T>>();
    auto driver = runTaskDetail::driveTask<T>(std::move(task), outcome);
    if (!outcome->done) {
        QEventLoop loop;
        outcome->loop = &loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(timeout);
        loop.exec();
        outcome->loop = nullptr;
    }
    if (!outcome->done) {
        ADD_FAILURE() << "task did not finish within " << timeout.count() << " ms";
        throw TaskTimeout("task did not finish in time");
    }
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome->value);
}

namespace runTaskDetail {

// Handles what is pending, or sleeps until something happens or `longest`
// has passed. A wait built on this leaves the cores to the code under test
// (on a two-core machine a spinning wait takes half of them).
inline void processEventsOrSleep(std::chrono::milliseconds longest)
{
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(std::max(longest, std::chrono::milliseconds(1)));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

} // namespace runTaskDetail

// Processes events until `condition` holds; false (without failing) on timeout.
// An event wakes the wait at once; without one the condition is checked again
// after a pause that grows to 25 ms, so a condition that asks another process
// (an X tool, a file a child writes) is not asked as fast as the CPU allows.
inline bool waitUntil(const std::function<bool()> &condition, std::chrono::milliseconds timeout = 5s)
{
    QDeadlineTimer deadline(timeout);
    std::chrono::milliseconds pause(1);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        runTaskDetail::processEventsOrSleep(
            std::min(pause, std::chrono::duration_cast<std::chrono::milliseconds>(deadline.remainingTimeAsDuration())));
        pause = std::min(pause * 2, std::chrono::milliseconds(25));
    }
    return true;
}

// Lets the event loop run for `duration` (to show that something does not happen).
inline void spinFor(std::chrono::milliseconds duration)
{
    QDeadlineTimer deadline(duration);
    while (!deadline.hasExpired())
        runTaskDetail::processEventsOrSleep(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline.remainingTimeAsDuration()));
}

} // namespace Corvane::Testing
