// The call-window monitor: between the capture's begin and end it reports
// each meeting application whose call window went away, by name, so that
// another application's window never ends a capture.
#include "Recording/Meetings/CallWindowActivityMonitor.h"
#include "Recording/Meetings/FakeMeetingWindowTitleReader.h"
#include "Recording/Meetings/MeetingProcessDetector.h"
#include "Recording/Meetings/RealMeetingWindowTitleReader.h"

#include "support/LogCapture.h"
#include "support/RunTask.h"
#include "support/TestWindow.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;
namespace Detector = Corvane::MeetingProcessDetector;

namespace {

std::optional<MicActivityEvent> nextEvent(CallWindowActivityMonitor &monitor, std::chrono::milliseconds wait = 3s)
{
    std::optional<MicActivityEvent> event;
    waitUntil([&] { return (event = monitor.events().tryReceive()).has_value(); }, wait);
    return event;
}

} // namespace

TEST(CallWindowActivityMonitor, WatchesEveryMeetingApplicationButTheBrowserMeetingByDefault)
{
    CallWindowActivityMonitor monitor(std::make_shared<FakeMeetingWindowTitleReader>());
    QStringList expected = {Detector::zoomBundleID, Detector::teamsBundleID, Detector::webexBundleID,
                            Detector::discordBundleID, Detector::slackBundleID};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(monitor.watchedBundleIDs(), expected);
}

TEST(CallWindowActivityMonitor, ReportsEachApplicationWhoseCallWindowWentAway)
{
    auto reader = std::make_shared<FakeMeetingWindowTitleReader>();
    CallWindowActivityMonitor monitor(reader, 20ms);
    LogCapture logs;

    runTask(monitor.captureDidBegin());
    EXPECT_FALSE(monitor.isPolling()); // not started
    runTask(monitor.start());
    reader->setTitles({QStringLiteral("Zoom Workplace"), QStringLiteral("Zoom Meeting")}, Detector::zoomBundleID);
    reader->setTitles({QStringLiteral("Huddle with Ana - Slack")}, Detector::slackBundleID);
    runTask(monitor.captureDidBegin());
    ASSERT_TRUE(waitUntil([&] { return monitor.activeBundleIDs().size() == 2; }));
    EXPECT_FALSE(monitor.events().tryReceive());

    // Both call windows close before one poll: one report each, sorted.
    reader->setTitles({QStringLiteral("Zoom Workplace")}, Detector::zoomBundleID);
    reader->setTitles({}, Detector::slackBundleID);
    const std::optional<MicActivityEvent> first = nextEvent(monitor);
    const std::optional<MicActivityEvent> second = nextEvent(monitor);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->kind, MicActivityEvent::Kind::becameInactive);
    EXPECT_EQ(first->bundleID, Detector::slackBundleID);
    EXPECT_EQ(second->bundleID, Detector::zoomBundleID);
    EXPECT_TRUE(logs.contains(
        QStringLiteral("Call window disappeared for [%1, %2]").arg(Detector::slackBundleID, Detector::zoomBundleID)));

    // After the capture ends nothing is polled; the next capture starts from
    // nothing, so a call window open before it is reported only once lost.
    runTask(monitor.captureDidEnd());
    const int reads = reader->readCount(Detector::zoomBundleID);
    spinFor(80ms);
    EXPECT_EQ(reader->readCount(Detector::zoomBundleID), reads);
    runTask(monitor.captureDidBegin());
    runTask(monitor.captureDidBegin()); // already polling: no second loop
    spinFor(80ms);
    EXPECT_FALSE(monitor.events().tryReceive());
    runTask(monitor.stop());
    EXPECT_FALSE(monitor.isPolling());
    EXPECT_TRUE(monitor.activeBundleIDs().isEmpty());
}

TEST(CallWindowActivityMonitor, ReadsOnlyApplicationsWithAPlatform)
{
    auto reader = std::make_shared<FakeMeetingWindowTitleReader>();
    CallWindowActivityMonitor monitor(reader, 20ms,
                                      QStringList{QStringLiteral("org.gnome.Calendar"), Detector::zoomBundleID});
    EXPECT_FALSE(runTask(monitor.pollOnce()));
    EXPECT_EQ(reader->readCount(QStringLiteral("org.gnome.Calendar")), 0);
    EXPECT_EQ(reader->readCount(Detector::zoomBundleID), 1);
}

TEST(CallWindowActivityMonitor, SeesARealCallWindowGoAwayAndIgnoresOtherApplications)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "no test display";
    TestWindow zoom(QStringLiteral("zoom"), QStringLiteral("zoom"), QStringLiteral("Zoom Meeting"));
    TestWindow editor(QStringLiteral("gedit"), QStringLiteral("Gedit"), QStringLiteral("Huddle notes"));
    ASSERT_TRUE(zoom.isRunning() && editor.isRunning());
    auto reader = std::make_shared<RealMeetingWindowTitleReader>(false);
    EXPECT_EQ(reader->unavailableReason(), std::nullopt);
    ASSERT_TRUE(
        waitUntil([&] { return reader->titlesNow(Detector::zoomBundleID).contains(QStringLiteral("Zoom Meeting")); }));

    CallWindowActivityMonitor monitor(reader, 30ms);
    runTask(monitor.start());
    runTask(monitor.captureDidBegin());
    ASSERT_TRUE(waitUntil([&] { return monitor.activeBundleIDs().contains(Detector::zoomBundleID); }));

    // Another application's window closing is nobody's call ending.
    editor.close();
    spinFor(150ms);
    EXPECT_FALSE(monitor.events().tryReceive());

    zoom.setTitle(QStringLiteral("Zoom Workplace"));
    const std::optional<MicActivityEvent> event = nextEvent(monitor);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->kind, MicActivityEvent::Kind::becameInactive);
    EXPECT_EQ(event->bundleID, Detector::zoomBundleID);
}
