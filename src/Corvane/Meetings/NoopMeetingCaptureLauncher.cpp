/*
 * Logs the fields of a capture request and finishes at once, without handing the request on.
 */
#include "Corvane/Meetings/NoopMeetingCaptureLauncher.h"

namespace Corvane {

NoopMeetingCaptureLauncher::NoopMeetingCaptureLauncher()
    : m_log(Logger::make(QStringLiteral("NoopMeetingCaptureLauncher")))
{
}

QCoro::Task<void> NoopMeetingCaptureLauncher::launchCapture(MeetingCaptureRequest request)
{
    m_log.info(u"Noop launcher \u2014 sourceID=%1 title=%2 platform=%3 endAt=%4", pub(request.sourceID),
               priv(request.title), pub(request.platform),
               pub(request.endAt ? request.endAt->toUTC().toString(Qt::ISODate) : QStringLiteral("nil")));
    // Makes this function a coroutine, so the caller gets a task it can await although nothing
    // suspends here.
    co_return;
}

} // namespace Corvane
