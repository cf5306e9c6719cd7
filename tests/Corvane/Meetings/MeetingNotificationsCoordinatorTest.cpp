/*
 * Checks how the coordinator turns detector reports, notification answers and lifecycle steps into
 * captures, offers and stored rules. Many tests call its handlers directly and await them, so
 * results can be read as soon as runTask returns. Those that call start() send events through the
 * scripted detectors or a desktop notification server, and have to wait for the loops to catch up.
 * Each test builds its own harness, so captures, rules and logs do not carry over from one test to
 * the next.
 */
#include "CoordinatorHarness.h"
#include "Corvane/Meetings/MeetingNotificationIdentifier.h"
#include "Corvane/Meetings/NoopMeetingCaptureLauncher.h"
#include "Platform/Notifications/DBusNotificationCenter.h"
#include "Platform/Notifications/FakeNotificationCenter.h"
#include "Recording/Meetings/MeetingLifecycleError.h"
#include "support/LogCapture.h"
#include "support/NotificationTestServer.h"
#include "support/PulseFixture.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace Id = MeetingNotificationIdentifier;

namespace {

// The two IDs the harness's lookups know: one yields the platform "zoom", the other the installed
// name "Teams for Linux".
const QString zoom = QStringLiteral("us.zoom.Zoom");
const QString teams = QStringLiteral("teams-for-linux");

// Two calls with default arguments describe the same meeting, because the source ID is fixed, but
// each computes its times anew. A test that compares times has to keep the event it sent. The
// meeting starts in two minutes and lasts thirty.
MeetingUpcoming upcoming(const QString &sourceID = QStringLiteral("event-1@2026-12-14T10:00"),
                         const QString &title = QStringLiteral("Weekly sync"))
{
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(120);
    return {sourceID, title, QStringLiteral("meet"), start, start.addSecs(1800), QStringLiteral("work")};
}

// A process report has no title and no end time. The platform is "zoom" for every bundle ID, so
// tests tell applications apart by the ID alone.
MeetingDetected detected(const QString &bundleID)
{
    return {bundleID, QStringLiteral("zoom"), QDateTime::currentDateTimeUtc()};
}

} // namespace

// The decision for a detected meeting, by the rule the store holds for its
// calendar or application.
TEST(MeetingNotificationsCoordinator, RulesDecideBetweenStartingAtOnceAndOffering)
{
    struct Case
    {
        const char *name;
        bool calendar;
        std::optional<std::pair<bool, bool>> rule; // enabled, always
        bool startsAtOnce;
        bool autoRecordOnTimeout;
    };
    // A disabled rule counts as no rule, even with "always" set. An enabled rule without "always"
    // still offers, but records when the offer times out; only both flags together skip the offer.
    // The timeout flag isn't checked where the capture starts at once, since there is no toast to
    // carry it.
    const std::vector<Case> cases{
        {"calendar, no rule", true, std::nullopt, false, false},
        {"calendar, disabled always rule", true, std::pair{false, true}, false, false},
        {"calendar, enabled rule", true, std::pair{true, false}, false, true},
        {"calendar, always rule", true, std::pair{true, true}, true, false},
        {"app, no rule", false, std::nullopt, false, false},
        {"app, enabled rule", false, std::pair{true, false}, false, true},
        {"app, always rule", false, std::pair{true, true}, true, false},
    };
    for (const auto &c : cases) {
        CoordinatorHarness h;
        const auto event = upcoming();
        if (c.rule) {
            // The rule names either a calendar or an application, to match the kind of event sent
            // below.
            h.addRule(c.calendar ? std::optional(event.calendarID) : std::nullopt,
                      c.calendar ? std::nullopt : std::optional(teams), c.rule->first, c.rule->second);
        }
        runTask(
            h.coordinator->handleHookEvent(c.calendar ? MeetingHookEvent(event) : MeetingHookEvent(detected(teams))));
        EXPECT_EQ(h.lifecycle().isCapturing(), c.startsAtOnce) << c.name;
        if (c.startsAtOnce) {
            EXPECT_TRUE(h.presenter.startToasts.empty()) << c.name;
            EXPECT_TRUE(h.detectedCalls.calls.isEmpty()) << c.name;
            const auto meetings = h.lifecycleHarness.stored<Meeting>();
            ASSERT_EQ(meetings.size(), 1u) << c.name;
            if (c.calendar) {
                EXPECT_EQ(meetings[0]->title(), QStringLiteral("Weekly sync"));
                EXPECT_EQ(meetings[0]->scheduledAt(), event.scheduledStartsAt) << c.name;
                // The capture is set to stop 30 seconds after the scheduled end: a meeting that
                // ends at 10:30:00 stops at 10:30:30.
                EXPECT_EQ(h.lifecycle().scheduledStopAt(), event.scheduledEndsAt.addSecs(30)) << c.name;
            } else {
                // The installed application's own name titles the meeting.
                EXPECT_EQ(meetings[0]->title(), QStringLiteral("Teams for Linux")) << c.name;
                // A process report brings no end time, so nothing stops this capture on schedule.
                EXPECT_FALSE(h.lifecycle().scheduledStopAt()) << c.name;
            }
            continue;
        }
        // ASSERT and not EXPECT, because the next line takes the first element.
        ASSERT_EQ(h.presenter.startToasts.size(), 1u) << c.name;
        const auto &toast = h.presenter.startToasts[0];
        EXPECT_EQ(toast.autoRecordOnTimeout, c.autoRecordOnTimeout) << c.name;
        EXPECT_EQ(toast.sourceID, c.calendar ? event.sourceID : teams) << c.name;
        // Without a calendar event the toast gets no title, only the bundle ID as its source.
        EXPECT_EQ(toast.title, c.calendar ? std::optional(event.title) : std::nullopt) << c.name;
        EXPECT_EQ(toast.scheduledEndAt, c.calendar ? std::optional(event.scheduledEndsAt) : std::nullopt) << c.name;
        ASSERT_EQ(h.detectedCalls.calls.size(), 1) << c.name;
        const DetectedCall call = h.detectedCalls.calls.first();
        EXPECT_EQ(call.source, c.calendar ? DetectedCall::Source::calendar : DetectedCall::Source::process);
        EXPECT_EQ(call.title, c.calendar ? std::optional(event.title) : std::nullopt) << c.name;
    }
}

// A repeated report is offered once, and under an always-record rule a
// report of the meeting being captured is ignored rather than failing.
TEST(MeetingNotificationsCoordinator, RepeatedReportsAreOfferedOnceAndNeverStartedTwice)
{
    {
        CoordinatorHarness h;
        runTask(h.coordinator->handleHookEvent(upcoming()));
        // The second event has slightly later times but the same source ID, and that is enough for
        // it to count as a repeat.
        runTask(h.coordinator->handleHookEvent(upcoming()));
        EXPECT_EQ(h.presenter.startToasts.size(), 1u);
        EXPECT_EQ(h.detectedCalls.calls.size(), 1);
    }
    {
        CoordinatorHarness h;
        h.addRule(std::nullopt, zoom, true, true);
        LogCapture log;
        runTask(h.coordinator->handleHookEvent(detected(zoom)));
        runTask(h.coordinator->handleHookEvent(detected(zoom)));
        EXPECT_TRUE(h.lifecycle().isCapturing());
        EXPECT_EQ(h.lifecycleHarness.recorder->starts, 1);
        // The recorder's count can't settle this alone: a second launch would be refused by the
        // lifecycle and also leave it at 1. The missing log line shows that no launch was tried.
        EXPECT_FALSE(log.contains(QStringLiteral("startMeetingCapture threw")));
        EXPECT_EQ(h.presenter.startToasts.size(), 0u);
    }
}

TEST(MeetingNotificationsCoordinator, ADeclinedMeetingIsNotOfferedAgainForAWhile)
{
    CoordinatorHarness h;
    const auto event = upcoming(QStringLiteral("event-2"), QStringLiteral("Standup"));
    // No offer came before this answer, so the source ID it carries must be enough to hold back
    // the report that follows.
    runTask(h.coordinator->handleResponse(
        {1,
         Id::meetingDetectedCategory,
         Id::recordNoThisTimeAction,
         {{Id::sourceIDKey, event.sourceID}, {Id::titleKey, event.title}, {Id::platformKey, event.platform}}}));
    runTask(h.coordinator->handleHookEvent(event));
    EXPECT_TRUE(h.presenter.startToasts.empty());

    // Another meeting is offered as usual.
    runTask(h.coordinator->handleHookEvent(upcoming(QStringLiteral("event-3"))));
    // One toast, for event-3: the refusal holds for the declined source and not for offers in
    // general.
    EXPECT_EQ(h.presenter.startToasts.size(), 1u);
}

// Quit and microphone reports reach the lifecycle, which stops only its own
// application's capture; the detected calls follow.
TEST(MeetingNotificationsCoordinator, QuitAndMicrophoneReportsReachTheLifecycleAndTheDetectedCalls)
{
    CoordinatorHarness h;
    runTask(h.coordinator->handleHookEvent(detected(teams)));
    // Started on the lifecycle directly, so the detected Teams call and the captured Zoom call
    // belong to different applications. The coordinator's loops aren't running, so this begin
    // isn't reported to the doubles.
    runTask(h.lifecycle().startCapture(zoom, QStringLiteral("Zoom"), QStringLiteral("zoom"), std::nullopt));
    h.log.clear();

    runTask(h.coordinator->handleHookEvent(MeetingProcessTerminated{teams, QDateTime::currentDateTimeUtc()}));
    EXPECT_TRUE(h.lifecycle().isCapturing());
    EXPECT_EQ(h.log, QStringList{QStringLiteral("remove ") + teams});

    runTask(h.coordinator->handleMicActivity(MicActivityEvent::becameActive(QDateTime::currentDateTimeUtc())));
    // The size is unchanged, so an active microphone by itself leaves the detected calls alone.
    EXPECT_EQ(h.log.size(), 1);
    // The event names Teams, so the Zoom capture goes on, yet the whole list of detected calls is
    // cleared.
    runTask(h.coordinator->handleMicActivity(MicActivityEvent::becameInactive(QDateTime::currentDateTimeUtc(), teams)));
    EXPECT_TRUE(h.lifecycle().isCapturing());
    EXPECT_EQ(h.log.last(), QStringLiteral("removeAll"));

    runTask(h.coordinator->handleHookEvent(MeetingProcessTerminated{zoom, QDateTime::currentDateTimeUtc()}));
    // The same kind of report that left the capture alone for Teams ends it for Zoom, whose ID is
    // the capture's source.
    EXPECT_FALSE(h.lifecycle().isCapturing());
}

// Through start(): the loops read the detectors and the bus; lifecycle steps
// keep the ending toast and the monitor's capture notices current.
TEST(MeetingNotificationsCoordinator, StartedLoopsFollowTheLifecycleThroughTheBus)
{
    CoordinatorHarness h;
    runTask(h.coordinator->start());
    // A second start must change nothing: the counts below stay at 1, so no detector is started
    // twice.
    runTask(h.coordinator->start());
    EXPECT_EQ(h.calendar.starts, 1);
    EXPECT_EQ(h.process.starts, 1);
    EXPECT_EQ(h.mic.starts, 1);

    h.calendar.report(upcoming());
    ASSERT_TRUE(waitUntil([&] { return h.detectedCalls.calls.size() == 1; }));
    h.log.clear();

    // A new event with the same source ID but its own times; the expected stop times below are
    // computed from this one.
    const auto event = upcoming();
    runTask(h.lifecycle().startCapture(event.sourceID, event.title, event.platform, event.scheduledEndsAt));
    // From here the log isn't cleared, so the sizes awaited are running totals: 3 after the begin,
    // 4 after the extension, 5 after the other application quits, 7 after the end. The manual
    // capture adds two lines when it begins and two when it fails, which makes 11.
    ASSERT_TRUE(waitUntil([&] { return h.log.size() == 3; }));
    EXPECT_EQ(h.log,
              (QStringList{QStringLiteral("removeAll"), QStringLiteral("captureDidBegin"),
                           QStringLiteral("scheduleEndToast")}));
    ASSERT_EQ(h.presenter.endToasts.size(), 1);
    EXPECT_EQ(h.presenter.endToasts.begin()->second, event.scheduledEndsAt.addSecs(30));

    // An ending notification's answer extends the capture; the toast follows.
    runTask(h.coordinator->handleResponse({7, Id::meetingEndingCategory, Id::extend15MinAction, {}}));
    ASSERT_TRUE(waitUntil([&] { return h.log.size() == 4; }));
    // The 15 minutes are added to the stop time already set and not to the scheduled end: 30 + 900
    // = 930 seconds.
    EXPECT_EQ(h.presenter.endToasts.begin()->second, event.scheduledEndsAt.addSecs(930));

    // Another application quitting reaches the lifecycle and leaves this capture running.
    h.process.report(MeetingProcessTerminated{zoom, QDateTime::currentDateTimeUtc()});
    ASSERT_TRUE(waitUntil([&] { return h.log.size() == 5; }));
    EXPECT_EQ(h.log.last(), QStringLiteral("remove ") + zoom);
    EXPECT_TRUE(h.lifecycle().isCapturing());

    runTask(h.coordinator->handleResponse({8, Id::meetingEndingCategory, Id::stopNowAction, {}}));
    ASSERT_TRUE(waitUntil([&] { return h.log.size() == 7; }));
    EXPECT_EQ(h.log.mid(5), (QStringList{QStringLiteral("cancelEndToast"), QStringLiteral("captureDidEnd")}));
    EXPECT_TRUE(h.presenter.endToasts.isEmpty());

    // A capture that ends in failure ends the monitor's watch as well.
    runTask(h.lifecycle().startManualCapture(QStringLiteral("Manual")));
    // Set once the capture is running, so that the stop is the step that fails.
    h.lifecycleHarness.recorder->stopFailure = QStringLiteral("device vanished");
    runTask(h.lifecycle().stopNow());
    ASSERT_TRUE(waitUntil([&] { return h.log.size() == 11; }));
    EXPECT_EQ(h.log.mid(9), (QStringList{QStringLiteral("cancelEndToast"), QStringLiteral("captureDidEnd")}));

    runTask(h.coordinator->stop());
    EXPECT_FALSE(h.coordinator->isStarted());
    EXPECT_EQ(h.calendar.stops, 1);
    EXPECT_EQ(h.process.stops, 1);
    EXPECT_EQ(h.mic.stops, 1);
    h.calendar.report(upcoming(QStringLiteral("after-stop")));
    // Nothing is expected to happen, so there is no condition to wait for. The report does enter
    // the channel; what counts is that no loop takes it any more.
    CoordinatorHarness::settle();
    EXPECT_FALSE(h.detectedCalls.calls.contains(QStringLiteral("after-stop")));
}

// Answers to a meeting-detected notification, by action.
TEST(MeetingNotificationsCoordinator, NotificationAnswersStartRememberOrDecline)
{
    struct Case
    {
        const char *name;
        QString action;
        QVariantMap extra;
        bool starts;
        std::optional<QString> ruleFor; // calendar id or bundle id that ends up always-record
    };
    // Asking for "always" without a calendar ID still starts the capture but stores no rule, since
    // there is nothing to tie it to. An action that isn't known does nothing, like a refusal.
    const std::vector<Case> cases{
        {"click", NotificationResponse::defaultActionIdentifier, {}, true, std::nullopt},
        {"yes", Id::recordYesAction, {}, true, std::nullopt},
        {"always for calendar",
         Id::recordAlwaysForCalendarAction,
         {{Id::calendarIDKey, QStringLiteral("work")}},
         true,
         QStringLiteral("work")},
        {"always for calendar, no calendar", Id::recordAlwaysForCalendarAction, {}, true, std::nullopt},
        {"always for app (rule was off)", Id::recordAlwaysForAppAction, {{Id::bundleIDKey, zoom}}, true, zoom},
        {"not this time", Id::recordNoThisTimeAction, {}, false, std::nullopt},
        {"dismissed", NotificationResponse::dismissActionIdentifier, {}, false, std::nullopt},
        {"unknown", QStringLiteral("SOMETHING_ELSE"), {}, false, std::nullopt},
    };
    for (const auto &c : cases) {
        CoordinatorHarness h;
        // Every case begins with a rule for Zoom that is switched off. This shows whether an
        // answer updates the existing rule or adds another, and that the other answers leave it
        // off.
        h.addRule(std::nullopt, zoom, false, false);
        const QDateTime end = QDateTime::currentDateTimeUtc().addSecs(900);
        // The end travels as whole seconds in a double, so milliseconds are lost. The expected
        // stop time below is rebuilt from the same whole seconds for that reason.
        QVariantMap info{{Id::sourceIDKey, QStringLiteral("event-9")},
                         {Id::titleKey, QStringLiteral("Planning")},
                         {Id::platformKey, QStringLiteral("zoom")},
                         {Id::scheduledEndsAtKey, double(end.toSecsSinceEpoch())}};
        info.insert(c.extra);
        runTask(h.coordinator->handleResponse({3, Id::meetingDetectedCategory, c.action, info}));
        EXPECT_EQ(h.lifecycle().isCapturing(), c.starts) << c.name;
        if (c.starts) {
            EXPECT_EQ(h.lifecycle().activeSourceID(), QStringLiteral("event-9")) << c.name;
            EXPECT_EQ(h.lifecycle().scheduledStopAt(),
                      QDateTime::fromSecsSinceEpoch(end.toSecsSinceEpoch(), Qt::UTC).addSecs(30))
                << c.name;
        }
        int alwaysRules = 0;
        for (const auto &rule : h.lifecycleHarness.stored<MeetingAutoRecordRule>()) {
            if (rule->enabled() && rule->alwaysRecord()) {
                ++alwaysRules;
                // Compares with an optional, so an always-record rule also fails here in a case
                // that expects none. The rule's calendar ID is used if it has one, and its bundle
                // ID otherwise.
                EXPECT_EQ(rule->calendarID().value_or(rule->bundleID().value_or(QString())), c.ruleFor) << c.name;
                EXPECT_TRUE(rule->updatedAt()) << c.name;
            }
        }
        EXPECT_EQ(alwaysRules, c.ruleFor ? 1 : 0) << c.name;
        // The rule that was off is the one turned on, not a second one.
        EXPECT_EQ(h.lifecycleHarness.stored<MeetingAutoRecordRule>().size(),
                  c.ruleFor == QStringLiteral("work") ? 2u : 1u)
            << c.name;
    }

    // Without the three required strings an answer does nothing.
    CoordinatorHarness h;
    // Each key is tried twice, first with a number in place of the string and then left out.
    // QVariant's toString() would turn 42 into "42", so the value's type has to be looked at and
    // not just its text.
    for (const QString &missing : {Id::sourceIDKey, Id::titleKey, Id::platformKey}) {
        QVariantMap info{{Id::sourceIDKey, QStringLiteral("event-9")},
                         {Id::titleKey, QStringLiteral("Planning")},
                         {Id::platformKey, QStringLiteral("zoom")}};
        info[missing] = 42;
        runTask(h.coordinator->handleResponse({4, Id::meetingDetectedCategory, Id::recordYesAction, info}));
        info.remove(missing);
        runTask(h.coordinator->handleResponse({5, Id::meetingDetectedCategory, Id::recordYesAction, info}));
    }
    // One check covers all six answers: nothing in the loop stops a capture, so one started in any
    // round would still be running.
    EXPECT_FALSE(h.lifecycle().isCapturing());
}

TEST(MeetingNotificationsCoordinator, AppDisplayNamesPreferTheInstalledName)
{
    CoordinatorHarness h;
    EXPECT_EQ(h.coordinator->appDisplayName(teams), QStringLiteral("Teams for Linux"));
    // The harness has no installed name for this ID, so the name comes from the coordinator's
    // other means. The unknown application below has neither and is shown by its bare ID.
    EXPECT_EQ(h.coordinator->appDisplayName(zoom), QStringLiteral("Zoom"));
    EXPECT_EQ(h.coordinator->appDisplayName(QStringLiteral("org.example.Unknown")),
              QStringLiteral("org.example.Unknown"));
}

TEST(MeetingCaptureLaunchers, TheAdapterPassesThroughAndTheNoopLauncherOnlyLogs)
{
    CoordinatorHarness h;
    runTask(h.launcher.launchCapture(
        {QStringLiteral("event-1"), QStringLiteral("A"), QStringLiteral("zoom"), std::nullopt, std::nullopt}));
    EXPECT_TRUE(h.lifecycle().isCapturing());
    EXPECT_FALSE(h.lifecycle().scheduledStopAt());
    try {
        // The refusal has to travel through the adapter and the awaited task as an exception; if
        // the adapter swallowed it, the next line would report a failure.
        runTask(h.launcher.launchCapture(
            {QStringLiteral("event-2"), QStringLiteral("B"), QStringLiteral("zoom"), std::nullopt, std::nullopt}));
        ADD_FAILURE() << "a second capture started";
    } catch (const MeetingLifecycleError &error) {
        EXPECT_EQ(error.code(), MeetingLifecycleErrorCode::alreadyCapturing);
    }
    // A refused launch leaves the first capture in place.
    EXPECT_EQ(h.lifecycle().activeSourceID(), QStringLiteral("event-1"));

    LogCapture log;
    NoopMeetingCaptureLauncher noop;
    runTask(noop.launchCapture({QString(), QStringLiteral("Secret title"), QString(), std::nullopt, std::nullopt}));
    EXPECT_TRUE(log.contains(QStringLiteral("Noop launcher")));
    // Meeting titles are private, so the log line may say that a launch was asked for but not for
    // what.
    EXPECT_FALSE(log.contains(QStringLiteral("Secret title")));
}

// Without a toast presenter the offer goes out as a desktop notification;
// the user's answer on the desktop starts the capture.
TEST(MeetingNotificationsCoordinator, ANotificationOfferAnsweredOnTheDesktopStartsTheCapture)
{
    QString reason;
    auto server = NotificationTestServer::start(&reason);
    if (!server) {
        // In CI a server that can't start is an error, so this test can't drop out there
        // unnoticed; elsewhere it is skipped.
        if (runningInCi())
            FAIL() << reason.toStdString();
        GTEST_SKIP() << reason.toStdString();
    }
    // Declared before the harness and so destroyed after it, because the coordinator keeps using
    // it.
    DBusNotificationCenter center(QStringLiteral("Corvane"), server->busAddress());
    CoordinatorHarness h(&center, /*withPresenter*/ false);
    runTask(h.coordinator->start());

    const auto event = upcoming();
    h.calendar.report(event);
    ASSERT_TRUE(waitUntil([&] { return server->received().size() == 1; }));
    const auto sent = server->received().front();
    EXPECT_EQ(sent.body, event.title);
    // Desktop notifications list actions as a flat run of key and label pairs, so six entries are
    // three buttons and the keys stand at 0, 2 and 4.
    EXPECT_EQ(sent.actions.size(), 6);
    EXPECT_EQ(sent.actions[0], Id::recordYesAction);
    EXPECT_EQ(sent.actions[2], Id::recordNoThisTimeAction);
    EXPECT_EQ(sent.actions[4], Id::recordAlwaysForCalendarAction);

    // Reported again while the offer is out: not offered twice.
    h.calendar.report(event);
    // A second notification would never signal its absence, so the loops are given a number of
    // turns before the count is read.
    CoordinatorHarness::settle();
    EXPECT_EQ(server->received().size(), 1);

    // Plays the user's click. It has to do two things: store an always-record rule for the event's
    // calendar and start this capture with the event's own times.
    server->invokeAction(sent.id, Id::recordAlwaysForCalendarAction);
    ASSERT_TRUE(waitUntil([&] { return h.lifecycle().isCapturing(); }));
    EXPECT_EQ(h.lifecycle().activeSourceID(), event.sourceID);
    EXPECT_EQ(h.lifecycle().scheduledStopAt(), event.scheduledEndsAt.addSecs(30));
    const auto rules = h.lifecycleHarness.stored<MeetingAutoRecordRule>();
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0]->calendarID(), event.calendarID);
    EXPECT_TRUE(rules[0]->alwaysRecord());
    const auto meetings = h.lifecycleHarness.stored<Meeting>();
    ASSERT_EQ(meetings.size(), 1u);
    // The start time comes through as well, though the capture was started by an answer and not
    // straight from the event.
    EXPECT_EQ(meetings[0]->scheduledAt(), event.scheduledStartsAt);
    runTask(h.coordinator->stop());
}

// The toast presenter can come after the coordinator (the toast windows need
// the main window): once installed it takes the offers, and once cleared the
// offers go out as notifications again.
TEST(MeetingNotificationsCoordinator, APresenterInstalledLaterTakesTheOffersUntilCleared)
{
    FakeNotificationCenter center;
    CoordinatorHarness h(&center, /*withPresenter*/ false);
    EXPECT_EQ(h.coordinator->toastPresenter(), nullptr);

    // Each step reports another application, because a repeat of a source whose offer is still out
    // would not be offered again.
    runTask(h.coordinator->handleHookEvent(detected(zoom)));
    EXPECT_EQ(center.posted().size(), 1);

    h.coordinator->setToastPresenter(&h.presenter);
    EXPECT_EQ(h.coordinator->toastPresenter(), &h.presenter);
    runTask(h.coordinator->handleHookEvent(detected(teams)));
    ASSERT_EQ(h.presenter.startToasts.size(), 1u);
    EXPECT_EQ(h.presenter.startToasts[0].sourceID, teams);
    // Still one: with a presenter in place the offer goes to it alone and not to both.
    EXPECT_EQ(center.posted().size(), 1);

    h.coordinator->setToastPresenter(nullptr);
    runTask(h.coordinator->handleHookEvent(detected(QStringLiteral("slack"))));
    EXPECT_EQ(h.presenter.startToasts.size(), 1u);
    // The third offer is the second notification, and the presenter's count above hasn't moved.
    EXPECT_EQ(center.posted().size(), 2);
}
