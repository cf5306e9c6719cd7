#pragma once

// Tells the user that a hotkey dictation could not deliver its text because
// the application it was meant for is gone: shown for 5 s on that failure
// (restarted by a further one), hidden at once when a new dictation records,
// transcribes or pastes. Other failures, idle and completed change nothing.
// Main thread.

#include "Integrations/Hotkeys/DictationState.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>

namespace Corvane {

class DictationErrorToastViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(bool isPresented READ isPresented NOTIFY isPresentedChanged FINAL)

public:
    explicit DictationErrorToastViewModel(std::chrono::milliseconds displayTime = std::chrono::seconds(5),
                                          QObject *parent = nullptr);

    bool isPresented() const { return m_isPresented; }

    void handle(const DictationState &state);
    void scheduleDismiss(std::chrono::milliseconds delay);
    void dismiss();
    void stop() { dismiss(); }

Q_SIGNALS:
    void isPresentedChanged();

private:
    void setPresented(bool presented);

    std::chrono::milliseconds m_displayTime;
    bool m_isPresented = false;
    QTimer m_dismissTimer;
};

} // namespace Corvane
