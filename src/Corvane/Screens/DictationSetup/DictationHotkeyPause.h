#pragma once

// Keeps the application's hotkey dictation quiet while the setup wizard
// listens to keys itself (recording a chord, practising), and gives it back
// afterwards. Holders take and release the pause by name; the dictation is
// stopped when the first holder arrives and started again when the last one
// leaves, but only when it was running before. The stops and starts run one
// after another, so a quick hold and release always ends where the holders
// want. Destroying the pause releases every hold: whatever way the wizard
// ends, hotkey dictation comes back (the last start finishes even after the
// wizard is gone). Main thread.

#include <QCoroTask>

#include <functional>
#include <memory>

namespace Corvane {

class DictationHotkeyPause
{
public:
    // What the pause drives: the application's hotkey dictation. Empty
    // functions (no dictation in this build) make the pause do nothing.
    struct Dictation
    {
        std::function<QCoro::Task<void>()> stop;
        std::function<QCoro::Task<void>()> start;
        std::function<bool()> isRunning;
    };
    enum class Holder { keyCapture = 1, tryItOut = 2 };

    explicit DictationHotkeyPause(Dictation dictation);
    ~DictationHotkeyPause();
    DictationHotkeyPause(const DictationHotkeyPause &) = delete;
    DictationHotkeyPause &operator=(const DictationHotkeyPause &) = delete;

    // Both finish once the dictation is where the holders want it (at once
    // when another call is already getting it there: that call finishes the
    // work).
    QCoro::Task<void> hold(Holder holder);
    QCoro::Task<void> release(Holder holder);

    bool isHeld(Holder holder) const;
    // Whether hotkey dictation is stopped by this pause right now.
    bool isPaused() const;

private:
    struct State;
    static QCoro::Task<void> settle(std::shared_ptr<State> state);

    std::shared_ptr<State> m_state;
};

} // namespace Corvane
