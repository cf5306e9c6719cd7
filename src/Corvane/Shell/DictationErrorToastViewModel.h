#pragma once

// Tells the user that a hotkey dictation could not deliver its text because
// the application it was meant for is gone: shown for 5 s on that failure
// (restarted by a further one), hidden at once when a new dictation records,
// transcribes or pastes. Other failures, idle and completed change nothing.
// Main thread.

#include "Integrations/Hotkeys/DictationState.h"
#include "Corvane/Shell/ToastViewModel.h"

#include <QtQml/qqmlregistration.h>

#include <chrono>

namespace Corvane {

class DictationErrorToastViewModel : public Corvane::ToastViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")

public:
    explicit DictationErrorToastViewModel(std::chrono::milliseconds displayTime = std::chrono::seconds(5),
                                          QObject *parent = nullptr);


    void handle(const DictationState &state);
    void scheduleDismiss(std::chrono::milliseconds delay);
    void dismiss();
    void stop() { dismiss(); }

Q_SIGNALS:

private:

    std::chrono::milliseconds m_displayTime;
};

} // namespace Corvane
