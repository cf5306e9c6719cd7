// The meeting prompts: one at a time in queue order; every way a toast
// leaves shows the next; late buttons and countdowns do nothing; the ending
// notice's lead-in and its too-close skip; the capture started with the
// toast's source, title (or platform name) and end.
#include "Corvane/Shell/MeetingToastPanelHost.h"
#include "Corvane/Shell/MeetingToastQueue.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace std::chrono_literals;
using Action = MeetingToastViewModel::Action;

namespace {

class RecordingLauncher : public MeetingCaptureLauncher
{
public:
    QCoro::Task<void> launchCapture(MeetingCaptureRequest request) override
    {
        requests.push_back(std::move(request));
        if (fail)
            throw std::runtime_error("no microphone");
        co_return;
    }
    std::vector<MeetingCaptureRequest> requests;
    bool fail = false;
};

class RecordingHost : public MeetingToastPanelHost
{
public:
    void show(MeetingToastViewModel &toast, QSize size) override
    {
        shown.push_back(size);
        current = &toast;
    }
    void hide() override { current = nullptr; }
    std::vector<QSize> shown;
    MeetingToastViewModel *current = nullptr;
};

struct ToastQueueHarness
{
    explicit ToastQueueHarness(std::chrono::milliseconds timeout = 1h, std::chrono::milliseconds leadIn = 60s)
        : queue({launcher,
                 [this](qint64 seconds) -> QCoro::Task<void> {
                     extendedBy.push_back(seconds);
                     co_return;
                 },
                 [this]() -> QCoro::Task<void> {
                     ++stops;
                     co_return;
                 },
                 host, timeout, leadIn, [this] { return now; }})
    {
    }

    // A press as the view makes it: handled on a later turn of the event loop.
    void press(Action action)
    {
        ASSERT_TRUE(host.current);
        switch (action) {
        case Action::Start:
            host.current->start();
            break;
        case Action::Extend:
            host.current->extend();
            break;
        case Action::Stop:
            host.current->stop();
            break;
        case Action::Dismiss:
            host.current->dismiss();
            break;
        }
        QCoreApplication::processEvents();
    }

    PersistentIdentifier meeting(qint64 row) { return {QStringLiteral("s"), QStringLiteral("Meeting"), row}; }

    QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);
    RecordingLauncher launcher;
    RecordingHost host;
    std::vector<qint64> extendedBy;
    int stops = 0;
    MeetingToastQueue queue;
};

} // namespace

TEST(MeetingToastQueue, OneAtATimeAndEveryExitShowsTheNext)
{
    ToastQueueHarness h;
    h.queue.presentStartToast(QStringLiteral("zoom-app"), std::nullopt, QStringLiteral("zoom"), std::nullopt, false);
    h.queue.presentStartToast(QStringLiteral("zoom-app"), QStringLiteral("Standup"), QStringLiteral("zoom"),
                              std::nullopt, false);
    h.queue.scheduleEndToast(h.meeting(1), QStringLiteral("Review"), h.now.addSecs(30));
    EXPECT_EQ(h.queue.activeIdentifier(), QStringLiteral("start:zoom-app"));
    EXPECT_EQ(h.queue.queuedCount(), 2u) << "the same source offered twice is shown twice";
    EXPECT_TRUE(h.queue.hasPendingStartToast(QStringLiteral("zoom-app")));

    h.press(Action::Dismiss);
    EXPECT_EQ(h.queue.activeIdentifier(), QStringLiteral("start:zoom-app"));
    EXPECT_EQ(h.host.current->subtitle(), QStringLiteral("Standup"));
    h.press(Action::Start);
    ASSERT_EQ(h.launcher.requests.size(), 1u);
    EXPECT_EQ(h.launcher.requests[0].title, QStringLiteral("Standup"));
    EXPECT_TRUE(h.queue.activeIdentifier().startsWith(QStringLiteral("end:")));
    EXPECT_EQ(h.host.shown, (std::vector<QSize>{{400, 96}, {400, 96}, {460, 96}}));

    // Start does nothing on an ending notice; extend does.
    h.press(Action::Start);
    EXPECT_EQ(h.launcher.requests.size(), 1u);
    h.press(Action::Extend);
    QCoreApplication::processEvents();
    EXPECT_EQ(h.extendedBy, std::vector<qint64>{300});
    EXPECT_TRUE(h.queue.activeIdentifier().isEmpty());
    EXPECT_FALSE(h.host.current);
}

TEST(MeetingToastQueue, ALatePressDoesNothing)
{
    ToastQueueHarness h;
    h.queue.presentStartToast(QStringLiteral("a"), std::nullopt, QStringLiteral("meet"), std::nullopt, false);
    MeetingToastViewModel *first = h.host.current;
    h.queue.presentStartToast(QStringLiteral("b"), std::nullopt, QStringLiteral("meet"), std::nullopt, false);
    first->start();
    first->start();
    QCoreApplication::processEvents();
    EXPECT_EQ(h.launcher.requests.size(), 1u) << "a press on a toast that has gone does nothing";
    EXPECT_EQ(h.queue.activeIdentifier(), QStringLiteral("start:b"));
}

TEST(MeetingToastQueue, CountdownLapsesOrStartsTheCapture)
{
    struct Row
    {
        const char *name;
        bool autoRecord;
        std::size_t captures;
    };
    for (const Row &row : {Row{"offer lapses", false, 0}, Row{"records by itself", true, 1}}) {
        SCOPED_TRACE(row.name);
        ToastQueueHarness h(50ms);
        const QDateTime end = h.now.addSecs(1800);
        h.queue.presentStartToast(QStringLiteral("cal:1"), std::nullopt, QStringLiteral("my platform"), end,
                                  row.autoRecord);
        QTRY_VERIFY_WITH_TIMEOUT(h.queue.activeIdentifier().isEmpty(), 2000);
        QCoreApplication::processEvents();
        ASSERT_EQ(h.launcher.requests.size(), row.captures);
        if (row.captures) {
            EXPECT_EQ(h.launcher.requests[0].title, QStringLiteral("My Platform")) << "no title: the platform's name";
            EXPECT_EQ(h.launcher.requests[0].sourceID, QStringLiteral("cal:1"));
            EXPECT_EQ(h.launcher.requests[0].endAt, end);
        }
    }
}

TEST(MeetingToastQueue, EndingNoticeLeadInAndSkip)
{
    struct Row
    {
        const char *name;
        qint64 stopInMs;
        bool shownAtOnce;
        bool delayed;
    };
    const std::vector<Row> cases{
        {"lead-in passed", 30'000, true, false},     {"lead-in one second away", 61'000, true, false},
        {"lead-in 1.5 s away", 61'500, false, true}, {"stop exactly 5 s away", 5'000, false, false},
        {"stop past", -1'000, false, false},
    };
    for (const Row &row : cases) {
        SCOPED_TRACE(row.name);
        ToastQueueHarness h;
        h.queue.scheduleEndToast(h.meeting(1), QStringLiteral("Review"), h.now.addMSecs(row.stopInMs));
        EXPECT_EQ(!h.queue.activeIdentifier().isEmpty(), row.shownAtOnce);
        EXPECT_EQ(h.queue.hasPendingEndPresentation(h.meeting(1)), row.delayed);
    }
}

TEST(MeetingToastQueue, RescheduledAndCancelledEndingNotices)
{
    ToastQueueHarness h(1h, 100ms);
    // Delayed by 1.2 s, then replaced by one delayed 1.3 s: only that one shows.
    h.queue.scheduleEndToast(h.meeting(1), QStringLiteral("First"), h.now.addMSecs(1'300));
    h.queue.scheduleEndToast(h.meeting(1), QStringLiteral("Second"), h.now.addMSecs(1'400));
    QTRY_VERIFY_WITH_TIMEOUT(h.host.current, 3000);
    EXPECT_EQ(h.host.current->title(), QStringLiteral("Second"));
    QTest::qWait(300);
    EXPECT_EQ(h.host.shown.size(), 1u);

    // Cancelling the meeting on screen shows the next; a start toast is left alone.
    h.queue.presentStartToast(QStringLiteral("x"), std::nullopt, QStringLiteral("teams"), std::nullopt, false);
    h.queue.cancelEndToast(h.meeting(1));
    EXPECT_EQ(h.queue.activeIdentifier(), QStringLiteral("start:x"));
    h.queue.cancelEndToast(h.meeting(1));
    EXPECT_EQ(h.queue.activeIdentifier(), QStringLiteral("start:x"));

    h.queue.scheduleEndToast(h.meeting(2), QStringLiteral("Later"), h.now.addSecs(600));
    h.queue.dismissAll();
    EXPECT_FALSE(h.queue.hasPendingEndPresentation(h.meeting(2)));
    EXPECT_TRUE(h.queue.activeIdentifier().isEmpty());
}

TEST(MeetingToastQueue, AFailedCaptureStartIsOnlyLogged)
{
    ToastQueueHarness h;
    h.launcher.fail = true;
    h.queue.presentStartToast(QStringLiteral("a"), QStringLiteral("T"), QStringLiteral("zoom"), std::nullopt, false);
    h.queue.presentStartToast(QStringLiteral("b"), QStringLiteral("U"), QStringLiteral("zoom"), std::nullopt, false);
    h.press(Action::Start);
    EXPECT_EQ(h.launcher.requests.size(), 1u);
    EXPECT_EQ(h.queue.activeIdentifier(), QStringLiteral("start:b"));
}

TEST(MeetingToastQueue, PlatformNames)
{
    const std::vector<std::pair<QString, QString>> cases{
        {"zoom", "Zoom"},
        {"ZOOM", "Zoom"},
        {"Teams", "Teams"},
        {"MEET", "Google Meet"},
        {"slack", "Slack"},
        {"unknown", "Unknown"},
        {"", ""},
        {" zoom", " Zoom"},
        {"microsoft teams", "Microsoft Teams"},
    };
    for (const auto &[key, name] : cases)
        EXPECT_EQ(meetingPlatformDisplayName(key), name) << key.toStdString();
}
