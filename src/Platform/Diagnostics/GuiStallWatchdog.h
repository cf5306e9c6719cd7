#pragma once

// Finds work that holds the GUI thread: a thread of its own posts a ping to
// the thread that made the watchdog every few milliseconds, and while a ping
// waits it reads how much processor time that thread itself has used since
// the ping was sent (its own CPU clock). Once that exceeds the threshold the
// thread was busy, not waiting for a turn on a loaded machine, so a stall is
// reported with where the thread was at that moment (its stack, taken by a
// signal sent to it) — once per ping, however long it goes on.
//
// Time the thread spends blocked in the kernel (a slow disk) uses no
// processor time and is not reported as a stall: the aim is a test that never
// fails because the machine was busy. A thread that waits (on a lock, a
// socket, a reply) is found by the second, wall-clock threshold when one is
// given: a ping unanswered for that long is reported as a block, with the
// thread's state and the kernel wait it sits in as well as its stack. A
// loaded machine makes those late too, so they are evidence to read, not a
// verdict.
//
//   GuiStallWatchdog watchdog(100ms, [](const GuiStallWatchdog::Stall &stall) { … }, 5s);
//
// The report runs on the watchdog's thread. Make at most one at a time.

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace Corvane {

class GuiStallWatchdog
{
public:
    struct Stall
    {
        enum class Kind {
            busy, // on the processor for longer than the threshold
            blocked, // away from its event loop for longer than the wall-clock one
        };
        Kind kind = Kind::busy;
        // Processor time the thread used since the unanswered ping was sent.
        std::chrono::milliseconds busy{0};
        // Wall-clock time since then.
        std::chrono::milliseconds waited{0};
        // Its stack, innermost first: "<module>+0x<offset> <symbol>" (the
        // symbol when the module exports one); empty when it did not answer.
        QStringList frames;
        // For a block: what the kernel says the thread was doing as its stack
        // was taken ("S (sleeping) in futex_wait_queue, system call futex"),
        // empty when it could not be read.
        QString kernelState;
        // For a block: the same for each other thread of the process, as
        // "<name> <tid>: <state>" (what the GUI thread may be waiting for).
        QStringList otherThreads;

        QString describe() const;
    };
    using Report = std::function<void(const Stall &)>;

    // `blockedAfter`: report a ping left unanswered that long as a block too.
    GuiStallWatchdog(std::chrono::milliseconds threshold, Report report,
                     std::optional<std::chrono::milliseconds> blockedAfter = std::nullopt);
    ~GuiStallWatchdog();
    GuiStallWatchdog(const GuiStallWatchdog &) = delete;
    GuiStallWatchdog &operator=(const GuiStallWatchdog &) = delete;

    // The threshold CORVANE_GUI_STALL_MS asks for (a whole number of
    // milliseconds above zero); nullopt when unset or not such a number.
    static std::optional<std::chrono::milliseconds> thresholdFromEnvironment();
    // The wall-clock threshold CORVANE_GUI_BLOCKED_MS asks for, read the same way.
    static std::optional<std::chrono::milliseconds> blockedThresholdFromEnvironment();

private:
    class Private;
    std::unique_ptr<Private> d;
};

} // namespace Corvane
