/*
 * Joins a toast queue to the container's notifications coordinator for the life of one object. The
 * constructor builds the queue over the launcher, the lifecycle and the panel host, then lends the
 * coordinator a bare pointer to it; the destructor takes that pointer back before the queue is
 * destroyed.
 */
#include "Corvane/App/Windows/AppMeetingToasts.h"

#include "Corvane/App/AppServices.h"
#include "Corvane/Meetings/MeetingCaptureLauncher.h"
#include "Corvane/Meetings/MeetingNotificationsCoordinator.h"
#include "Corvane/Shell/MeetingToastPanelHost.h"
#include "Corvane/Shell/MeetingToastQueue.h"
#include "Recording/Meetings/MeetingLifecycle.h"

namespace Corvane {

AppMeetingToasts::AppMeetingToasts(std::shared_ptr<AppServices> services, std::unique_ptr<MeetingToastPanelHost> host)
    : m_services(std::move(services))
    , m_host(std::move(host))
{
    LifecycleServices &lifecycle = m_services->lifecycle;
    // The actions hold the lifecycle, so an extension or stop asked for
    // from a toast finishes even when the toasts go first.
    m_queue = std::make_unique<MeetingToastQueue>(MeetingToastQueue::Dependencies{
        *lifecycle.meetingCaptureLauncher,
        [meetings = lifecycle.meetingLifecycle](qint64 seconds) { return meetings->extendCurrentCaptureBy(seconds); },
        [meetings = lifecycle.meetingLifecycle] { return meetings->stopNow(); },
        *m_host,
    });
    lifecycle.meetingNotificationsCoordinator->setToastPresenter(m_queue.get());
}

AppMeetingToasts::~AppMeetingToasts()
{
    MeetingNotificationsCoordinator &coordinator = *m_services->lifecycle.meetingNotificationsCoordinator;
    // A presenter installed since by someone else stays. This body runs before the members go, so
    // `m_queue` can still be compared.
    if (coordinator.toastPresenter() == m_queue.get())
        coordinator.setToastPresenter(nullptr);
}

bool AppMeetingToasts::canShowPanels(const QString &platformName)
{
    // An empty name counts as no display, while "xcb" gives true.
    return !platformName.isEmpty() && platformName != QLatin1String("offscreen")
        && platformName != QLatin1String("minimal");
}

} // namespace Corvane
