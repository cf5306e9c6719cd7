// The process hook: a meeting application (or a browser showing a Meet call)
// is reported once per launch when its window shows a call, and its quitting
// is reported; applications already running at start are polled too.
#include "Recording/Meetings/FakeMeetingWindowTitleReader.h"
#include "Recording/Meetings/FakeProcessMeetingHook.h"
#include "Recording/Meetings/MeetingProcessDetector.h"
#include "Recording/Meetings/RealMeetingWindowTitleReader.h"
#include "Recording/Meetings/RealProcessMeetingHook.h"

#include "Platform/Worker.h"
#include "support/LogCapture.h"
#include "support/RunTask.h"
#include "support/TestWindow.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <future>
#include <mutex>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;
namespace Detector = Corvane::MeetingProcessDetector;

namespace {

// A hook over scripted titles and a scripted set of running applications.
struct Rig
{
    explicit Rig(QSet<QString> initiallyRunning = {})
        : running(std::move(initiallyRunning))
        , watcher(
              [this] {
                  // The timer's scans run on a worker.
                  const std::lock_guard lock(mutex);
                  return running;
              },
              10ms)
        , hook([this]() -> QCoro::Task<bool> { co_return readable; }, reader, &watcher, 150ms, 20ms)
    {
    }

    // A scan still under way on a worker reads this rig: it ends first.
    ~Rig()
    {
        watcher.stop();
        workerPool()->waitForDone();
    }

    void launch(const QString &id)
    {
        {
            const std::lock_guard lock(mutex);
            running.insert(id);
        }
        watcher.rescan();
    }
    void quit(const QString &id)
    {
        {
            const std::lock_guard lock(mutex);
            running.remove(id);
        }
        watcher.rescan();
    }
    std::optional<MeetingHookEvent> next(std::chrono::milliseconds wait = 2s)
    {
        std::optional<MeetingHookEvent> event;
        waitUntil([&] { return (event = hook.events().tryReceive()).has_value(); }, wait);
        return event;
    }

    std::mutex mutex;
    QSet<QString> running;
    bool readable = true;
    std::shared_ptr<FakeMeetingWindowTitleReader> reader = std::make_shared<FakeMeetingWindowTitleReader>();
    MeetingApplicationWatcher watcher;
    RealProcessMeetingHook hook;
};

QString bundleOf(const std::optional<MeetingHookEvent> &event)
{
    if (!event)
        return QStringLiteral("<none>");
    if (const auto *d = std::get_if<MeetingDetected>(&*event))
        return QStringLiteral("detected ") + d->bundleID + QLatin1Char(' ') + d->platform;
    if (const auto *t = std::get_if<MeetingProcessTerminated>(&*event))
        return QStringLiteral("terminated ") + t->bundleID;
    return QStringLiteral("upcoming");
}

} // namespace

TEST(RealProcessMeetingHook, ReportsACallOncePerLaunchAndTheQuit)
{
    Rig rig;
    runTask(rig.hook.start());
    rig.reader->setTitles({QStringLiteral("Zoom Workplace"), QStringLiteral("Zoom Meeting")}, Detector::zoomBundleID);
    rig.launch(Detector::zoomBundleID);
    EXPECT_EQ(bundleOf(rig.next()), QStringLiteral("detected us.zoom.Zoom zoom"));
    // Still in the call, launched "again" (a second notice): not reported twice.
    runTask(rig.hook.handleLaunch(Detector::zoomBundleID));
    spinFor(80ms);
    EXPECT_FALSE(rig.hook.events().tryReceive());

    rig.quit(Detector::zoomBundleID);
    EXPECT_EQ(bundleOf(rig.next()), QStringLiteral("terminated us.zoom.Zoom"));
    rig.launch(Detector::zoomBundleID);
    EXPECT_EQ(bundleOf(rig.next()), QStringLiteral("detected us.zoom.Zoom zoom"));
}

TEST(RealProcessMeetingHook, GivesUpAtTheDeadlineAndTriesAgainOnTheNextLaunch)
{
    Rig rig;
    LogCapture logs;
    runTask(rig.hook.start());
    rig.reader->setTitles({QStringLiteral("Slack | general")}, Detector::slackBundleID);
    rig.launch(Detector::slackBundleID);
    ASSERT_TRUE(waitUntil(
        [&] { return logs.contains(QStringLiteral("deadline elapsed without meeting-indicating window title")); }));
    EXPECT_TRUE(rig.hook.polledBundleIDs().isEmpty());
    // A quit is reported even without a call.
    rig.quit(Detector::slackBundleID);
    EXPECT_EQ(bundleOf(rig.next()), QStringLiteral("terminated com.slack.Slack"));
    rig.reader->setTitles({QStringLiteral("Huddle with Ana - Slack")}, Detector::slackBundleID);
    rig.launch(Detector::slackBundleID);
    EXPECT_EQ(bundleOf(rig.next()), QStringLiteral("detected com.slack.Slack slack"));
}

TEST(RealProcessMeetingHook, PollsApplicationsThatRunAlreadyWhenItStarts)
{
    Rig rig({Detector::teamsBundleID, QStringLiteral("firefox")});
    rig.reader->setTitles({QStringLiteral("Meeting in General | Microsoft Teams")}, Detector::teamsBundleID);
    runTask(rig.hook.start());
    EXPECT_EQ(bundleOf(rig.next()), QStringLiteral("detected teams-for-linux teams"));
    EXPECT_EQ(rig.hook.polledBundleIDs(), QList<QString>{QStringLiteral("firefox")});
}

TEST(RealProcessMeetingHook, ReportsOneBrowserMeetUntilABrowserQuits)
{
    Rig rig({QStringLiteral("google-chrome"), QStringLiteral("firefox")});
    rig.reader->setTitles({QStringLiteral("Meet - abc-defg-hij - Google Chrome")}, QStringLiteral("google-chrome"));
    rig.reader->setTitles({QStringLiteral("Meet - xyz-abcd-efg - Mozilla Firefox")}, QStringLiteral("firefox"));
    runTask(rig.hook.start());
    EXPECT_EQ(bundleOf(rig.next()), QStringLiteral("detected com.google.Meet.web meet"));
    spinFor(100ms);
    EXPECT_FALSE(rig.hook.events().tryReceive());
    EXPECT_TRUE(rig.hook.polledBundleIDs().isEmpty()); // the other browser's poll ended without a report

    // Firefox quitting clears the browser call, whichever browser showed it;
    // a browser launched afterwards may report the next call.
    rig.quit(QStringLiteral("firefox"));
    spinFor(50ms);
    EXPECT_FALSE(rig.hook.events().tryReceive()); // browsers never report a quit
    rig.launch(QStringLiteral("chromium"));
    rig.reader->setTitles({QStringLiteral("Meet - abc-defg-hij - Chromium")}, QStringLiteral("chromium"));
    EXPECT_EQ(bundleOf(rig.next()), QStringLiteral("detected com.google.Meet.web meet"));
}

TEST(RealProcessMeetingHook, PollsNothingWhileTitlesCannotBeRead)
{
    Rig rig;
    LogCapture logs(LogCapture::Reveal::everything);
    rig.readable = false;
    runTask(rig.hook.start());
    rig.reader->setTitles({QStringLiteral("Zoom Meeting")}, Detector::zoomBundleID);
    rig.launch(Detector::zoomBundleID);
    ASSERT_TRUE(waitUntil([&] { return logs.contains(QStringLiteral("Skipping process launch us.zoom.Zoom")); }));
    EXPECT_TRUE(rig.hook.polledBundleIDs().isEmpty());
    rig.readable = true; // granted later: nothing until the next launch
    spinFor(80ms);
    EXPECT_FALSE(rig.hook.events().tryReceive());
    rig.quit(Detector::zoomBundleID);
    EXPECT_EQ(bundleOf(rig.next()), QStringLiteral("terminated us.zoom.Zoom"));
    rig.launch(Detector::zoomBundleID);
    EXPECT_EQ(bundleOf(rig.next()), QStringLiteral("detected us.zoom.Zoom zoom"));
}

TEST(RealProcessMeetingHook, StopForgetsReportsAndKeepsTheStream)
{
    Rig rig({Detector::zoomBundleID});
    rig.reader->setTitles({QStringLiteral("Zoom Meeting")}, Detector::zoomBundleID);
    runTask(rig.hook.start());
    runTask(rig.hook.start()); // no-op
    EXPECT_EQ(bundleOf(rig.next()), QStringLiteral("detected us.zoom.Zoom zoom"));
    runTask(rig.hook.stop());
    EXPECT_TRUE(rig.hook.emittedBundleIDs().isEmpty());
    rig.quit(Detector::zoomBundleID); // not watching: no notice
    rig.launch(Detector::zoomBundleID);
    spinFor(60ms);
    EXPECT_FALSE(rig.hook.events().tryReceive());
    runTask(rig.hook.start());
    EXPECT_EQ(bundleOf(rig.next()), QStringLiteral("detected us.zoom.Zoom zoom"));
}

TEST(RealProcessMeetingHook, SeesARealMeetingApplicationStartAndQuit)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "no test display";
    auto reader = std::make_shared<RealMeetingWindowTitleReader>(true);
    MeetingApplicationWatcher watcher(MeetingApplicationWatcher::liveScan(), 50ms);
    RealProcessMeetingHook hook([reader]() -> QCoro::Task<bool> { co_return !reader->unavailableReason(); }, reader,
                                &watcher, 5s, 50ms);
    runTask(hook.start());
    auto zoom = std::make_unique<TestWindow>(QStringLiteral("zoom"), QStringLiteral("zoom"),
                                             QStringLiteral("Zoom Workplace"));
    ASSERT_TRUE(zoom->isRunning());
    spinFor(200ms);
    EXPECT_FALSE(hook.events().tryReceive());
    zoom->setTitle(QStringLiteral("Zoom Meeting"));
    std::optional<MeetingHookEvent> event;
    ASSERT_TRUE(waitUntil([&] { return (event = hook.events().tryReceive()).has_value(); }));
    EXPECT_EQ(bundleOf(event), QStringLiteral("detected us.zoom.Zoom zoom"));
    zoom.reset();
    ASSERT_TRUE(waitUntil([&] { return (event = hook.events().tryReceive()).has_value(); }));
    EXPECT_EQ(bundleOf(event), QStringLiteral("terminated us.zoom.Zoom"));
}

// A scan reads every process's files: it runs away from the GUI thread
// (the starting point's too), and what it finds still arrives there as
// notices.
TEST(MeetingApplicationWatcher, ItsScansRunOnAWorkerAndItsNoticesArriveHere)
{
    std::mutex mutex;
    QSet<QString> running;
    std::atomic<bool> scannedHere{false};
    std::atomic<int> timerScans{0};
    QThread *const gui = QThread::currentThread();
    MeetingApplicationWatcher watcher(
        [&] {
            if (QThread::currentThread() == gui)
                scannedHere = true;
            else
                ++timerScans;
            const std::lock_guard lock(mutex);
            return running;
        },
        10ms);
    QStringList launched;
    QObject::connect(&watcher, &MeetingApplicationWatcher::launched, [&](const QString &id) {
        EXPECT_EQ(QThread::currentThread(), gui);
        launched.append(id);
    });
    EXPECT_TRUE(runTask(watcher.start()).isEmpty());
    {
        const std::lock_guard lock(mutex);
        running.insert(QStringLiteral("us.zoom.xos"));
    }
    ASSERT_TRUE(waitUntil([&] { return !launched.isEmpty(); }, 5s));
    EXPECT_EQ(launched, QStringList{QStringLiteral("us.zoom.xos")});
    EXPECT_GT(timerScans.load(), 0);
    EXPECT_FALSE(scannedHere.load());
    watcher.stop();
    workerPool()->waitForDone(); // a scan under way reads this test's state
}

// A timer's scan that read the running set before a rescan() answers after
// it: its older answer is dropped, so nothing reports a quit (and a second
// launch) of an application that kept running.
TEST(MeetingApplicationWatcher, AScanOlderThanARescanIsDropped)
{
    std::mutex mutex;
    QSet<QString> running;
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::atomic<int> workerScans{0};
    QThread *const gui = QThread::currentThread();
    MeetingApplicationWatcher watcher(
        [&] {
            QSet<QString> seen;
            {
                const std::lock_guard lock(mutex);
                seen = running;
            }
            // The first timer's scan (the second on a worker, after the
            // starting point's) is held after reading the set.
            if (QThread::currentThread() != gui && workerScans.fetch_add(1) == 1)
                released.wait();
            return seen;
        },
        10ms);
    QStringList notices;
    QObject::connect(&watcher, &MeetingApplicationWatcher::launched,
                     [&](const QString &id) { notices.append(QStringLiteral("launched ") + id); });
    QObject::connect(&watcher, &MeetingApplicationWatcher::terminated,
                     [&](const QString &id) { notices.append(QStringLiteral("terminated ") + id); });
    EXPECT_TRUE(runTask(watcher.start()).isEmpty());
    ASSERT_TRUE(waitUntil([&] { return workerScans.load() >= 2; }));
    {
        const std::lock_guard lock(mutex);
        running.insert(QStringLiteral("us.zoom.xos"));
    }
    watcher.rescan();
    EXPECT_EQ(notices, QStringList{QStringLiteral("launched us.zoom.xos")});
    release.set_value();
    // A later scan starts only once the one after the held one answered,
    // and that one only once the held one had.
    ASSERT_TRUE(waitUntil([&] { return workerScans.load() >= 4; }));
    EXPECT_EQ(notices, QStringList{QStringLiteral("launched us.zoom.xos")});
    watcher.stop();
    workerPool()->waitForDone();
}

TEST(FakeProcessMeetingHook, EmitsQueuedEventsOnStartAndDropsARepeatedDetection)
{
    FakeProcessMeetingHook fake;
    const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1000, Qt::UTC);
    fake.enqueue(MeetingDetected{Detector::zoomBundleID, QStringLiteral("zoom"), t0});
    fake.enqueue(MeetingDetected{Detector::zoomBundleID, QStringLiteral("zoom"), t0.addSecs(1)});
    fake.enqueue(MeetingProcessTerminated{Detector::zoomBundleID, t0.addSecs(2)});
    runTask(fake.start());
    EXPECT_EQ(fake.events().tryReceive(),
              MeetingHookEvent(MeetingDetected{Detector::zoomBundleID, QStringLiteral("zoom"), t0}));
    EXPECT_EQ(fake.events().tryReceive(),
              MeetingHookEvent(MeetingProcessTerminated{Detector::zoomBundleID, t0.addSecs(2)}));
    EXPECT_FALSE(fake.events().tryReceive());
    // A termination does not clear the entry; stop() does.
    fake.enqueue(MeetingDetected{Detector::zoomBundleID, QStringLiteral("zoom"), t0.addSecs(3)});
    EXPECT_FALSE(fake.events().tryReceive());
    runTask(fake.stop());
    runTask(fake.start());
    fake.enqueue(MeetingDetected{Detector::zoomBundleID, QStringLiteral("zoom"), t0.addSecs(4)});
    EXPECT_TRUE(fake.events().tryReceive());
}

// Nobody watching, nothing is read: no scan before the start or after the
// stop, and one a stop overtook is dropped.
TEST(MeetingApplicationWatcher, ScansNothingWhileNobodyWatches)
{
    std::atomic<int> scans{0};
    MeetingApplicationWatcher watcher(
        [&] {
            ++scans;
            return QSet<QString>{QStringLiteral("us.zoom.xos")};
        },
        10ms);
    QStringList notices;
    QObject::connect(&watcher, &MeetingApplicationWatcher::launched, [&](const QString &id) { notices << id; });
    QObject::connect(&watcher, &MeetingApplicationWatcher::terminated, [&](const QString &id) { notices << id; });
    spinFor(100ms);
    EXPECT_EQ(scans.load(), 0) << "scanned before anybody watched";

    EXPECT_EQ(runTask(watcher.start()), QSet<QString>{QStringLiteral("us.zoom.xos")});
    ASSERT_TRUE(waitUntil([&] { return scans.load() > 2; }, 5s)) << "the watcher compares every interval";
    watcher.stop();
    workerPool()->waitForDone();
    const int stoppedAt = scans.load();
    spinFor(100ms);
    EXPECT_EQ(scans.load(), stoppedAt) << "scanned after the stop";
    EXPECT_FALSE(watcher.isWatching());

    // A start that a stop overtakes leaves the watcher stopped.
    auto starting = watcher.start();
    watcher.stop();
    EXPECT_TRUE(runTask(std::move(starting)).isEmpty());
    workerPool()->waitForDone();
    spinFor(100ms);
    EXPECT_FALSE(watcher.isWatching());
    EXPECT_EQ(scans.load(), stoppedAt + 1);
    EXPECT_TRUE(notices.isEmpty()) << notices.join(u' ').toStdString();
}
