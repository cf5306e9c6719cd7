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
    // Kept for callers' tests to read; the scripted events are not filtered.
    void setEnabledCalendarIDs(std::optional<QSet<QString>> ids) override { m_enabled = std::move(ids); }
    const std::optional<QSet<QString>> &enabledCalendarIDs() const { return m_enabled; }
    void enqueue(const MeetingHookEvent &event);
    void setCalendars(QList<CalendarSummary> calendars) { m_calendars = std::move(calendars); }

private:
    void emitEvent(const MeetingHookEvent &event);

    AsyncChannel<MeetingHookEvent> m_events;
    bool m_running = false;
    QList<MeetingHookEvent> m_pending;
    QSet<QString> m_emitted;
    QList<CalendarSummary> m_calendars;
    std::optional<QSet<QString>> m_enabled;
    Logger m_log;
};

} // namespace Corvane
