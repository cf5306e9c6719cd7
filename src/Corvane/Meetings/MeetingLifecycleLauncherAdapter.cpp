/*
 * Unpacks a prompt's request for the lifecycle and waits for the start to finish. The end time
 * goes before the scheduled start.
 */
#include "Corvane/Meetings/MeetingLifecycleLauncherAdapter.h"

#include "Recording/Meetings/MeetingLifecycle.h"

namespace Corvane {

QCoro::Task<void> MeetingLifecycleLauncherAdapter::launchCapture(MeetingCaptureRequest request)
{
    auto starting = m_lifecycle.startCapture(request.sourceID, request.title, request.platform, request.endAt,
                                             request.scheduledAt);
    co_await std::move(starting);
}

} // namespace Corvane
