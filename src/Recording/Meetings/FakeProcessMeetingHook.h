#pragma once

#include "Platform/Logging/Logger.h"
#include "Recording/Meetings/MeetingDetectors.h"

#include <QList>
#include <QSet>

namespace Corvane {

// A scripted process hook for the demo and for callers' tests: events
// queued while stopped are emitted, in order, at the next start; a second
// `detected` for one bundle id is dropped until stop() (a termination does
// not clear it).
class FakeProcessMeetingHook final : public ProcessMeetingHook
{
public:
    FakeProcessMeetingHook();
    ~FakeProcessMeetingHook() override;

    AsyncChannel<MeetingHookEvent> events() const override { return m_events; }
    QCoro::Task<void> start() override;
    QCoro::Task<void> stop() override;
    void enqueue(const MeetingHookEvent &event);
    void emit(const MeetingHookEvent &event);

private:
    AsyncChannel<MeetingHookEvent> m_events;
    bool m_running = false;
    QList<MeetingHookEvent> m_pending;
    QSet<QString> m_emitted;
    Logger m_log;
};

} // namespace Corvane
