#pragma once

// Posting work to a thread's event loop, used to resume coroutines on the
// thread they awaited on.

#include <QObject>
#include <QThread>

#include <functional>

namespace Corvane {

// A QObject living in the calling thread (one per thread, made on first use),
// as a target for queued calls to this thread.
QObject *threadContext();

// Runs `function` later in the event loop of `context`'s thread (also when that
// is the calling thread). Dropped if `context` is destroyed first.
void postTo(QObject *context, std::function<void()> function);

} // namespace Corvane
