// The live run beside a meeting capture, driven by a real lifecycle (scripted
// recorder, SQLite store file) through the bus bridge: recognition and the
// summary engine start with the capture and stop with it, refreshes land in
// the stored meeting, and no engine outlives its run.
#include "Corvane/AppState/AppEventBus.h"
#include "Corvane/AppState/ShellSettings.h"
#include "Corvane/Meetings/MeetingLifecycleBusBridge.h"
#include "Corvane/Meetings/MeetingLiveSession.h"
#include "Corvane/Meetings/MeetingOpenStorage.h"
#include "Models/Meeting.h"
#include "Platform/Store/SqliteDatabase.h"
#include "Recording/Meetings/LifecycleHarness.h"

#include "support/Gate.h"
#include "support/RunTask.h"
#include "support/TestUserDefaults.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Stands in for speech recognition: confirm() and tentative() send to the stream of the latest
// start, so a test plays the engine's part while the session reads.
class ScriptedTranscriber final : public StreamingTranscriptionEngine
{
public:
    TranscriptionEventStream startStreaming(const std::optional<QString> &) override
    {
        ++starts;
        running = true;
        // Each start gets a fresh stream. stop() finishes the old one, so a second run would
        // otherwise be handed a stream that has already ended.
        m_events = TranscriptionEventStream();
        return m_events;
    }
    QCoro::Task<void> stop() override
    {
        ++stops;
        running = false;
        m_events.finish();
        co_return;
    }
    void confirm(const QString &text, double start, double end)
    {
        m_events.send(TranscriptionEvent::segmentEmitted(TranscriptionSegmentDTO{start, end, text}));
    }
    void tentative(const QString &text)
    {
        // A guess carries zero for both times; the tests that use it look at its text alone.
        m_events.send(TranscriptionEvent::unconfirmedSegmentsUpdated({TranscriptionSegmentDTO{0, 0, text}}));
    }

    int starts = 0;
    int stops = 0;
    bool running = false;

private:
    TranscriptionEventStream m_events;
};

class ScriptedSummary final : public LiveSummaryEngine
{
public:
    LiveSummaryEventStream start(LiveSummarySegmentStream segments, QUuid meetingID) override
    {
        ++starts;
        running = true;
        meeting = meetingID;
        m_events = LiveSummaryEventStream();
        // Queued before the stream is handed over, so it is the first event its reader finds.
        m_events.send(LiveSummaryEvent::Started{});
        // Nobody awaits this task: a QCoro task starts running when called and carries on after
        // its handle is gone, so the loop collects segments while start() returns.
        [[maybe_unused]] auto reading = read(std::move(segments), received);
        return m_events;
    }
    QCoro::Task<void> stop() override
    {
        ++stops;
        running = false;
        // Has to come before finish(), after which the stream takes no more events.
        m_events.send(LiveSummaryEvent::Stopped{});
        m_events.finish();
        co_return;
    }
    void refresh(const QString &text) { m_events.send(LiveSummaryEvent::Updated{text}); }
    void fail(const QString &reason) { m_events.send(LiveSummaryEvent::Failed{reason}); }

    int starts = 0;
    int stops = 0;
    bool running = false;
    QUuid meeting;
    std::shared_ptr<QStringList> received = std::make_shared<QStringList>();

private:
    // Static, with the stream and the list passed by value, so the coroutine owns what it uses and
    // can run on after the engine object is gone. This is why the list is held by a shared
    // pointer.
    static QCoro::Task<void> read(LiveSummarySegmentStream segments, std::shared_ptr<QStringList> into)
    {
        while (auto segment = co_await segments.next())
            into->append(segment->text);
    }
    LiveSummaryEventStream m_events;
};

// Coroutines of their own, not lambdas: a coroutine lambda's captures live in
// the closure, which the session's std::function may outlive or move.
QCoro::Task<std::shared_ptr<StreamingTranscriptionEngine>> readyEngine(std::shared_ptr<StreamingTranscriptionEngine> engine)
{
    // Passing null makes a source that answers at once that there is no recogniser.
    co_return engine;
}

// Holds the answer back until the test opens the gate, which makes the moment between asking for
// an engine and getting one last as long as needed. The gate is a plain pointer and must outlive
// the wait.
QCoro::Task<std::shared_ptr<StreamingTranscriptionEngine>> engineAfter(Gate *gate,
                                                                        std::shared_ptr<StreamingTranscriptionEngine> engine)
{
    co_await gate->wait();
    co_return engine;
}

// A real lifecycle posting on a bus that the session follows.
struct LiveRig
{
    // An empty source means the rig's own transcriber. That differs from a source that returns
    // null, which is kept as it is and gives a run without recognition.
    explicit LiveRig(MeetingLiveSession::TranscriberSource source = {})
        : bridge(harness.lifecycle, bus)
    {
        if (!source) {
            source = [engine = transcriber] { return readyEngine(engine); };
        }
        session = std::make_unique<MeetingLiveSession>(MeetingLiveSession::Dependencies{
            harness.context(), [engine = summary] { return engine; }, std::move(source), defaults.get()});
        // The session listens before the bridge starts to post, so the first capture's begin can't
        // slip past it.
        session->follow(bus);
        bridge.start();
    }

    // The begin reaches the session over the bus, so it may come after startManualCapture() has
    // finished; hence the wait. A failed ASSERT here leaves only this helper, and the calling test
    // goes on.
    void startCapture()
    {
        runTask(harness.lifecycle.startManualCapture(QStringLiteral("Design review")));
        ASSERT_TRUE(waitUntil([&] { return session->isRunning(); }));
    }
    std::shared_ptr<Meeting> storedMeeting() const
    {
        // Null unless there is exactly one meeting. Tests that dereference the result directly
        // rely on having created just one.
        const auto meetings = harness.stored<Meeting>();
        return meetings.size() == 1 ? meetings.front() : nullptr;
    }

    LifecycleHarness harness{30, false};
    TestUserDefaults defaults;
    AppEventBus bus;
    MeetingLifecycleBusBridge bridge;
    std::shared_ptr<ScriptedTranscriber> transcriber = std::make_shared<ScriptedTranscriber>();
    std::shared_ptr<ScriptedSummary> summary = std::make_shared<ScriptedSummary>();
    // Declared last and so destroyed first, while the context, the bus and the settings it was
    // given still exist.
    std::unique_ptr<MeetingLiveSession> session;
};

} // namespace

TEST(MeetingLiveSession, RunsRecognitionAndTheSummaryWhileTheCaptureRuns)
{
    LiveRig rig;
    rig.startCapture();
    // A running session doesn't yet mean a running recogniser: the engine is handed over by a
    // coroutine, so its start is awaited separately.
    ASSERT_TRUE(waitUntil([&] { return rig.transcriber->running; }));
    const auto meeting = rig.storedMeeting();
    ASSERT_TRUE(meeting);
    EXPECT_EQ(rig.session->meeting(), meeting->persistentModelID());
    // Two identifiers of one meeting are in play: the session reports the store's persistent ID,
    // while the summary engine is given the meeting's own UUID.
    EXPECT_EQ(rig.summary->meeting, meeting->id());
    EXPECT_TRUE(rig.summary->running);

    rig.transcriber->confirm(QStringLiteral("Hello there."), 0, 1.5);
    rig.transcriber->tentative(QStringLiteral("Shall we"));
    // The guess follows the confirmed text after a single space, though neither string sent
    // contains one at the join.
    ASSERT_TRUE(waitUntil([&] { return rig.session->transcript() == QStringLiteral("Hello there. Shall we"); }));
    // Only confirmed text reaches the summary.
    ASSERT_TRUE(waitUntil([&] { return *rig.summary->received == QStringList{QStringLiteral("Hello there.")}; }));

    rig.summary->refresh(QStringLiteral("They greet each other."));
    ASSERT_TRUE(waitUntil([&] {
        const auto stored = rig.storedMeeting();
        return stored && stored->liveSummary() == QStringLiteral("They greet each other.");
    }));

    runTask(rig.harness.lifecycle.stop());
    // The end travels over the bus too, so the engines may still be running when stop() returns.
    ASSERT_TRUE(waitUntil([&] { return !rig.transcriber->running && !rig.summary->running; }));
    EXPECT_FALSE(rig.session->isRunning());
    EXPECT_EQ(rig.session->transcript(), QString());
    EXPECT_EQ(rig.transcriber->stops, 1);
    EXPECT_EQ(rig.summary->stops, 1);
    // The summary stays on the ended meeting.
    EXPECT_EQ(rig.storedMeeting()->liveSummary(), QStringLiteral("They greet each other."));
}

// The page lays the whole live transcript out again on each notice: the
// engine repeating its guess, or confirming a blank line, says nothing.
TEST(MeetingLiveSession, SignalsTheTranscriptOnlyWhenItsTextChanges)
{
    LiveRig rig;
    rig.startCapture();
    ASSERT_TRUE(waitUntil([&] { return rig.transcriber->running; }));
    QStringList seen;
    // Connected once the engine runs, so changes made while the run starts up are not counted.
    QObject::connect(rig.session.get(), &MeetingLiveSession::transcriptChanged,
                     [&] { seen.append(rig.session->transcript()); });
    // Seven reports give four notices. The first guess is news; its two repeats, equal after
    // trimming, and the blank confirmation are not. The confirmed "Shall we start?" goes in front
    // of the guess that still stands, the empty guess then removes that guess, and "Yes." is
    // appended.
    rig.transcriber->tentative(QStringLiteral("Shall we"));
    rig.transcriber->tentative(QStringLiteral(" Shall we "));
    rig.transcriber->tentative(QStringLiteral("Shall we"));
    rig.transcriber->confirm(QStringLiteral("  "), 0, 0.5);
    rig.transcriber->confirm(QStringLiteral(" Shall we start? "), 0, 1.5);
    rig.transcriber->tentative(QStringLiteral(""));
    rig.transcriber->confirm(QStringLiteral("Yes."), 1.5, 2);
    const QStringList expected{QStringLiteral("Shall we"), QStringLiteral("Shall we start? Shall we"),
                               QStringLiteral("Shall we start?"), QStringLiteral("Shall we start? Yes.")};
    // Accepts a longer list as well, so that a surplus notice fails the exact comparison below and
    // shows its text instead of timing out here.
    ASSERT_TRUE(waitUntil([&] { return seen.size() >= expected.size(); })) << seen.join(u'|').toStdString();
    // Leaves time for a surplus notice that would arrive after the fourth.
    spinFor(std::chrono::milliseconds(50));
    EXPECT_EQ(seen, expected);
}

TEST(MeetingLiveSession, TheRecordingMeetingBecomesTheSidebarsOpenMeeting)
{
    LiveRig rig;
    // Starts from another value, so the check below shows that a capture overwrites an existing
    // choice and doesn't just fill an empty one.
    rig.defaults->setValue(ShellSettings::sidebarOpenLastMeetingID, QStringLiteral("an older meeting"));
    rig.startCapture();
    const auto meeting = rig.storedMeeting();
    ASSERT_TRUE(meeting);
    EXPECT_EQ(MeetingOpenStorage::decode(rig.defaults->value(ShellSettings::sidebarOpenLastMeetingID)),
              meeting->persistentModelID());

    // The meeting stays the open one once it has ended: its page then shows
    // the transcript.
    runTask(rig.harness.lifecycle.stop());
    ASSERT_TRUE(waitUntil([&] { return !rig.session->isRunning(); }));
    EXPECT_EQ(MeetingOpenStorage::decode(rig.defaults->value(ShellSettings::sidebarOpenLastMeetingID)),
              meeting->persistentModelID());
}

TEST(MeetingLiveSession, AFailedRefreshOrARefusedSaveKeepsTheStoredSummary)
{
    LiveRig rig;
    rig.startCapture();
    rig.summary->refresh(QStringLiteral("First."));
    ASSERT_TRUE(waitUntil([&] { return rig.storedMeeting()->liveSummary() == QStringLiteral("First."); }));

    rig.summary->fail(QStringLiteral("provider unreachable"));
    {
        // The trigger is part of the database file, so it also binds the connection the
        // lifecycle's context saves through: every UPDATE of a meeting row is aborted while
        // inserts still pass. The block closes this second connection before the next refresh.
        SqliteDatabase other(rig.harness.storePath, SqliteDatabase::OpenMode::existingOnly);
        other.execute(QStringLiteral("CREATE TRIGGER refuse_update BEFORE UPDATE ON \"Meeting\" BEGIN SELECT "
                                     "RAISE(ABORT, 'disk is full'); END"));
    }
    rig.summary->refresh(QStringLiteral("Second."));
    // The refused refresh is taken back out of the context too.
    ASSERT_TRUE(waitUntil([&] {
        // Reads the context's own object. The store would say "First." in either case, because the
        // trigger keeps the update out of it.
        return rig.harness.context().model<Meeting>(*rig.session->meeting())->liveSummary()
               == QStringLiteral("First.");
    }));
    rig.summary->refresh(QStringLiteral("Third."));
    // No event marks a save that was refused, so the test waits a fixed time before it reads the
    // store.
    spinFor(50ms);
    EXPECT_EQ(rig.storedMeeting()->liveSummary(), QStringLiteral("First."));
    {
        SqliteDatabase other(rig.harness.storePath, SqliteDatabase::OpenMode::existingOnly);
        other.execute(QStringLiteral("DROP TRIGGER refuse_update"));
    }
    // With the trigger gone the next refresh is stored, so neither the reported failure nor the
    // refused saves ended the run or left the context unable to save.
    rig.summary->refresh(QStringLiteral("Fourth."));
    ASSERT_TRUE(waitUntil([&] { return rig.storedMeeting()->liveSummary() == QStringLiteral("Fourth."); }));
    EXPECT_TRUE(rig.session->isRunning());
}

TEST(MeetingLiveSession, WithoutRecognitionTheSummaryStillRuns)
{
    // Answers null instead of leaving the source empty, which would bring in the rig's own
    // transcriber.
    LiveRig rig([] { return readyEngine(nullptr); });
    rig.startCapture();
    ASSERT_TRUE(waitUntil([&] { return rig.summary->running; }));
    rig.summary->refresh(QStringLiteral("Quiet so far."));
    ASSERT_TRUE(waitUntil([&] { return rig.storedMeeting()->liveSummary() == QStringLiteral("Quiet so far."); }));
    EXPECT_EQ(rig.session->transcript(), QString());
    runTask(rig.harness.lifecycle.stop());
    ASSERT_TRUE(waitUntil([&] { return !rig.summary->running; }));
}

// The page says no words will come, rather than that they will, only while
// a run is up that has nothing to recognise them with.
TEST(MeetingLiveSession, ARunWithoutRecognitionSaysItHearsNoWords)
{
    for (const bool recognises : {false, true}) {
        SCOPED_TRACE(recognises ? "with recognition" : "without recognition");
        auto engine = std::make_shared<ScriptedTranscriber>();
        LiveRig rig([engine, recognises] { return readyEngine(recognises ? engine : nullptr); });
        EXPECT_FALSE(rig.session->hearsNoWords());
        rig.startCapture();
        if (recognises) {
            // Waits for the engine first: until the source has answered, the session can't know
            // whether words will come.
            ASSERT_TRUE(waitUntil([&] { return engine->running; }));
            EXPECT_FALSE(rig.session->hearsNoWords());
        } else {
            ASSERT_TRUE(waitUntil([&] { return rig.session->hearsNoWords(); }));
        }
        runTask(rig.harness.lifecycle.stop());
        ASSERT_TRUE(waitUntil([&] { return !rig.session->isRunning(); }));
        // True only during a run: in the case without recognition it was true a moment ago and has
        // to fall back with the end.
        EXPECT_FALSE(rig.session->hearsNoWords());
    }
}

TEST(MeetingLiveSession, ACaptureThatEndsWhileRecognitionIsChosenNeverStartsIt)
{
    // Declared before the rig, so it outlives the source that holds its address.
    Gate chosen;
    std::shared_ptr<ScriptedTranscriber> engine = std::make_shared<ScriptedTranscriber>();
    LiveRig rig([&chosen, engine] { return engineAfter(&chosen, engine); });
    rig.startCapture();
    // One waiter shows that the session has asked for an engine and not yet received it, which is
    // the moment the capture has to end in.
    ASSERT_TRUE(waitUntil([&] { return chosen.waiting() == 1; }));
    runTask(rig.harness.lifecycle.stop());
    // The summary stops while the choice is still pending, so the end doesn't wait for the
    // recogniser.
    ASSERT_TRUE(waitUntil([&] { return !rig.summary->running; }));
    chosen.open();
    ASSERT_TRUE(waitUntil([&] { return chosen.waiting() == 0; }));
    // The source has its answer by now; this gives the session time to act on it, so that a late
    // start would show in the count.
    spinFor(50ms);
    EXPECT_EQ(engine->starts, 0);
    EXPECT_FALSE(rig.session->isRunning());
}

TEST(MeetingLiveSession, destroyDuringWorkStopsBothEngines)
{
    LiveRig rig;
    rig.startCapture();
    ASSERT_TRUE(waitUntil([&] { return rig.transcriber->running && rig.summary->running; }));
    // Destroys the session in mid-run, with no end sent over the bus. The rig still shares
    // ownership of both engines, so their flags can be read afterwards.
    rig.session.reset();
    ASSERT_TRUE(waitUntil([&] { return !rig.transcriber->running && !rig.summary->running; }));
    // Late events of the stopped run reach no one.
    rig.transcriber->confirm(QStringLiteral("late"), 0, 1);
    rig.summary->refresh(QStringLiteral("late"));
    spinFor(50ms);
    runTask(rig.harness.lifecycle.stop());
    // No value at all, which is different from an empty text: this meeting never had a refresh
    // saved.
    EXPECT_EQ(rig.storedMeeting()->liveSummary(), std::nullopt);
}

TEST(MeetingLiveSession, ANewCaptureReplacesTheRunOfTheLast)
{
    LiveRig rig;
    rig.startCapture();
    // Taken as a copy, because the session's own value changes with the second begin.
    const auto first = *rig.session->meeting();
    // The lifecycle allows one capture at a time; a second begin stands for a
    // capture whose end the session never heard of.
    const auto other = Meeting::make(QUuid::createUuid(), QStringLiteral("Stand-up"));
    rig.harness.context().insert(other);
    rig.harness.context().save();
    // Calls the session directly and awaits it. The old engines are stopped by the time it
    // returns, so their counts are checked without waiting; the new recogniser may start later and
    // is waited for.
    runTask(rig.session->begin(other->persistentModelID()));
    EXPECT_EQ(rig.session->meeting(), other->persistentModelID());
    EXPECT_EQ(rig.transcriber->stops, 1);
    EXPECT_EQ(rig.summary->stops, 1);
    ASSERT_TRUE(waitUntil([&] { return rig.transcriber->starts == 2 && rig.transcriber->running; }));
    EXPECT_TRUE(rig.summary->running);
    // The first meeting's end no longer ends anything.
    runTask(rig.session->end(first));
    // An end counts only for the meeting that is running, so a late end of a replaced capture
    // leaves the present one alone.
    EXPECT_TRUE(rig.session->isRunning());
    runTask(rig.session->end(other->persistentModelID()));
    EXPECT_FALSE(rig.transcriber->running);
    EXPECT_FALSE(rig.summary->running);
}
