#pragma once

#include "Platform/Logging/Logger.h"
#include "Recording/Meetings/MeetingDetectors.h"

#include <QList>

namespace Corvane {

// A scripted monitor for the demo and for callers' tests: events queued
// while stopped are delivered, in order, at the next start.
class FakeMicActivityMonitor final : public MicActivityMonitor
{
public:
    FakeMicActivityMonitor();
    ~FakeMicActivityMonitor() override;

    AsyncChannel<MicActivityEvent> events() const override { return m_events; }
    QCoro::Task<void> start() override;
    QCoro::Task<void> stop() override;
    void enqueue(const MicActivityEvent &event);

private:
    AsyncChannel<MicActivityEvent> m_events;
    bool m_running = false;
    QList<MicActivityEvent> m_pending;
    Logger m_log;
};

} // namespace Corvane
