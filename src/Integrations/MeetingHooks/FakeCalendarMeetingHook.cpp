/*
 * Replays scripted meeting events through a channel, holding them back while stopped and sending
 * each key once per run. Both enqueue() and start() send through emitEvent(), the one place where
 * duplicates are dropped.
 */
#include "Integrations/MeetingHooks/FakeCalendarMeetingHook.h"

namespace Corvane {

namespace {

QString keyOf(const MeetingHookEvent &event)
{
    // Both kinds of key go into the same set, so a sourceID equal to a bundleID would count as a
    // duplicate.
    return std::visit(
        [](const auto &e) -> QString {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, MeetingUpcoming>)
                return e.sourceID;
            else
                return e.bundleID;
        },
        event);
}

} // namespace

FakeCalendarMeetingHook::FakeCalendarMeetingHook(QList<CalendarSummary> calendars)
    : m_calendars(std::move(calendars))
    , m_log(Logger::make(QStringLiteral("FakeCalendarMeetingHook")))
{
}

FakeCalendarMeetingHook::~FakeCalendarMeetingHook()
{
    m_events.finish();
}

QList<CalendarSummary> FakeCalendarMeetingHook::demoCalendars()
{
    return {
        {QStringLiteral("cal-work"), QStringLiteral("Work"), QStringLiteral("#3478F6"), QStringLiteral("iCloud")},
        {QStringLiteral("cal-personal"), QStringLiteral("Personal"), QStringLiteral("#34C759"),
         QStringLiteral("iCloud")},
        {QStringLiteral("cal-team"), QStringLiteral("Team"), QStringLiteral("#FF9500"), QStringLiteral("Google")},
    };
}

QCoro::Task<void> FakeCalendarMeetingHook::start()
{
    if (m_running) {
        m_log.debug(u"start() called while already running \u2014 no-op.");
        co_return;
    }
    // Set before the queue is drained, and the queue is emptied before the loop, so an event
    // enqueued meanwhile is sent directly and nothing is replayed at a later start.
    m_running = true;
    const QList<MeetingHookEvent> pending = std::exchange(m_pending, {});
    for (const MeetingHookEvent &event : pending)
        emitEvent(event);
}

QCoro::Task<void> FakeCalendarMeetingHook::stop()
{
    m_running = false;
    // Forgetting the keys lets the same events be sent again after the next start.
    m_emitted.clear();
    co_return;
}

QCoro::Task<QList<CalendarSummary>> FakeCalendarMeetingHook::availableCalendars()
{
    QList<CalendarSummary> calendars = m_calendars; // never co_return a member (g++ 12 moves it)
    co_return calendars;
}

void FakeCalendarMeetingHook::enqueue(const MeetingHookEvent &event)
{
    if (m_running)
        emitEvent(event);
    else
        m_pending.append(event);
}

void FakeCalendarMeetingHook::emitEvent(const MeetingHookEvent &event)
{
    const QString key = keyOf(event);
    if (m_emitted.contains(key))
        return;
    // Recorded before sending, so the key already counts as emitted if the send leads back here.
    m_emitted.insert(key);
    m_events.send(event);
}

} // namespace Corvane
