/*
 * Maps recorder states to a two-phase notice. observe() has followChannel pass the states to
 * handle(), which sets the phase and arms the hide timer of the base class; only a route-change
 * interruption presents the notice.
 */
#include "Corvane/Shell/RouteChangeToastViewModel.h"

#include "Platform/FollowChannel.h"

namespace Corvane {

RouteChangeToastViewModel::RouteChangeToastViewModel(QObject *parent)
    : RouteChangeToastViewModel(Timing{}, parent)
{
}

RouteChangeToastViewModel::RouteChangeToastViewModel(Timing timing, QObject *parent)
    : ToastViewModel(parent)
    , m_timing(timing)
{
}

RouteChangeToastViewModel::~RouteChangeToastViewModel()
{
    stop();
}

void RouteChangeToastViewModel::observe(AsyncChannel<RecorderState> states)
{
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
        setPhase(Phase::Paused);
        present();
        scheduleDismiss(m_timing.paused);
        return;
    }
    // With the default times, an interruption at 0 s and a recording state at 2 s show Resumed
    // until 3.5 s. A recording state at 5 s finds the notice hidden and changes nothing, so the
    // phase stays Paused.
    if (std::holds_alternative<RecorderEvent::Recording>(state) && isPresented()) {
        setPhase(Phase::Resumed);
        scheduleDismiss(m_timing.resumed);
    }
}

void RouteChangeToastViewModel::scheduleDismiss(std::chrono::milliseconds delay)
{
    scheduleHide(delay);
}

void RouteChangeToastViewModel::stop()
{
    if (m_observation) {
        m_observation->cancel();
        m_observation.reset();
    }
    cancelHide();
}

void RouteChangeToastViewModel::setPhase(Phase phase)
{
    // The phase outlives the notice, so the next interruption after a resumption turns it back to
    // Paused before present() is called.
    if (m_phase == phase)
        return;
    m_phase = phase;
    Q_EMIT phaseChanged();
}

} // namespace Corvane

#include "moc_RouteChangeToastViewModel.cpp"
