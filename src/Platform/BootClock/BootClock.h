#pragma once

// Sleeps that keep counting while the machine is suspended. A meeting that
// ends at 10:30 must stop its capture at 10:30 even when the laptop slept
// from 10:00 to 10:20; the monotonic clock behind QTimer stops during
// suspend and would stop the capture twenty minutes late. These sleeps wait
// on CLOCK_BOOTTIME through a timerfd, so time spent suspended counts.
//
// A sleep resumes its awaiter on the thread it was started on (through that
// thread's event loop). Cancelling the token ends the sleep at once with
// CancelledError; a token already cancelled throws before sleeping. Plain UI
// timers keep using QTimer.

#include "Platform/Cancellation.h"

#include <QDateTime>

#include <QCoroTask>

#include <chrono>

namespace Corvane::BootClock {

// Time since boot, time spent suspended included.
std::chrono::nanoseconds now();

// Sleeps `duration` of boot-clock time; returns at once for zero or less.
QCoro::Task<void> sleepFor(std::chrono::milliseconds duration, CancellationToken token = {});

// Sleeps until the wall-clock moment `deadline`: the time left is measured
// once, at the call, and then slept on the boot clock (a later change of the
// wall clock does not move it). A deadline in the past returns at once.
QCoro::Task<void> sleepUntil(QDateTime deadline, CancellationToken token = {});

} // namespace Corvane::BootClock
