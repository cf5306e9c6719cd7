#pragma once

// A pause inside a coroutine that a cancellation token cuts short: it
// returns after `interval` on the event loop's timers, or throws
// CancelledError as soon as the token fires (also when it already has).
// Must be awaited on a thread with an event loop.

#include "Platform/Cancellation.h"

#include <qcoro/qcorotask.h>

#include <chrono>

namespace Corvane {

QCoro::Task<void> cancellableSleep(std::chrono::milliseconds interval, CancellationToken token);

} // namespace Corvane
