#pragma once

#include "Platform/Logging/Logger.h"
#include "Recording/Meetings/MeetingDetectors.h"

#include <QList>
#include <QSet>

namespace Corvane {

// A scripted calendar hook for the demo and for callers' tests: events
// queued while stopped are emitted, in order, at the next start; an event
// whose key (the first field of its case) was emitted already is dropped
// until stop().
class FakeCalendarMeetingHook final : public CalendarMeetingHook
{
public:
    explicit FakeCalendarMeetingHook(QList<CalendarSummary> calendars = {});
    ~FakeCalendarMeetingHook() override;

    static QList<CalendarSummary> demoCalendars();

    AsyncChannel<MeetingHookEvent> events() const override { return m_events; }
    QCoro::Task<void> start() override;
    QCoro::Task<void> stop() override;
    QCoro::Task<QList<CalendarSummary>> availableCalendars() override;
    void enqueue(const MeetingHookEvent &event);
    void setCalendars(QList<CalendarSummary> calendars) { m_calendars = std::move(calendars); }

private:
    void emitEvent(const MeetingHookEvent &event);

    AsyncChannel<MeetingHookEvent> m_events;
    bool m_running = false;
    QList<MeetingHookEvent> m_pending;
    QSet<QString> m_emitted;
    QList<CalendarSummary> m_calendars;
    Logger m_log;
};

} // namespace Corvane
