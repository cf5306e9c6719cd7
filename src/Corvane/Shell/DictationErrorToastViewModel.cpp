/*
 * Turns a dictation state into showing the toast with a new timer, hiding it, or leaving it alone;
 * the timer and the visibility belong to the base class.
 */
#include "Corvane/Shell/DictationErrorToastViewModel.h"

namespace Corvane {

DictationErrorToastViewModel::DictationErrorToastViewModel(std::chrono::milliseconds displayTime, QObject *parent)
    : ToastViewModel(parent)
    , m_displayTime(displayTime)
{
}

void DictationErrorToastViewModel::handle(const DictationState &state)
{
    using Kind = DictationState::Kind;
    switch (state.kind) {
    case Kind::failed:
        // A failed state that carries no error is tolerated: the toast stays as it was.
        if (state.error && state.error->kind == DictationError::Kind::targetAppGone) {
            present();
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
    scheduleHide(delay);
}

void DictationErrorToastViewModel::dismiss()
{
    // The pending hide goes too, so none is left over from this showing.
    cancelHide();
    hide();
}

} // namespace Corvane

#include "moc_DictationErrorToastViewModel.cpp"
