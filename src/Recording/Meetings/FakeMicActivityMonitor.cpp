#include "Recording/Meetings/FakeMicActivityMonitor.h"

namespace Corvane {

FakeMicActivityMonitor::FakeMicActivityMonitor()
    : m_log(Logger::make(QStringLiteral("FakeMicActivityMonitor")))
{
}

FakeMicActivityMonitor::~FakeMicActivityMonitor()
{
    m_events.finish();
}

QCoro::Task<void> FakeMicActivityMonitor::start()
{
    if (m_running) {
        m_log.debug(u"start() called while already running \u2014 no-op.");
        co_return;
    }
    m_running = true;
    const QList<MicActivityEvent> pending = std::exchange(m_pending, {});
    for (const MicActivityEvent &event : pending)
        m_events.send(event);
}

QCoro::Task<void> FakeMicActivityMonitor::stop()
{
    m_running = false;
    co_return;
}

void FakeMicActivityMonitor::enqueue(const MicActivityEvent &event)
{
    if (m_running)
        m_events.send(event);
    else
        m_pending.append(event);
}

} // namespace Corvane
