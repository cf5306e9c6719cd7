#include "Recording/Meetings/FakeProcessMeetingHook.h"

namespace Corvane {

FakeProcessMeetingHook::FakeProcessMeetingHook()
    : m_log(Logger::make(QStringLiteral("FakeProcessMeetingHook")))
{
}

FakeProcessMeetingHook::~FakeProcessMeetingHook()
{
    m_events.finish();
}

QCoro::Task<void> FakeProcessMeetingHook::start()
{
    if (m_running) {
        m_log.debug(u"start() called while already running \u2014 no-op.");
        co_return;
    }
    m_running = true;
    const QList<MeetingHookEvent> pending = std::exchange(m_pending, {});
    for (const MeetingHookEvent &event : pending)
        emit(event);
}

QCoro::Task<void> FakeProcessMeetingHook::stop()
{
    m_running = false;
    m_emitted.clear();
    co_return;
}

void FakeProcessMeetingHook::enqueue(const MeetingHookEvent &event)
{
    if (m_running)
        emit(event);
    else
        m_pending.append(event);
}

void FakeProcessMeetingHook::emit(const MeetingHookEvent &event)
{
    if (const auto *detected = std::get_if<MeetingDetected>(&event)) {
        if (m_emitted.contains(detected->bundleID))
            return;
        m_emitted.insert(detected->bundleID);
    }
    m_events.send(event);
}

} // namespace Corvane
