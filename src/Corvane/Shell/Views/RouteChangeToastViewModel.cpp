/*
 * Follows the recorder's states and shows a toast when an audio route change interrupts a
 * recording, then switches it to the resumed phase when recording goes on. Phase and visibility
 * are separate properties with their own signals, and one timer hides the toast after the time set
 * for the current phase.
 */
#include "Corvane/Shell/Views/RouteChangeToastViewModel.h"

#include "Platform/FollowChannel.h"

namespace Corvane {

RouteChangeToastViewModel::RouteChangeToastViewModel(QObject *parent)
    : RouteChangeToastViewModel(Timing{}, parent)
{
}

RouteChangeToastViewModel::RouteChangeToastViewModel(Timing timing, QObject *parent)
    : ViewModel(parent)
    , m_timing(timing)
{
    m_dismissTimer.setSingleShot(true);
    connect(&m_dismissTimer, &QTimer::timeout, this, [this] { setPresented(false); });
}

RouteChangeToastViewModel::~RouteChangeToastViewModel()
{
    stop();
}

void RouteChangeToastViewModel::observe(AsyncChannel<RecorderState> states)
{
    // The earlier follower is cancelled before its source is replaced, so two channels never feed
    // handle() at once.
    if (m_observation)
        m_observation->cancel();
    m_observation.emplace();
    followChannel(this, std::move(states), m_observation->token(), &RouteChangeToastViewModel::handle);
}

void RouteChangeToastViewModel::handle(const RecorderState &state)
{
    if (const auto *interrupted = std::get_if<RecorderEvent::Interrupted>(&state)) {
        if (interrupted->reason.kind != InterruptionReason::Kind::routeChange)
            return;
        // The phase is set before the toast is shown, so it does not appear with the phase of an
        // earlier one.
        setPhase(Phase::Paused);
        setPresented(true);
        scheduleDismiss(m_timing.paused);
        return;
    }
    // Only a toast still on screen turns to resumed; an ordinary start of recording shows nothing.
    // The timer starts afresh with the resumed time.
    if (std::holds_alternative<RecorderEvent::Recording>(state) && m_isPresented) {
        setPhase(Phase::Resumed);
        scheduleDismiss(m_timing.resumed);
    }
}

void RouteChangeToastViewModel::scheduleDismiss(std::chrono::milliseconds delay)
{
    m_dismissTimer.start(delay);
}

void RouteChangeToastViewModel::stop()
{
    if (m_observation) {
        m_observation->cancel();
        m_observation.reset();
    }
    m_dismissTimer.stop();
}

void RouteChangeToastViewModel::setPresented(bool presented)
{
    if (m_isPresented == presented)
        return;
    m_isPresented = presented;
    Q_EMIT isPresentedChanged();
}

void RouteChangeToastViewModel::setPhase(Phase phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    Q_EMIT phaseChanged();
}

} // namespace Corvane
