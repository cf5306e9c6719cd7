#pragma once

// The running application's in-app meeting toasts: one toast queue (15 s
// offers, the ending notice 60 s before a scheduled stop) over the
// container's capture launcher and meeting lifecycle, shown by `host`, and
// installed as the presenter of the container's meeting notifications
// coordinator for as long as this object lives; it clears itself there when
// it goes, and the coordinator's offers go out as desktop notifications
// again. Keeps the container alive. Main thread.

#include <QString>

#include <memory>

namespace Corvane {

class MeetingToastPanelHost;
class MeetingToastQueue;
struct AppServices;

class AppMeetingToasts
{
public:
    AppMeetingToasts(std::shared_ptr<AppServices> services, std::unique_ptr<MeetingToastPanelHost> host);
    ~AppMeetingToasts();
    AppMeetingToasts(const AppMeetingToasts &) = delete;
    AppMeetingToasts &operator=(const AppMeetingToasts &) = delete;

    MeetingToastQueue &queue() { return *m_queue; }

    // Whether toast windows can be seen on this Qt platform: not on the
    // offscreen or minimal ones of a session without a display.
    static bool canShowPanels(const QString &platformName);

private:
    std::shared_ptr<AppServices> m_services;
    std::unique_ptr<MeetingToastPanelHost> m_host;
    // Goes before the host it shows its panels in.
    std::unique_ptr<MeetingToastQueue> m_queue;
};

} // namespace Corvane
