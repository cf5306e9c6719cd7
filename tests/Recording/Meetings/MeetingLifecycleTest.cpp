/*
 * Drives the meeting lifecycle through its starts, stops, extensions and failures, with a scripted
 * recorder and a real store file. The harness gathers the lifecycle's events as the event loop
 * delivers them, so tests wait for an event, or let the loop run, before they look at the list.
 * The usual path is a pending meeting saved first, then the recorder started, then on stop a
 * recording saved and an event that carries its ids. Failures are set off by the recorder's
 * failure fields or by a trigger in the store, and the tests then check that phase, rows and
 * events still fit together.
 */
#include "LifecycleHarness.h"
#include "Platform/Bookmark.h"
#include "Recording/Meetings/MeetingLifecycleError.h"
#include "Recording/Meetings/MeetingsSettings.h"
#include "support/LogCapture.h"
#include "support/TestUserDefaults.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// A UTC time relative to now; negative seconds lie in the past.
QDateTime in(qint64 seconds)
{
    return QDateTime::currentDateTimeUtc().addSecs(seconds);
}

// Lets other exceptions pass through, so they fail the test under their own name. When nothing is
// thrown the failure is recorded first; the code returned after that is a mere filler and cannot
// turn the test green.
MeetingLifecycleErrorCode errorCodeOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const MeetingLifecycleError &error) {
        return error.code();
    }
    ADD_FAILURE() << "no MeetingLifecycleError";
    return MeetingLifecycleErrorCode::noActiveCapture;
}

} // namespace

TEST(MeetingLifecycle, TheAutoStopDelayIsClampedAndACorruptSettingReadsAsTheDefault)
{
    // The constructor and the setter are held to the same range of 0 to 180 seconds: -5 becomes 0
    // and 500 becomes 180.
    for (const auto &[given, kept] : std::vector<std::pair<qint64, qint64>>{{-5, 0}, {500, 180}, {180, 180}, {0, 0}}) {
        LifecycleHarness h(given);
        EXPECT_EQ(h.lifecycle.autoStopDelaySeconds(), kept) << given;
        h.lifecycle.setAutoStopDelaySeconds(given);
        EXPECT_EQ(h.lifecycle.autoStopDelaySeconds(), kept) << given;
    }

    // Stored values as the settings file holds them: anything but a whole
    // number is the default, never 0 s.
    const std::vector<std::pair<QByteArray, qint64>> stored{{"45", 45},      {"999", 180}, {"-3", 0},    {"\"45\"", 30},
                                                            {"\"abc\"", 30}, {"true", 30}, {"12.5", 12}, {"null", 30}};
    // Numbers are cut to whole seconds and then clamped: 12.5 gives 12, 999 gives 180 and -3 gives
    // 0. A number in quotes is text, so "45" falls back to 30 like true and null.
    for (const auto &[json, expected] : stored) {
        const auto defaults = TestUserDefaults::withStored(MeetingsSettings::autoStopDelaySeconds, json);
        EXPECT_EQ(MeetingLifecycle::configuredAutoStopDelay(**defaults), expected) << json.toStdString();
    }
    TestUserDefaults absent;
    EXPECT_EQ(MeetingLifecycle::configuredAutoStopDelay(*absent), 30);
}

// A calendar capture stores its pending meeting (scheduled start kept),
// records both sides, and on stop stores a recording that keeps its audio:
// the two-track source, the sidecar's name, a bookmark of the microphone
// track and the tracks' length, waiting for transcription.
TEST(MeetingLifecycle, ACalendarCaptureStoresAMeetingAndARecordingThatKeepsItsAudio)
{
    LifecycleHarness h;
    // A scheduled start one minute ago cannot be mistaken for the actual start, so the two stored
    // times are told apart.
    const QDateTime scheduledStart = in(-60);
    const QDateTime end = in(600);
    runTask(h.lifecycle.startCapture(QStringLiteral("event-1@2026-12-14"), QStringLiteral("Weekly sync"),
                                     QStringLiteral("zoom"), end, scheduledStart));
    EXPECT_EQ(h.recorder->lastSource, AudioCaptureSource::both);
    EXPECT_EQ(h.lifecycle.phase(), MeetingLifecycle::Phase::capturing);
    EXPECT_EQ(h.lifecycle.activeSourceID(), QStringLiteral("event-1@2026-12-14"));

    // Read while the capture still runs: the meeting is in the file with a start and no end before
    // anything has been stopped.
    auto meetings = h.stored<Meeting>();
    ASSERT_EQ(meetings.size(), 1u);
    EXPECT_EQ(meetings[0]->title(), QStringLiteral("Weekly sync"));
    EXPECT_EQ(meetings[0]->platform(), QStringLiteral("zoom"));
    EXPECT_EQ(meetings[0]->scheduledAt(), scheduledStart);
    EXPECT_TRUE(meetings[0]->startedAt());
    EXPECT_FALSE(meetings[0]->endedAt());

    ASSERT_TRUE(waitUntil([&] { return h.events.size() == 2; }));
    const auto began = h.eventsOf<MeetingCaptureBegan>();
    const auto started = h.eventsOf<MeetingCaptureStarted>();
    ASSERT_EQ(began.size(), 1u);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<MeetingCaptureBegan>(h.events[0]));
    EXPECT_EQ(began[0].platform, QStringLiteral("zoom"));
    // The stop lies the delay of 30 seconds after the meeting's end: an end 600 seconds from now
    // gives a stop at 630.
    EXPECT_EQ(started[0].scheduledStopAt, end.addSecs(30));
    EXPECT_EQ(h.lifecycle.scheduledStopAt(), end.addSecs(30));

    const auto recording = runTask(h.lifecycle.stop());
    ASSERT_TRUE(recording);
    EXPECT_EQ(h.lifecycle.phase(), MeetingLifecycle::Phase::idle);
    EXPECT_FALSE(h.recorder->running);
    ASSERT_TRUE(h.waitFor<MeetingCaptureFinalized>());
    const auto finalized = h.eventsOf<MeetingCaptureFinalized>().front();
    EXPECT_EQ(finalized.meetingID, began[0].meetingID);
    EXPECT_EQ(finalized.recordingID, recording->persistentModelID());
    // A lasting id shows that the row had been saved before the event went out, so a listener can
    // fetch the recording by it.
    EXPECT_FALSE(finalized.recordingID.isTemporary());

    const auto recordings = h.stored<Recording>();
    ASSERT_EQ(recordings.size(), 1u);
    const auto &row = recordings[0];
    EXPECT_EQ(row->source(), RecordingSource::mixed);
    EXPECT_EQ(row->mixedSidecarFileName(), QFileInfo(finalized.audioURL.toLocalFile()).fileName());
    // The test runs for much less than 12.5 seconds, so this length comes from the recorder's
    // tracks and not from the clock.
    EXPECT_DOUBLE_EQ(row->durationSeconds(), 12.5);
    EXPECT_TRUE(row->transcriptionPending());
    EXPECT_EQ(row->title(), QStringLiteral("Weekly sync"));
    ASSERT_TRUE(row->audioFileURL());
    const auto micTrack = h.recorder->lastSidecar->track(AudioSource::microphone)->fileName;
    EXPECT_EQ(QFileInfo(Bookmark::resolve(*row->audioFileURL()).path).fileName(), micTrack);
    ASSERT_TRUE(row->meeting());
    EXPECT_EQ(row->meeting()->title(), QStringLiteral("Weekly sync"));
    EXPECT_TRUE(row->meeting()->endedAt());
    EXPECT_EQ(row->createdAt(), *row->meeting()->startedAt());
}

TEST(MeetingLifecycle, AScheduledStopInThePastStopsTheCaptureByItself)
{
    // With no delay and an end two minutes ago, the computed stop has passed before the recorder
    // even starts, so no timer has to run out.
    LifecycleHarness h(0);
    runTask(h.lifecycle.startCapture(QStringLiteral("event-2"), QStringLiteral("Ended already"),
                                     QStringLiteral("teams"), in(-120)));
    ASSERT_TRUE(h.waitFor<MeetingCaptureFinalized>());
    EXPECT_EQ(h.lifecycle.phase(), MeetingLifecycle::Phase::idle);
    EXPECT_EQ(h.recorder->stops, 1);
    ASSERT_EQ(h.stored<Recording>().size(), 1u);

    // The recorder stops at once, inside the start: listeners still hear the
    // capture begin before they hear it finalized, all of the one meeting.
    std::vector<std::size_t> order;
    // The index tells which kind of event a variant holds, which lets the order be compared
    // without looking at the contents.
    for (const auto &event : h.events)
        order.push_back(event.index());
    const std::vector<std::size_t> beganStartedFinalized{
        MeetingLifecycleEvent(std::in_place_type<MeetingCaptureBegan>).index(),
        MeetingLifecycleEvent(std::in_place_type<MeetingCaptureStarted>).index(),
        MeetingLifecycleEvent(std::in_place_type<MeetingCaptureFinalized>).index()};
    EXPECT_EQ(order, beganStartedFinalized);
    const auto began = h.eventsOf<MeetingCaptureBegan>();
    const auto started = h.eventsOf<MeetingCaptureStarted>();
    const auto finalized = h.eventsOf<MeetingCaptureFinalized>();
    // The sizes are checked before the first elements are used, and one event of each kind also
    // rules out a second stop or a repeated announcement.
    ASSERT_TRUE(began.size() == 1 && started.size() == 1 && finalized.size() == 1);
    EXPECT_EQ(began[0].title, QStringLiteral("Ended already"));
    EXPECT_EQ(started[0].title, QStringLiteral("Ended already"));
    EXPECT_EQ(began[0].meetingID, finalized[0].meetingID);
    EXPECT_EQ(started[0].meetingID, finalized[0].meetingID);
    ASSERT_EQ(h.stored<Meeting>().size(), 1u);
    EXPECT_TRUE(h.stored<Meeting>()[0]->endedAt());
}

// The base is the scheduled stop, not the moment of the call: 3600 + 30 becomes 3930 seconds after
// the first extension and 4230 after the second. Zero and negative amounts change nothing and send
// no event.
TEST(MeetingLifecycle, ExtensionsAddUpFromTheScheduledStopAndOnlyScheduledCapturesExtend)
{
    LifecycleHarness h;
    const QDateTime end = in(3600);
    runTask(
        h.lifecycle.startCapture(QStringLiteral("event-3"), QStringLiteral("Long one"), QStringLiteral("meet"), end));
    runTask(h.lifecycle.extendCurrentCaptureBy(300));
    runTask(h.lifecycle.extendCurrentCaptureBy(300));
    runTask(h.lifecycle.extendCurrentCaptureBy(0));
    runTask(h.lifecycle.extendCurrentCaptureBy(-10));
    ASSERT_TRUE(waitUntil([&] { return h.eventsOf<MeetingScheduledStopRescheduled>().size() == 2; }));
    const auto moved = h.eventsOf<MeetingScheduledStopRescheduled>();
    EXPECT_EQ(moved[0].newStopAt, end.addSecs(30 + 300));
    EXPECT_EQ(moved[1].newStopAt, end.addSecs(30 + 600));
    EXPECT_EQ(h.lifecycle.scheduledStopAt(), end.addSecs(630));
    runTask(h.lifecycle.stop());

    // A manual capture has no scheduled stop: extending it is a no-op.
    runTask(h.lifecycle.startManualCapture(QStringLiteral("Hallway chat")));
    runTask(h.lifecycle.extendCurrentCaptureBy(300));
    runTask(h.lifecycle.stop());
    // Lets an event that is still queued reach the list; without it the count of two could hold
    // just because a third had not arrived yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(h.eventsOf<MeetingScheduledStopRescheduled>().size(), 2u);
}

TEST(MeetingLifecycle, AManualCaptureHasItsOwnSourceAndNoPlatformOrStop)
{
    LifecycleHarness h;
    runTask(h.lifecycle.startManualCapture(QStringLiteral("Hallway chat")));
    const QString source = *h.lifecycle.activeSourceID();
    // The form is the word manual, a colon and a UUID in upper case without braces. QUuid writes
    // lower case with braces by default, so the id depends on an explicit conversion.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^manual:[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
            .match(source)
            .hasMatch())
        << source.toStdString();
    ASSERT_TRUE(h.waitFor<MeetingCaptureBegan>());
    EXPECT_FALSE(h.eventsOf<MeetingCaptureBegan>()[0].platform);
    EXPECT_FALSE(h.lifecycle.scheduledStopAt());
    const auto meetings = h.stored<Meeting>();
    ASSERT_EQ(meetings.size(), 1u);
    EXPECT_FALSE(meetings[0]->platform());
    runTask(h.lifecycle.stop());
    // The started event belongs to captures with a scheduled stop; a manual one announces itself
    // with the began event alone, even after it has ended.
    EXPECT_TRUE(h.eventsOf<MeetingCaptureStarted>().empty());
}

// Quit and call-window reports stop only the capture of the application
// that started it, and a call window only while that application runs.
TEST(MeetingLifecycle, OnlyTheEndOfItsOwnMeetingStopsACapture)
{
    // One row is a whole situation: who started the capture, which report arrives, and whether the
    // application still runs at that time.
    struct Case
    {
        const char *name;
        QString source;
        std::variant<MeetingHookEvent, MicActivityEvent> report;
        bool appRunning;
        bool stops;
    };
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString zoom = QStringLiteral("us.zoom.Zoom");
    const QString teams = QStringLiteral("teams-for-linux");
    // A quit report stops the capture without asking whether the application runs, while a call
    // window or an idle device counts only if it does. So "own call window gone" stops with the
    // application running and does nothing after it quit, where the quit report itself is the one
    // to act.
    const std::vector<Case> cases{
        {"own app quits", zoom, MeetingHookEvent(MeetingProcessTerminated{zoom, now}), false, true},
        {"another app quits", zoom, MeetingHookEvent(MeetingProcessTerminated{teams, now}), false, false},
        {"calendar capture, app quits", QStringLiteral("event-4"),
         MeetingHookEvent(MeetingProcessTerminated{zoom, now}), false, false},
        {"detected again", zoom, MeetingHookEvent(MeetingDetected{zoom, QStringLiteral("zoom"), now}), true, false},
        {"own call window gone, app runs", zoom, MicActivityEvent::becameInactive(now, zoom), true, true},
        {"own call window gone, app quit", zoom, MicActivityEvent::becameInactive(now, zoom), false, false},
        {"another app's call window gone", zoom, MicActivityEvent::becameInactive(now, teams), true, false},
        {"device idle, app runs", zoom, MicActivityEvent::becameInactive(now), true, true},
        {"device active", zoom, MicActivityEvent::becameActive(now, zoom), true, false},
        {"calendar capture, device idle", QStringLiteral("event-4"), MicActivityEvent::becameInactive(now), true,
         false},
        {"browser meet, nothing runs under its id", QStringLiteral("meet.web"), MicActivityEvent::becameInactive(now),
         false, false},
    };
    for (const auto &c : cases) {
        LifecycleHarness h;
        // The source itself is entered as running, even event-4. The calendar capture that ignores
        // an idle device therefore does so because of what its source is, not because the
        // application was found missing.
        if (c.appRunning)
            h.runningApps.insert(c.source);
        runTask(h.lifecycle.startCapture(c.source, QStringLiteral("Call"), QStringLiteral("zoom"), std::nullopt));
        if (const auto *hook = std::get_if<MeetingHookEvent>(&c.report))
            runTask(h.lifecycle.handle(*hook));
        else
            runTask(h.lifecycle.handle(std::get<MicActivityEvent>(c.report)));
        // Both sides are checked, the phase and the recorder, so a report cannot end one and leave
        // the other going.
        EXPECT_EQ(h.lifecycle.isCapturing(), !c.stops) << c.name;
        EXPECT_EQ(h.recorder->stops, c.stops ? 1 : 0) << c.name;
    }
}

TEST(MeetingLifecycle, ARecorderThatFailsToStartLeavesNoMeetingAndNoEvent)
{
    LifecycleHarness h;
    h.recorder->startFailure = QStringLiteral("no input device");
    // The recorder's own exception reaches the caller unchanged in type; it is not wrapped in a
    // MeetingLifecycleError.
    EXPECT_THROW(runTask(h.lifecycle.startCapture(QStringLiteral("event-5"), QStringLiteral("T"),
                                                  QStringLiteral("zoom"), in(60))),
                 std::runtime_error);
    EXPECT_EQ(h.lifecycle.phase(), MeetingLifecycle::Phase::idle);
    // The meeting is saved before the recorder starts, so a failed start has to delete it from the
    // file again.
    EXPECT_TRUE(h.stored<Meeting>().empty());
    QCoreApplication::processEvents();
    EXPECT_TRUE(h.events.empty());

    // The next start works.
    h.recorder->startFailure.reset();
    runTask(h.lifecycle.startManualCapture(QStringLiteral("Retry")));
    EXPECT_EQ(h.stored<Meeting>().size(), 1u);
}

// A pending meeting the store refuses is not started and not left in the
// shared context for a later save to store.
TEST(MeetingLifecycle, AMeetingTheStoreRefusesStartsNothingAndIsTakenBack)
{
    // Application and manual captures are separate entry points, and each must undo a refused
    // meeting.
    for (const bool manual : {false, true}) {
        LifecycleHarness h;
        h.refuseInserts(QStringLiteral("Meeting"));
        const auto start = [&] {
            if (manual)
                runTask(h.lifecycle.startManualCapture(QStringLiteral("T")));
            else
                runTask(h.lifecycle.startCapture(QStringLiteral("event-6"), QStringLiteral("T"), QStringLiteral("zoom"),
                                                 std::nullopt));
        };
        EXPECT_ANY_THROW(start());
        // Zero starts fix the order: the meeting's save comes before the recorder, so a refusal
        // leaves no device open.
        EXPECT_EQ(h.recorder->starts, 0);
        EXPECT_EQ(h.lifecycle.phase(), MeetingLifecycle::Phase::idle);
        h.acceptInserts(QStringLiteral("Meeting"));
        // The table takes rows again and this saves the shared context, so a meeting still pending
        // there would now show up in the file.
        h.context().save();
        EXPECT_TRUE(h.stored<Meeting>().empty());
    }
}

TEST(MeetingLifecycle, StartsWhileBusyFailAndStopsWhileIdleAreReportedOrSwallowed)
{
    LifecycleHarness h;
    // The plain stop tells its caller that there is nothing to stop, whereas stopNow and autoStop
    // below must return quietly; an exception from them would pass through runTask and fail the
    // test.
    EXPECT_EQ(errorCodeOf([&] { runTask(h.lifecycle.stop()); }), MeetingLifecycleErrorCode::noActiveCapture);
    runTask(h.lifecycle.stopNow());
    runTask(h.lifecycle.autoStop(MeetingStopTrigger::calendarAutoStop));

    runTask(
        h.lifecycle.startCapture(QStringLiteral("event-7"), QStringLiteral("T"), QStringLiteral("zoom"), std::nullopt));
    EXPECT_EQ(errorCodeOf([&] { runTask(h.lifecycle.startManualCapture(QStringLiteral("Other"))); }),
              MeetingLifecycleErrorCode::alreadyCapturing);
    EXPECT_EQ(h.lifecycle.activeSourceID(), QStringLiteral("event-7"));
    // The refused start did not reach the recorder, and the running capture kept its source.
    EXPECT_EQ(h.recorder->starts, 1);
}

// A stop that arrives while the recorder is still starting waits for it and
// then stops it: no recorder is left running out of reach.
TEST(MeetingLifecycle, AStopDuringTheStartStopsTheRecorderOnceItRuns)
{
    LifecycleHarness h;
    // Holds the recorder inside its start until release is called, which keeps the lifecycle in
    // the starting phase long enough to act on it.
    h.recorder->holdStart = true;
    auto starting = h.lifecycle.startCapture(QStringLiteral("event-8"), QStringLiteral("T"), QStringLiteral("zoom"),
                                             in(600));
    // The phase is checked once the recorder has been asked to start, a point by which the
    // lifecycle waits for it.
    ASSERT_TRUE(waitUntil([&] { return h.recorder->starts == 1; }));
    EXPECT_EQ(h.lifecycle.phase(), MeetingLifecycle::Phase::starting);
    EXPECT_EQ(errorCodeOf([&] { runTask(h.lifecycle.startManualCapture(QStringLiteral("Other"))); }),
              MeetingLifecycleErrorCode::alreadyCapturing);

    // Both stops are made while the start is still held. Their tasks are kept and awaited later,
    // since waiting here would block the release that they depend on.
    auto stopping = h.lifecycle.stop();
    auto secondStop = h.lifecycle.stop();
    QCoreApplication::processEvents();
    // The loop has run and still no stop has reached the recorder, so the request is waiting for
    // the start and was not sent to a recorder that is half open.
    EXPECT_EQ(h.recorder->stops, 0);
    h.recorder->release();
    // The start completes normally even though a stop is pending: its caller gets no error, and
    // the first stop then returns the recording.
    runTask(std::move(starting));
    const auto recording = runTask(std::move(stopping));
    EXPECT_TRUE(recording);
    // The second stop finds the capture stopping or stopped; it never stops anything twice.
    const auto second = errorCodeOf([&] { runTask(std::move(secondStop)); });
    EXPECT_TRUE(second == MeetingLifecycleErrorCode::alreadyStopping
                || second == MeetingLifecycleErrorCode::noActiveCapture);
    EXPECT_FALSE(h.recorder->running);
    EXPECT_EQ(h.recorder->stops, 1);
    EXPECT_EQ(h.lifecycle.phase(), MeetingLifecycle::Phase::idle);
    ASSERT_TRUE(h.waitFor<MeetingCaptureFinalized>());
}

TEST(MeetingLifecycle, ARecorderThatFailsToStopEndsTheMeetingAndReportsAFailure)
{
    LifecycleHarness h;
    runTask(h.lifecycle.startCapture(QStringLiteral("event-9"), QStringLiteral("T"), QStringLiteral("zoom"), in(600)));
    // Set after the start, so that the capture is fully running when the stop fails.
    h.recorder->stopFailure = QStringLiteral("device vanished");
    EXPECT_THROW(runTask(h.lifecycle.stop()), std::runtime_error);
    // The lifecycle becomes idle despite the exception, otherwise each later start would be
    // refused as already capturing.
    EXPECT_EQ(h.lifecycle.phase(), MeetingLifecycle::Phase::idle);
    ASSERT_TRUE(h.waitFor<MeetingCaptureFailed>());
    const auto failed = h.eventsOf<MeetingCaptureFailed>().front();
    EXPECT_EQ(failed.sourceID, QStringLiteral("event-9"));
    EXPECT_TRUE(failed.error.contains(QLatin1String("device vanished")));
    EXPECT_TRUE(h.eventsOf<MeetingCaptureFinalized>().empty());
    EXPECT_TRUE(h.stored<Recording>().empty());
    // Unlike after a failed start, the meeting stays, because it did take place, and it is given
    // an end so that it does not look as if it were still running.
    const auto meetings = h.stored<Meeting>();
    ASSERT_EQ(meetings.size(), 1u);
    EXPECT_TRUE(meetings[0]->endedAt());
}

// A recording row the store refuses is a failure, not a success with ids
// that were never saved; the row is taken back and the audio is named.
TEST(MeetingLifecycle, ARecordingTheStoreRefusesIsReportedAsAFailureAndTakenBack)
{
    LifecycleHarness h;
    runTask(h.lifecycle.startCapture(QStringLiteral("event-10"), QStringLiteral("T"), QStringLiteral("zoom"),
                                     std::nullopt));
    // The refusal covers recordings alone and begins after the start, so the meeting is already in
    // the file and the recorder stops normally; what fails is the storing.
    h.refuseInserts(QStringLiteral("Recording"));
    EXPECT_ANY_THROW(runTask(h.lifecycle.stop()));
    EXPECT_EQ(h.lifecycle.phase(), MeetingLifecycle::Phase::idle);
    ASSERT_TRUE(h.waitFor<MeetingCaptureFailed>());
    const auto failed = h.eventsOf<MeetingCaptureFailed>().front();
    // The event carries the place of the audio because no row leads to it now; the file itself
    // must still exist on disk.
    ASSERT_TRUE(failed.audioURL);
    EXPECT_TRUE(QFileInfo::exists(failed.audioURL->toLocalFile()));
    EXPECT_TRUE(h.eventsOf<MeetingCaptureFinalized>().empty());

    h.acceptInserts(QStringLiteral("Recording"));
    // A recording left in the shared context would be written by this save, long after its failure
    // had been reported.
    h.context().save();
    EXPECT_TRUE(h.stored<Recording>().empty());
    // The meeting's row remains without an end here, unlike after a recorder that fails to stop,
    // and the later save does not add one.
    EXPECT_FALSE(h.stored<Meeting>()[0]->endedAt());
}
