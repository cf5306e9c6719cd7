// The running application's meeting toasts over a built container: while
// they live they are the presenter of the container's meeting notifications
// coordinator, so a detected meeting is offered in a toast panel (not a
// desktop notification); once they go, the coordinator is back to
// notifications and holds nothing of theirs.
#include "Corvane/App/AppServices.h"
#include "Corvane/App/Windows/AppMeetingToasts.h"
#include "Corvane/Meetings/MeetingNotificationsCoordinator.h"
#include "Corvane/Shell/MeetingToastPanelHost.h"
#include "Corvane/Shell/MeetingToastQueue.h"
#include "Platform/Notifications/FakeNotificationCenter.h"

#include "support/RunTask.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

class RecordingPanelHost final : public MeetingToastPanelHost
{
public:
    explicit RecordingPanelHost(QList<QSize> &shown)
        : m_shown(shown)
    {
    }
    void show(MeetingToastViewModel &, QSize size) override { m_shown.append(size); }
    void hide() override {}

private:
    QList<QSize> &m_shown;
};

MeetingDetected detected(const QString &bundleID)
{
    return {bundleID, QStringLiteral("zoom"), QDateTime::currentDateTimeUtc()};
}

} // namespace

TEST(AppMeetingToasts, TheContainersCoordinatorOffersThroughThemWhileTheyLive)
{
    const auto services = AppServices::demo();
    MeetingNotificationsCoordinator &coordinator = *services->lifecycle.meetingNotificationsCoordinator;
    auto *center = dynamic_cast<FakeNotificationCenter *>(services->lifecycle.notificationCenter.get());
    ASSERT_TRUE(center);
    EXPECT_EQ(coordinator.toastPresenter(), nullptr);

    QList<QSize> shown;
    {
        AppMeetingToasts toasts(services, std::make_unique<RecordingPanelHost>(shown));
        EXPECT_EQ(coordinator.toastPresenter(), &toasts.queue());
        runTask(coordinator.handleHookEvent(detected(QStringLiteral("us.zoom.Zoom"))));
        EXPECT_EQ(toasts.queue().activeIdentifier(), QStringLiteral("start:us.zoom.Zoom"));
        EXPECT_EQ(shown, QList<QSize>{MeetingToastQueue::startPanelSize});
        EXPECT_TRUE(center->posted().isEmpty());
    }

    EXPECT_EQ(coordinator.toastPresenter(), nullptr);
    runTask(coordinator.handleHookEvent(detected(QStringLiteral("teams-for-linux"))));
    EXPECT_EQ(center->posted().size(), 1);
    EXPECT_EQ(shown.size(), 1);
}

// Sessions without a display (Qt's offscreen and minimal platforms) get no
// toast windows, and offers go out as notifications there.
TEST(AppMeetingToasts, OnlyPlatformsThatShowWindowsGetPanels)
{
    const std::vector<std::pair<QString, bool>> cases{
        {QStringLiteral("xcb"), true},
        {QStringLiteral("wayland"), true},
        {QStringLiteral("offscreen"), false},
        {QStringLiteral("minimal"), false},
    };
    for (const auto &[platform, expected] : cases)
        EXPECT_EQ(AppMeetingToasts::canShowPanels(platform), expected) << platform.toStdString();
}
