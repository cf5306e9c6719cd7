/*
 * Turns dictation states into a single shown or hidden flag with a one-shot timer behind it.
 * handle() either shows the flag and starts the timer, or stops the timer and hides it;
 * setPresented() signals real changes only.
 */
#include "Corvane/Shell/Views/DictationErrorToastViewModel.h"

namespace Corvane {

DictationErrorToastViewModel::DictationErrorToastViewModel(std::chrono::milliseconds displayTime, QObject *parent)
    : ViewModel(parent)
    , m_displayTime(displayTime)
{
    m_dismissTimer.setSingleShot(true);
    connect(&m_dismissTimer, &QTimer::timeout, this, [this] { setPresented(false); });
}

void DictationErrorToastViewModel::handle(const DictationState &state)
{
    using Kind = DictationState::Kind;
    switch (state.kind) {
    case Kind::failed:
        // The error is optional, so it is tested before its kind is read.
        if (state.error && state.error->kind == DictationError::Kind::targetAppGone) {
            setPresented(true);
            scheduleDismiss(m_displayTime);
        }
        break;
    case Kind::recording:
    case Kind::transcribing:
    case Kind::pasting:
        dismiss();
        break;
    case Kind::idle:
    case Kind::completed:
        break;
    }
}

void DictationErrorToastViewModel::scheduleDismiss(std::chrono::milliseconds delay)
{
    // Starting a running timer restarts it, so a second failure after 3 s gives 8 s in all.
    m_dismissTimer.start(delay);
}

void DictationErrorToastViewModel::dismiss()
{
    m_dismissTimer.stop();
    setPresented(false);
}

void DictationErrorToastViewModel::setPresented(bool presented)
{
    if (m_isPresented == presented)
        return;
    m_isPresented = presented;
    Q_EMIT isPresentedChanged();
}

} // namespace Corvane
