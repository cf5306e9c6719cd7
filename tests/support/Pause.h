#pragma once

// Lets the test's event loop run for a while: for a test that shows nothing
// happens in that time (no signal, no reading), never to wait for a state.

#include "support/RunTask.h"

#include <QCoroTimer>

#include <chrono>

namespace Corvane::Testing {

inline void pause(std::chrono::milliseconds duration)
{
    runTask(QCoro::sleepFor(duration));
}

} // namespace Corvane::Testing
