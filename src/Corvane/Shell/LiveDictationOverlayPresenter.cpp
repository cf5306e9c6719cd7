/*
 * Turns dictation state changes into calls that open and dismiss one window. observe() connects
 * the feed to handle(), which opens the window, dismisses it or starts the single-shot linger
 * timer, whose timeout also dismisses. The open flag and the timer together decide what each state
 * does.
 */
#include "Corvane/Shell/LiveDictationOverlayPresenter.h"

#include "Integrations/Hotkeys/LiveDictationStatus.h"

namespace Corvane {

LiveDictationOverlayPresenter::LiveDictationOverlayPresenter(Actions actions, std::chrono::milliseconds linger,
                                                             QObject *parent)
    : QObject(parent)
    , m_actions(std::move(actions))
{
    m_linger.setSingleShot(true);
    m_linger.setInterval(linger);
    connect(&m_linger, &QTimer::timeout, this, &LiveDictationOverlayPresenter::dismiss);
}

void LiveDictationOverlayPresenter::observe(const LiveDictationStatus *status)
{
    stop();
    if (!status)
        return;
    m_feed = connect(status, &LiveDictationStatus::currentStateChanged, this,
                     [this, status] { handle(status->currentState()); });
}

void LiveDictationOverlayPresenter::stop()
{
    disconnect(m_feed);
    if (m_isOpen)
        dismiss();
}

void LiveDictationOverlayPresenter::handle(const DictationState &state)
{
    switch (state.kind) {
    case DictationState::Kind::recording:
    case DictationState::Kind::transcribing:
    case DictationState::Kind::pasting:
        // Without this, a timer left from the previous take would close the overlay during the new
        // one.
        m_linger.stop();
        if (!m_isOpen)
            open();
        break;
    case DictationState::Kind::completed:
    case DictationState::Kind::failed:
        // A repeated end state leaves a running timer alone, so the delay counts from the first
        // one.
        if (m_isOpen && !m_linger.isActive())
            m_linger.start();
        break;
    case DictationState::Kind::idle:
        if (m_isOpen && !m_linger.isActive())
            dismiss();
        break;
    }
}

void LiveDictationOverlayPresenter::open()
{
    // Set before the callback, so a state handled from inside it does not open the window twice.
    m_isOpen = true;
    if (m_actions.openWindow)
        m_actions.openWindow(windowId);
}

void LiveDictationOverlayPresenter::dismiss()
{
    m_linger.stop();
    m_isOpen = false;
    if (m_actions.dismissWindow)
        m_actions.dismissWindow(windowId);
}

} // namespace Corvane

#include "moc_LiveDictationOverlayPresenter.cpp"
