/*
 * Runs the live engine through its event stream: a run is started, read in the background by a
 * collector, and ended by stop, a newer start, a failure, a reader that quits or the engine's
 * release. The way it ends decides what the reader sees last. Stopping after Started yields
 * Completed, a failure yields Failed, and a superseded or released run simply ends. Scripted
 * sources let tests count opens and provoke failures, while two tests feed real speech. A test
 * that wants a result must see Started before it stops, because a stop during loading emits
 * nothing.
 */
#include "Platform/Speech/FileSpeechAudioSource.h"
#include "Platform/Audio/PulseContext.h"
#include "Platform/Speech/PulseSpeechAudioSource.h"
#include "Platform/Speech/ScriptedAudioSource.h"
#include "Platform/Speech/SpeechPipeline.h"
#include "Transcription/Contracts/EventStreamReader.h"
#include "Transcription/OnDevice/LocalWhisperStreamingEngine.h"
#include "Transcription/OnDevice/OnDeviceTestSupport.h"
#include "support/PulseFixture.h"

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;
using Kind = TranscriptionEvent::Kind;

namespace {

// Reads a run's events in the background, as a live-captions view would.
class EventCollector
{
public:
    // QCoro tasks start eagerly, so reading begins inside this constructor. The coroutine co-owns
    // the state and does not depend on the collector's address.
    explicit EventCollector(TranscriptionEventStream stream, CancellationToken token = {})
        : m_state(std::make_shared<State>())
        , m_task(collect(std::move(stream), m_state, std::move(token)))
    {
    }
    // Returns a snapshot: events that arrive later do not change a list already handed out.
    QList<TranscriptionEvent> events() const { return m_state->events; }
    QList<Kind> kinds() const { return kindsOf(m_state->events); }
    bool ended() const { return m_state->ended; }
    // Looks through the whole history, so it returns at once when the kind arrived before the
    // call. False means the timeout passed.
    bool waitForKind(Kind kind, std::chrono::milliseconds timeout = 30s) const
    {
        return waitUntil([&] { return kinds().contains(kind); }, timeout);
    }
    // The end of the stream is not the same as a terminal event: a superseded run ends here with
    // neither Completed nor Failed.
    bool waitForEnd(std::chrono::milliseconds timeout = 30s) const
    {
        return waitUntil([&] { return ended(); }, timeout);
    }

private:
    // Held through a shared pointer because both the collector and the suspended coroutine use it.
    struct State
    {
        QList<TranscriptionEvent> events;
        // Set after the last append, so once it is true the event list is complete.
        bool ended = false;
    };
    // Static with by-value parameters: they are copied into the coroutine frame and stay valid
    // across each suspension, which references or a captured this would not guarantee.
    static QCoro::Task<void> collect(TranscriptionEventStream stream, std::shared_ptr<State> state,
                                     CancellationToken token)
    {
        while (true) {
            // An empty result leaves the loop; it is the one way to reach the ended flag.
            auto event = co_await stream.next(token);
            if (!event)
                break;
            state->events.append(std::move(*event));
        }
        state->ended = true;
    }
    // Must be declared before the task. Members are initialised in declaration order, and the
    // eager coroutine takes a copy of this pointer at once.
    std::shared_ptr<State> m_state;
    QCoro::Task<void> m_task;
};

SpeechSegment raw(float start, float end, const char *text)
{
    return {start, end, QString::fromUtf8(text)};
}

// Builds engines on a scripted, file or PulseAudio source, with the model name fixed to tiny.en so
// that tests can expect it in results.
class LocalWhisperStreamingEngineTest : public OnDeviceEngineTest
{
protected:
    std::unique_ptr<LocalWhisperStreamingEngine> makeEngine(std::shared_ptr<SpeechAudioSource> source,
                                                            std::optional<PrewarmedKitHandle> kit = std::nullopt,
                                                            const QString &modelFolder = {})
    {
        // An empty folder selects the fixture's working model. The URL and the config are both
        // built from this one value, so they cannot disagree.
        const QString f = modelFolder.isEmpty() ? folder : modelFolder;
        return std::make_unique<LocalWhisperStreamingEngine>(QUrl::fromLocalFile(f), QStringLiteral("tiny.en"),
                                                             std::move(source), std::move(kit), config(f));
    }
};

} // namespace

// Plays the transcriber's part by calling handleStateUpdate directly, which makes the confirmed
// and tentative lists exact instead of depending on decoded audio.
TEST_F(LocalWhisperStreamingEngineTest, StateReportsBecomeEventsAndStopFlushesTheTentativeTail)
{
    auto source = std::make_shared<ScriptedAudioSource>();
    auto engine = makeEngine(source);
    EventCollector run(engine->startStreaming(std::nullopt));
    ASSERT_TRUE(run.waitForKind(Kind::Started));
    EXPECT_EQ(source->starts, 1);
    // Reports are matched against this id, so it is read while the run is live and reused below
    // for the valid reports and for the late one.
    const quint64 id = engine->currentRunId();

    const auto a = raw(0, 1, " Hello,  there"); // no special token: unchanged, spaces and all
    // A segment with special tokens is cleaned as a whole: the tokens go, the two tabs collapse to
    // one space and the ends are trimmed, giving "we met".
    const auto b = raw(1, 2, "<|startoftranscript|> we\t\tmet <|endoftext|>");
    const auto c = raw(2, 3, " again");
    const auto d = raw(3, 4, " and");
    const auto e = raw(4, 5, " then");
    const TranscriptionSegmentDTO A{0, 1, QStringLiteral(" Hello,  there")}, B{1, 2, QStringLiteral("we met")},
        C{2, 3, QStringLiteral(" again")}, D{3, 4, QStringLiteral(" and")}, E{4, 5, QStringLiteral(" then")};

    // One call to handleStateUpdate and the exact events it must add.
    struct Report
    {
        const char *name;
        quint64 runId;
        // Both lists are full states, not increments: the confirmed list repeats what earlier
        // reports already confirmed.
        QList<SpeechSegment> confirmed, unconfirmed;
        QList<TranscriptionEvent> expected;
    };
    const auto progress = TranscriptionEvent::progress(0);
    // The order matters, since each report is judged against what the earlier ones left behind.
    // With one segment accumulated, a confirmed list of three emits those at index 1 and 2. The
    // tentative list is announced only when it differs from the last one, so {d, e} sent twice
    // gives one update.
    const std::vector<Report> reports = {
        {"first confirmed segment and a tentative one",
         id,
         {a},
         {b},
         {TranscriptionEvent::segmentEmitted(A), TranscriptionEvent::unconfirmedSegmentsUpdated({B}), progress}},
        {"the same report again: progress only", id, {a}, {b}, {progress}},
        {"three confirmed after one: the second and third, in order",
         id,
         {a, b, c},
         {d, e},
         {TranscriptionEvent::segmentEmitted(B), TranscriptionEvent::segmentEmitted(C),
          TranscriptionEvent::unconfirmedSegmentsUpdated({D, E}), progress}},
        {"a shorter confirmed list emits no segment", id, {a}, {d, e}, {progress}},
        {"a report of another run is dropped", id + 100, {a, b, c, d}, {}, {}},
    };
    for (const auto &r : reports) {
        SCOPED_TRACE(r.name);
        // Marks where this report's events begin, so the slice below leaves out those of earlier
        // reports.
        const auto before = run.events().size();
        engine->handleStateUpdate(r.runId, r.confirmed, r.unconfirmed);
        // A fixed wait instead of a condition, because the foreign report must add nothing and
        // there would be no event to wait for.
        spinFor(50ms);
        EXPECT_EQ(run.events().mid(before), r.expected);
    }
    // The shorter list did not take B and C back, and the foreign report did not add D.
    EXPECT_EQ(engine->accumulated(), (TranscriptionSegmentList{A, B, C}));

    runTask(engine->stop(), 30s);
    ASSERT_TRUE(run.waitForEnd());
    // The three accumulated segments come first, then the last tentative pair, giving five. The
    // run was started without a language and reports "en".
    EXPECT_EQ(run.events().back(),
              TranscriptionEvent::completed({QStringLiteral("en"), QStringLiteral("tiny.en"), {A, B, C, D, E}, std::nullopt}));
    EXPECT_FALSE(source->running) << "stop closes the capture";
    EXPECT_FALSE(engine->isCapturing());

    // Late reports of the stopped run change nothing.
    engine->handleStateUpdate(id, {a, b, c, d}, {});
    // Stopping has emptied the list. Had the late report been accepted, its four confirmed
    // segments would show up here.
    EXPECT_TRUE(engine->accumulated().isEmpty());
}

// Both runs share one engine, so the language has to come from the argument of the run itself.
TEST_F(LocalWhisperStreamingEngineTest, TheCompletedResultCarriesTheRunsLanguage)
{
    const std::vector<std::pair<std::optional<QString>, QString>> cases = {
        {std::nullopt, QStringLiteral("en")},
        {QStringLiteral("de"), QStringLiteral("de")},
    };
    auto engine = makeEngine(std::make_shared<ScriptedAudioSource>());
    // The collector lives for one pass, so each run is read by its own collector and has ended
    // before the next begins.
    for (const auto &[language, expected] : cases) {
        EventCollector run(engine->startStreaming(language));
        ASSERT_TRUE(run.waitForKind(Kind::Started));
        runTask(engine->stop(), 30s);
        ASSERT_TRUE(run.waitForEnd());
        const auto events = run.events();
        const auto *completed = events.back().as<TranscriptionEvent::Completed>();
        // The typed accessor gives null for an event of another kind, so this check must come
        // before the result is read.
        ASSERT_NE(completed, nullptr);
        EXPECT_EQ(completed->result.language, expected);
        // The test feeds no reports, so there is nothing confirmed and no tail to flush.
        EXPECT_TRUE(completed->result.segments.isEmpty());
    }
    // The decoder options leave a missing language unset; the "en" expected above appears only in
    // the result.
    EXPECT_EQ(LocalWhisperStreamingEngine::decodingOptions(std::nullopt).language, std::nullopt);
    EXPECT_TRUE(LocalWhisperStreamingEngine::decodingOptions(QStringLiteral("de")).promptTokens.isEmpty());
}

TEST_F(LocalWhisperStreamingEngineTest, SpeechPacedInRealTimeStreamsConfirmedAndTentativeSegments)
{
    // About forty seconds of speech, longer than one decoding window, played
    // at twice the real pace.
    const QString wav = spoken(QStringLiteral(
        "Good morning everyone. Thanks for joining the weekly planning meeting. Today we will go over the budget, "
        "the hiring plan for the next quarter, and the launch date of the new product. Let us start with the budget. "
        "Spending on cloud services went up by twelve percent, mostly because of the new analytics pipeline. "
        "Marketing stayed within its limits, and travel costs were lower than expected. For hiring, we plan to add "
        "two engineers and one designer before the end of March. The launch is still planned for the second week "
        "of April, but the onboarding flow needs another round of testing. Please send your comments by Friday."));
    ASSERT_FALSE(wav.isEmpty());
    // At pace 2.0, forty seconds of speech take about twenty seconds to play, well inside the wait
    // for the first confirmed segment.
    auto source = std::make_shared<FileSpeechAudioSource>(wav, 2.0);
    // Created before the engine so that the flush line written during stop is captured.
    LogCapture logs;
    auto engine = makeEngine(source);
    EventCollector run(engine->startStreaming(QStringLiteral("en")));
    ASSERT_TRUE(run.waitForKind(Kind::Started));
    // Segments are confirmed while the speaker goes on (at the latest when
    // the window outgrows one decoding window).
    EXPECT_TRUE(run.waitForKind(Kind::SegmentEmitted, 90s));
    // Stops without waiting for the file to play out, so a tentative tail may or may not exist at
    // this moment; the checks below allow for both.
    runTask(engine->stop(), 30s);
    ASSERT_TRUE(run.waitForEnd());

    const auto events = run.events();
    EXPECT_EQ(events.front(), TranscriptionEvent::started());
    const auto *completed = events.back().as<TranscriptionEvent::Completed>();
    ASSERT_NE(completed, nullptr) << describe(events.back()).toStdString();
    TranscriptionSegmentList lastTentative;
    int tentativeUpdates = 0;
    for (const auto &e : events) {
        if (const auto *update = e.as<TranscriptionEvent::UnconfirmedSegmentsUpdated>()) {
            // Each update replaces the whole tentative list, so only the newest counts: {B}
            // followed by {D, E} leaves {D, E}.
            lastTentative = update->segments;
            ++tentativeUpdates;
        }
        if (const auto *p = e.as<TranscriptionEvent::Progress>()) {
            // A live run reports activity, not a share of the work done, so the fraction stays at
            // zero.
            EXPECT_EQ(p->fraction, 0.0);
        }
    }
    const auto confirmed = emittedSegments(events);
    EXPECT_FALSE(confirmed.isEmpty());
    // Makes sure that tentative text was seen during the run, even if the last update left the
    // list empty.
    EXPECT_GT(tentativeUpdates, 0);
    // The result: every confirmed segment in order, then the tentative tail.
    EXPECT_EQ(completed->result.segments, confirmed + lastTentative);
    EXPECT_EQ(completed->result.modelName, QStringLiteral("tiny.en"));
    EXPECT_FALSE(source->isRunning());
    // The log line is expected only when there was a tail to flush.
    if (!lastTentative.isEmpty()) {
        EXPECT_EQ(logs.linesContaining(QStringLiteral("flushing")).size(), 1);
    }
}

// Covers stop on an engine that was never started, then stop right after a start.
TEST_F(LocalWhisperStreamingEngineTest, StopWhileLoadingNeverOpensTheMicrophone)
{
    auto source = std::make_shared<ScriptedAudioSource>();
    LogCapture logs;
    auto engine = makeEngine(source);

    // Never started: the mid-load line and nothing else.
    runTask(engine->stop(), 10s);
    // One capture spans both halves of the test, so this count is 1 here and must reach 2 after
    // the second stop.
    EXPECT_EQ(logs.linesContaining(QStringLiteral("streamer nil (mid-load)")).size(), 1);

    // Stopped while the model loads.
    auto stream = engine->startStreaming(std::nullopt);
    // Called without waiting for Started, which is what places the stop inside the load.
    runTask(engine->stop(), 30s);
    EXPECT_TRUE(stream.isFinished());
    EXPECT_TRUE(readAll(stream).isEmpty()) << "no started, no terminal event";
    // Gives a load that finishes late time to open the source by mistake before the checks.
    spinFor(300ms);
    // Counts opens, so even a capture that was opened and closed again would be noticed.
    EXPECT_EQ(source->starts, 0);
    EXPECT_EQ(logs.linesContaining(QStringLiteral("streamer nil (mid-load)")).size(), 2);
    EXPECT_EQ(logs.linesContaining(QStringLiteral("cancelled during ensureLoaded")).size(), 1);
    EXPECT_TRUE(logs.linesContaining(QStringLiteral("heartbeat")).isEmpty());
}

// Starting again needs no stop in between: the engine retires the earlier run itself, whether that
// run is capturing or still loading.
TEST_F(LocalWhisperStreamingEngineTest, ANewStartEndsTheEarlierRunAndKeepsOneCapture)
{
    struct Case
    {
        const char *name;
        // Decides whether the test waits for Started before the second start.
        bool earlierCapturing;
        QString logLine;
    };
    const std::vector<Case> cases = {
        {"while capturing", true, QStringLiteral("while a session was active")},
        {"while loading", false, QStringLiteral("while a session was loading")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto first = std::make_shared<ScriptedAudioSource>();
        LogCapture logs;
        // The second run captures from the same engine's source; count opens.
        auto engine = makeEngine(first);
        EventCollector earlier(engine->startStreaming(std::nullopt));
        // Skipping this wait makes the second start arrive while the first run still loads.
        if (c.earlierCapturing) {
            ASSERT_TRUE(earlier.waitForKind(Kind::Started));
        }
        EventCollector later(engine->startStreaming(std::nullopt));
        ASSERT_TRUE(earlier.waitForEnd());
        EXPECT_FALSE(earlier.kinds().contains(Kind::Completed));
        // A superseded run gets no terminal event. It holds Started if it got that far, and is
        // empty if it was replaced during the load.
        EXPECT_EQ(earlier.kinds(), c.earlierCapturing ? QList<Kind>{Kind::Started} : QList<Kind>{});
        EXPECT_EQ(logs.linesContaining(c.logLine).size(), 1);

        ASSERT_TRUE(later.waitForKind(Kind::Started));
        // Leaves time for a surplus open by the replaced run to show up in the count.
        spinFor(200ms);
        EXPECT_EQ(first->starts, c.earlierCapturing ? 2 : 1) << "one open per capturing run";
        // Both runs share this source object, so closing the earlier capture must not leave the
        // later one closed.
        EXPECT_TRUE(first->running);
        runTask(engine->stop(), 30s);
        ASSERT_TRUE(later.waitForEnd());
        EXPECT_EQ(later.kinds().back(), Kind::Completed);
        EXPECT_FALSE(first->running);
    }
}

// A capture must not outlive its audience: cancelling the reader or destroying the engine has to
// release the source.
TEST_F(LocalWhisperStreamingEngineTest, NobodyListeningClosesTheCapture)
{
    // A consumer that stops reading.
    {
        auto source = std::make_shared<ScriptedAudioSource>();
        auto engine = makeEngine(source);
        // Its token goes to the collector alone; the engine is not told directly and has to react
        // to the reader leaving.
        CancellationSource stopReading;
        EventCollector run(engine->startStreaming(std::nullopt), stopReading.token());
        ASSERT_TRUE(run.waitForKind(Kind::Started));
        ASSERT_TRUE(source->running);
        stopReading.cancel();
        // Polls both conditions, because the capture closes some time after the cancellation and
        // not within the call.
        EXPECT_TRUE(waitUntil([&] { return !source->running && !engine->isCapturing(); }));
        // A later stop has nothing to complete.
        runTask(engine->stop(), 10s);
    }
    // The engine is released mid-run.
    {
        auto source = std::make_shared<ScriptedAudioSource>();
        auto engine = makeEngine(source);
        EventCollector run(engine->startStreaming(std::nullopt));
        ASSERT_TRUE(run.waitForKind(Kind::Started));
        engine.reset();
        // Checked with no wait: the source must already be closed when the engine's destructor
        // returns.
        EXPECT_FALSE(source->running);
        ASSERT_TRUE(run.waitForEnd());
        // The collector outlives the engine and sees the stream end without Completed or Failed.
        EXPECT_EQ(run.kinds(), QList<Kind>{Kind::Started});
    }
}

// Failures travel as events, and the kinds show how far the run got: a load failure comes before
// Started, a capture failure after it.
TEST_F(LocalWhisperStreamingEngineTest, LoadAndCaptureFailuresArriveAsFailed)
{
    struct Case
    {
        const char *name;
        QString modelFolder;
        // Set for a source that refuses to open; empty lets the open succeed.
        QString openError;
        // When set, the test breaks the capture with this text once it is running.
        QString lostWith;
        QList<Kind> kinds;
        QString message;
    };
    const std::vector<Case> cases = {
        {"no model",
         dir.filePath(QStringLiteral("not-installed")),
         {},
         {},
         {Kind::Failed},
         QStringLiteral("does not exist")},
        {"microphone cannot be opened",
         {},
         QStringLiteral("Cannot capture audio from mic: no such entity"),
         {},
         {Kind::Started, Kind::Failed},
         QStringLiteral("no such entity")},
        {"microphone lost",
         {},
         {},
         QStringLiteral("PulseAudio capture stream failed: device unplugged"),
         {Kind::Started, Kind::Failed},
         QStringLiteral("device unplugged")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto source = std::make_shared<ScriptedAudioSource>();
        // Must be in place before the run starts, since the engine opens the source on its own.
        source->openError = c.openError;
        auto engine = makeEngine(source, std::nullopt, c.modelFolder);
        EventCollector run(engine->startStreaming(std::nullopt));
        if (!c.lostWith.isEmpty()) {
            ASSERT_TRUE(run.waitForKind(Kind::Started));
            // Started alone does not prove that the source is open, as the case that cannot open
            // also reports it. The loss is therefore provoked only once the source runs.
            ASSERT_TRUE(waitUntil([&] { return source->running; }));
            source->fail(c.lostWith);
        }
        ASSERT_TRUE(run.waitForEnd());
        EXPECT_EQ(run.kinds(), c.kinds);
        const QString message = run.events().back().as<TranscriptionEvent::Failed>()->message;
        EXPECT_TRUE(message.contains(c.message)) << message.toStdString();
        EXPECT_FALSE(source->running);
        runTask(engine->stop(), 10s);
        // Compares the total again after stop, so an extra Completed or a second Failed would
        // show.
        EXPECT_EQ(run.events().size(), c.kinds.size()) << "stop after a failure adds nothing";
    }
}

// A pipeline handed over at construction serves more than one run.
TEST_F(LocalWhisperStreamingEngineTest, APrewarmedPipelineIsAdoptedWithoutLoading)
{
    auto kit = SpeechPipeline::loadBlocking(config());
    // The count also includes loads made outside this engine, so a baseline is taken after the
    // kit's own load.
    const int loads = SpeechPipeline::loadCount();
    LogCapture logs;
    // Only the handle can serve: the engine's own folder does not exist.
    LocalWhisperStreamingEngine engine(QUrl::fromLocalFile(dir.filePath(QStringLiteral("elsewhere"))),
                                       QStringLiteral("tiny.en"), std::make_shared<ScriptedAudioSource>(),
                                       PrewarmedKitHandle{kit, QUrl::fromLocalFile(folder)});
    // The second pass shows that stopping a run does not discard the pipeline.
    for (int run = 0; run < 2; ++run) {
        EventCollector events(engine.startStreaming(std::nullopt));
        ASSERT_TRUE(events.waitForKind(Kind::Started));
        runTask(engine.stop(), 10s);
    }
    EXPECT_EQ(SpeechPipeline::loadCount(), loads);
    EXPECT_EQ(engine.pipeline(), kit);
    // One line per run.
    EXPECT_EQ(logs.linesContaining(QStringLiteral("reusing cached speech pipeline")).size(), 2);
}

// Sends speech through a PulseAudio source, then names a source that does not exist.
TEST_F(LocalWhisperStreamingEngineTest, CapturesSpeechFromAPulseAudioMicrophone)
{
    CORVANE_REQUIRE_PULSE(pulse);
    const auto microphone = pulse->addMicrophone(QStringLiteral("desk-mic"));
    ASSERT_TRUE(microphone);
    const QString wav = spoken(QStringLiteral("Hello everyone, this is the live caption check for the meeting."));
    ASSERT_FALSE(wav.isEmpty());

    // Shared by both sources in this test, the working one and the missing one.
    const auto context = std::make_shared<PulseContext>();
    auto source = std::make_shared<PulseSpeechAudioSource>(microphone->sourceName, context);
    auto engine = makeEngine(source);
    EventCollector run(engine->startStreaming(std::nullopt));
    ASSERT_TRUE(run.waitForKind(Kind::Started));
    ASSERT_TRUE(waitUntil([&] { return source->isRunning(); }));
    // The speech is played into the microphone's feed sink and captured from its source, the two
    // ends of one virtual device. Capture must already run, or the beginning would be lost.
    ASSERT_TRUE(pulse->playAndWait(wav, microphone->feedSinkName));
    // Speech was heard: the transcriber reported at least once.
    EXPECT_TRUE(run.waitForKind(Kind::Progress, 60s));
    runTask(engine->stop(), 30s);
    ASSERT_TRUE(run.waitForEnd());
    EXPECT_EQ(run.kinds().back(), Kind::Completed);
    EXPECT_FALSE(source->isRunning());

    // A source name that does not exist fails the run with the device named.
    auto missing = std::make_shared<PulseSpeechAudioSource>(QStringLiteral("no-such-mic"), context);
    auto other = makeEngine(missing);
    EventCollector failed(other->startStreaming(std::nullopt));
    ASSERT_TRUE(failed.waitForEnd());
    // The model loads before the device is opened, so a bad device name still gives Started first.
    ASSERT_EQ(failed.kinds(), (QList<Kind>{Kind::Started, Kind::Failed}));
    EXPECT_TRUE(
        failed.events().back().as<TranscriptionEvent::Failed>()->message.contains(QStringLiteral("no-such-mic")));
}

// Here the load itself succeeds and the missing tokenizer is what stops the run.
TEST_F(LocalWhisperStreamingEngineTest, AModelWithoutATokenizerIsRefusedBeforeCapture)
{
    const QString noTokenizer = dir.filePath(QStringLiteral("odd"));
    WhisperTestModelOptions options;
    // Without this token the model file loads but offers no tokenizer.
    options.spaceToken = false;
    ASSERT_TRUE(writeWhisperTestModel(QDir(noTokenizer).filePath(QStringLiteral("ggml-odd.bin")), options));
    auto source = std::make_shared<ScriptedAudioSource>();
    LogCapture logs;
    auto engine = makeEngine(source, std::nullopt, noTokenizer);
    EventCollector run(engine->startStreaming(std::nullopt));
    ASSERT_TRUE(run.waitForEnd());
    // Compares the complete list, so a Started before the failure would break the test.
    EXPECT_EQ(run.events(),
              QList<TranscriptionEvent>{TranscriptionEvent::failed(QStringLiteral("tokenizer unavailable"))});
    EXPECT_EQ(source->starts, 0);
    EXPECT_EQ(logs.linesContaining(QStringLiteral("tokenizer NIL after load — refusing to start")).size(), 1);
}
