/*
 * Turns a stream of memory-pressure levels into a timed notice. observe() has followChannel pass
 * the levels to handle(), which runs the critical hook, applies the quiet period and then drives
 * the base class's present() and scheduleHide(). The time of the last presentation lives in the
 * object, not in the observation, so stop() and a new observe() leave it untouched.
 */
#include "Corvane/Shell/MemoryPressureToastViewModel.h"

#include "Platform/FollowChannel.h"

#include "Platform/Logging/Logger.h"

namespace Corvane {

namespace {

MemoryPressureToastViewModel::Level shown(MemoryPressureLevel level)
{
    switch (level) {
    case MemoryPressureLevel::normal:
        return MemoryPressureToastViewModel::Level::Normal;
    case MemoryPressureLevel::warning:
        return MemoryPressureToastViewModel::Level::Warning;
    case MemoryPressureLevel::critical:
        return MemoryPressureToastViewModel::Level::Critical;
    }
    return MemoryPressureToastViewModel::Level::Warning;
}

} // namespace

MemoryPressureToastViewModel::MemoryPressureToastViewModel(QObject *parent)
    : MemoryPressureToastViewModel(Timing{}, parent)
{
}

MemoryPressureToastViewModel::MemoryPressureToastViewModel(Timing timing, QObject *parent)
    : ToastViewModel(parent)
    , m_timing(std::move(timing))
{
}

MemoryPressureToastViewModel::~MemoryPressureToastViewModel()
{
    stop();
}

void MemoryPressureToastViewModel::observe(AsyncChannel<MemoryPressureLevel> levels, std::function<void()> onCritical)
{
    // Cancelled through its own source first, because emplace() replaces that source and the
    // earlier follower could not be reached through it afterwards.
    if (m_observation)
        m_observation->cancel();
    m_onCritical = std::move(onCritical);
    m_observation.emplace();
    followChannel(this, std::move(levels), m_observation->token(), &MemoryPressureToastViewModel::handle);
}

void MemoryPressureToastViewModel::handle(MemoryPressureLevel level)
{
    if (level == MemoryPressureLevel::normal)
        return;
    // Runs before the quiet-period check: a critical level 10 s after a warning still calls the
    // hook, though the notice stays unchanged.
    if (level == MemoryPressureLevel::critical && m_onCritical)
        m_onCritical();
    const auto now = m_timing.now();
    // With 60 s, a level at 59.999 s is dropped and one at exactly 60 s is presented. Dropped
    // levels do not move m_lastPresentedAt, so they cannot prolong the quiet period.
    if (m_lastPresentedAt && now - *m_lastPresentedAt < m_timing.quietPeriod)
        return;
    if (m_level != shown(level)) {
        m_level = shown(level);
        Q_EMIT levelChanged();
    }
    present();
    m_lastPresentedAt = now;
    static const Logger log = Logger::make(QStringLiteral("MemoryPressureToast"));
    log.info(u"Memory-pressure notice shown: %1", pub(caseName(level)));
    scheduleHide(m_timing.displayTime);
}

void MemoryPressureToastViewModel::stop()
{
    if (m_observation) {
        m_observation->cancel();
        m_observation.reset();
    }
    cancelHide();
}

} // namespace Corvane

#include "moc_MemoryPressureToastViewModel.cpp"
