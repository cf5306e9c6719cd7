/*
 * Runs RecordingPipeline from its entry points to the stored rows, with scripted engines and
 * recorders in place of real ones and a real SQLite file underneath. A typical test scripts the
 * engine's events, builds the pipeline from a PipelineHarness, drives one entry with runTask, and
 * then compares the pipeline status, the rows, the analytics events and the hook runs. Services,
 * settings and hook chains are prepared before the pipeline is built. Tests that loop over a table
 * of cases make a new harness per case, so no rows or events carry over from one case to the next.
 */
#include "Corvane/Pipeline/DefaultRecordingTitle.h"
#include "Corvane/Pipeline/PipelineSettings.h"
#include "Corvane/AppState/AppEventBus.h"
#include "PipelineHarness.h"
#include "Platform/Analytics/DefaultErrorAnalytics.h"
#include "Platform/Store/SqliteDatabase.h"
#include "support/LogCapture.h"
#include "support/RunTask.h"
#include "Models/VocabularyTerm.h"
#include "Transcription/OnDevice/LocalWhisperTranscriptionEngine.h"
#include "Transcription/SpeechModels/FakeModelStore.h"

#include <QLocale>
#include <QSignalSpy>

#include <cmath>
#include <limits>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

using Event = TranscriptionEvent;

// Counts the hook runs it sees, and when.
class RecordingCountingHook final : public PostTranscribeHook
{
public:
    int runs = 0;
    QString lastAudioFilename;
    std::optional<QString> lastSubfolder;
    // Finishes without suspending, so as a blocking hook it has its values in place when the chain
    // returns. The last values overwrite earlier ones; runs tells whether there was more than one
    // call.
    QCoro::Task<void> run(PostTranscribeContext context) override
    {
        ++runs;
        lastAudioFilename = context.audioFilename;
        lastSubfolder = context.destinationSubfolder;
        co_return;
    }
};

} // namespace

TEST(PipelineStatus, EqualityComparesPayloadsAndNaNEqualsNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(PipelineStatus::transcribing(0.5), PipelineStatus::transcribing(0.5));
    EXPECT_NE(PipelineStatus::transcribing(0.5), PipelineStatus::transcribing(0.25));
    // Both sides hold the same NaN and still differ, because the payload is compared by the rules
    // for doubles. Code that skips a notification for an equal status would therefore not skip a
    // repeated NaN progress.
    EXPECT_NE(PipelineStatus::transcribing(nan), PipelineStatus::transcribing(nan));
    EXPECT_EQ(PipelineStatus::failed(QStringLiteral("a")), PipelineStatus::failed(QStringLiteral("a")));
    EXPECT_NE(PipelineStatus::failed(QStringLiteral("a")), PipelineStatus::failed(QStringLiteral("b")));
    EXPECT_NE(PipelineStatus::completed(), PipelineStatus::idle());
}

// What the event stream decides, one script per row: the last terminal event
// of each kind is kept, a failure beats a result, and only the end of the
// stream ends the reading.
TEST(RecordingPipeline, TheEventStreamDecidesTheOutcome)
{
    // The two results differ in their number of segments, so the stored count shows which one was
    // kept: 1 for a, 2 for b, and 3 if both had been merged.
    const auto a = ScriptedTranscriptionEngine::result({seg(0, 1, "first")});
    const auto b = ScriptedTranscriptionEngine::result({seg(0, 2, "second"), seg(2, 3, "third")});
    struct Case
    {
        const char *name;
        QList<Event> events;
        PipelineStatus status;
        qint64 savedSegments; // -1: nothing saved
    };
    // Result and failure appear in both orders because the failure has to win either way, not just
    // when it comes last. The last row ends without either, and the pipeline supplies the failure
    // text itself.
    const Case cases[] = {
        {"progress then completed",
         {Event::started(), Event::progress(0.5), Event::completed(a)},
         PipelineStatus::completed(),
         1},
        {"completed then failed",
         {Event::completed(a), Event::failed(QStringLiteral("engine broke"))},
         PipelineStatus::failed(QStringLiteral("engine broke")),
         -1},
        {"failed then completed",
         {Event::failed(QStringLiteral("engine broke")), Event::completed(a)},
         PipelineStatus::failed(QStringLiteral("engine broke")),
         -1},
        {"two results keep the second", {Event::completed(a), Event::completed(b)}, PipelineStatus::completed(), 2},
        {"no terminal event",
         {Event::started(), Event::progress(0.3)},
         PipelineStatus::failed(QStringLiteral("Transcription stream ended without a terminal event")),
         -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PipelineHarness h;
        auto engine = std::make_shared<ScriptedTranscriptionEngine>(c.events);
        auto pipeline = h.pipeline(engine);
        VoiceMemoRequest request;
        request.audioURL = h.placeholderAudio();
        request.hint = DiarizationHint::single;
        const auto transcript = runTask(pipeline->transcribeVoiceMemo(request));
        EXPECT_EQ(pipeline->status(), c.status);
        // A case marked -1 expects no transcript and no recording. For the segments the same mark
        // is raised to 0 by std::max, while 1 and 2 pass through unchanged.
        EXPECT_EQ(h.storedCount<Transcript>(), c.savedSegments < 0 ? 0 : 1);
        EXPECT_EQ(h.storedCount<Recording>(), c.savedSegments < 0 ? 0 : 1);
        EXPECT_EQ(h.storedCount<Segment>(), std::max<qint64>(c.savedSegments, 0));
        EXPECT_EQ(transcript != nullptr, c.savedSegments >= 0);
    }
}

TEST(RecordingPipeline, EqualProgressValuesNotifyOnce)
{
    PipelineHarness h;
    // Three equal progress events may lead to a single notification. The result has no segments,
    // and that still counts as a completed run.
    auto engine = std::make_shared<ScriptedTranscriptionEngine>(
        QList<Event>{Event::progress(0.5), Event::progress(0.5), Event::progress(0.5),
                     Event::completed(ScriptedTranscriptionEngine::result({}))});
    auto pipeline = h.pipeline(engine);
    // Attached before the run starts, since a signal spy records just the signals sent while it
    // exists.
    QSignalSpy changes(pipeline.get(), &RecordingPipeline::statusChanged);
    VoiceMemoRequest request;
    request.audioURL = h.placeholderAudio();
    request.hint = DiarizationHint::single;
    runTask(pipeline->transcribeVoiceMemo(request));
    // transcribing(0), transcribing(0.5), completed
    EXPECT_EQ(changes.count(), 3);
}

TEST(RecordingPipeline, AnEntryIsRefusedOnlyWhileARunIsInFlight)
{
    PipelineHarness h;
    LogCapture log;
    auto engine = std::make_shared<ScriptedTranscriptionEngine>(
        QList<Event>{Event::completed(ScriptedTranscriptionEngine::result({seg(0, 1)}))});
    auto pipeline = h.pipeline(engine);

    // In flight: refused with the entry's text, nothing changes.
    pipeline->setStatus(PipelineStatus::transcribing(0.4));
    const auto refused = runTask(pipeline->transcribeSystemAudio({h.placeholderAudio(), {}, {}}));
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(pipeline->status(), PipelineStatus::transcribing(0.4));
    EXPECT_TRUE(log.contains(QStringLiteral("Pipeline already in flight (systemAudio entry); ignoring re-entry.")));
    // The refusal comes before any work: the engine was not called, and the progress of 0.4 is
    // still what a listener sees.
    EXPECT_TRUE(engine->calls().isEmpty());

    // After a finished run the next one starts by itself and clears the last
    // run's results.
    pipeline->setStatus(PipelineStatus::failed(QStringLiteral("earlier")));
    pipeline->setLastEngineSelectionError(EngineSelectorError::noModelInstalled());
    pipeline->setLastAutoExportDestination(QUrl::fromLocalFile(QStringLiteral("/vault/note.md")));
    const auto transcript = runTask(pipeline->transcribeSystemAudio({h.placeholderAudio(), {}, {}}));
    ASSERT_NE(transcript, nullptr);
    EXPECT_EQ(pipeline->status(), PipelineStatus::completed());
    EXPECT_FALSE(pipeline->lastEngineSelectionError());
    EXPECT_FALSE(pipeline->lastAutoExportDestination());
}

TEST(RecordingPipeline, TheChosenLanguageReachesTheEngine)
{
    struct Case
    {
        const char *name;
        std::optional<QString> requested;
        std::optional<QString> setting;
        QString expected;
    };
    // The request wins over the setting, and the setting over the fallback "en". A request made up
    // of spaces counts as no request, so "  " with the setting "ja" gives "ja".
    const Case cases[] = {
        {"caller's choice", QStringLiteral("de"), QStringLiteral("fr"), QStringLiteral("de")},
        {"the setting", std::nullopt, QStringLiteral("fr"), QStringLiteral("fr")},
        {"no choice", std::nullopt, std::nullopt, QStringLiteral("en")},
        {"blank choice falls to the setting", QStringLiteral("  "), QStringLiteral("ja"), QStringLiteral("ja")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PipelineHarness h;
        // Without a setting the key is left out altogether rather than stored as an empty value,
        // and it is written before the pipeline is built.
        if (c.setting)
            h.defaults->setValue(PipelineSettings::transcriptionLanguage, *c.setting);
        auto engine = std::make_shared<ScriptedTranscriptionEngine>(
            QList<Event>{Event::completed(ScriptedTranscriptionEngine::result({}))});
        auto pipeline = h.pipeline(engine);
        VoiceMemoRequest request;
        request.audioURL = h.placeholderAudio();
        request.hint = DiarizationHint::single;
        request.language = c.requested;
        runTask(pipeline->transcribeVoiceMemo(request));
        // Has to hold before front() is used, which is undefined on an empty list.
        ASSERT_EQ(engine->calls().size(), 1);
        EXPECT_EQ(engine->calls().front().language, c.expected);
    }
}

TEST(RecordingPipeline, AnEngineSelectorRefusalFailsTheRunWithWhatToFix)
{
    struct Case
    {
        const char *name;
        // Throws inside the selector coroutine. A function is stored instead of an exception
        // object because the cases throw different types, and the type decides what the pipeline
        // keeps.
        std::function<void()> thrower;
        QString message;
        // True for an EngineSelectorError, which the pipeline keeps for later reading. A plain
        // runtime_error leaves its text in the failed status and nothing else.
        bool keepsError;
        bool integrityEvent;
    };
    const Case cases[] = {
        {"broken model",
         [] {
             throw EngineSelectorError::modelBroken(QStringLiteral("base.en"), QStringLiteral("Base (English)"),
                                                    QStringLiteral("AudioEncoder"), QStringLiteral("empty"));
         },
         QStringLiteral(
             "Engine selection failed: model integrity check failed for base.en \u2014 AudioEncoder (empty)"),
         true, true},
        {"no model installed", [] { throw EngineSelectorError::noModelInstalled(); },
         QStringLiteral("Engine selection failed: ") + EngineSelectorError::noModelInstalled().message(), true, false},
        {"another failure", [] { throw std::runtime_error("model index unreadable"); },
         QStringLiteral("Engine selection failed: model index unreadable"), false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PipelineHarness h;
        auto services = h.services();
        // The co_return makes this lambda a coroutine although the throw comes first. The
        // exception is thus held in the task and comes out where the pipeline awaits it, not at
        // the call.
        services.selectEngine = [thrower = c.thrower]() -> QCoro::Task<std::shared_ptr<TranscriptionEngine>> {
            thrower();
            co_return std::shared_ptr<TranscriptionEngine>();
        };
        RecordingPipeline pipeline(std::move(services));
        const auto transcript = runTask(pipeline.transcribeSystemAudio({h.placeholderAudio(), {}, {}}));
        EXPECT_EQ(transcript, nullptr);
        EXPECT_EQ(pipeline.status(), PipelineStatus::failed(c.message));
        EXPECT_EQ(pipeline.lastEngineSelectionError().has_value(), c.keepsError);
        // Yields an empty optional when no such event was sent, which is what the two cases
        // without a broken model expect.
        const auto event = h.analytics->single(QStringLiteral("model_integrity_check_failed"));
        EXPECT_EQ(event.has_value(), c.integrityEvent);
        if (event) {
            // The event carries the model's identifier "base.en" and not its display name, and
            // entry_point names the entry that was called, here systemAudio.
            const AnalyticsProperties expected{
                {QStringLiteral("variant_id"), QStringLiteral("base.en")},
                {QStringLiteral("missing_subbundle"), QStringLiteral("AudioEncoder")},
                {QStringLiteral("reason"), QStringLiteral("empty")},
                {QStringLiteral("fire_site"), QStringLiteral("engine_selector_preflight")},
                {QStringLiteral("entry_point"), QStringLiteral("systemAudio")}};
            EXPECT_EQ(event->properties, expected);
        }
        EXPECT_EQ(h.storedCount<Transcript>(), 0);
    }
}

TEST(RecordingPipeline, TheFullPipelineStoresReportsAndHandsOn)
{
    PipelineHarness h;
    auto blocking = std::make_shared<RecordingCountingHook>();
    auto detached = std::make_shared<RecordingCountingHook>();
    // The same hook type is used on both sides, so the test can tell from the two counters that
    // the blocking and the detached list were both run.
    h.chain = std::make_shared<PostTranscribeHookChain>(PostTranscribeHookChain::Hooks{blocking},
                                                        PostTranscribeHookChain::Hooks{detached});
    AppEventBus bus;
    // Subscribed before the run, so the event is already waiting when the test looks for it.
    auto events = bus.subscribe();
    // The segments overlap and the longest does not come last: the ends are 3, 7.5 and 6. Taking
    // the end of the last segment would give a duration of 6 where 7.5 is expected.
    auto engine = std::make_shared<ScriptedTranscriptionEngine>(
        QList<Event>{Event::completed(ScriptedTranscriptionEngine::result(
            {seg(0, 3, "a"), seg(3, 7.5, "b"), seg(4, 6, "c")}, QStringLiteral("base")))});
    auto services = h.services(engine);
    services.appEventBus = &bus;
    RecordingPipeline pipeline(std::move(services));

    FullPipelineRequest request;
    // The names have separate jobs. originalFileName supplies the title, which becomes
    // "call.final", while audioFilename is passed to the hooks as "ABC.m4a" and does not show in
    // the title.
    request.audioURL = h.placeholderAudio(QStringLiteral("call.final.m4a"));
    request.source = RecordingSource::imported;
    request.originalFileName = QStringLiteral("call.final.m4a");
    request.audioFilename = QStringLiteral("ABC.m4a");
    request.destinationSubfolder = QStringLiteral("Calls");
    runTask(pipeline.runFullPipeline(request));

    ASSERT_EQ(pipeline.status(), PipelineStatus::completed());
    // Opened after the run, so the checks below read rows that were saved and not objects still
    // held by the pipeline's context.
    auto reader = h.open();
    const auto recordings = reader->mainContext().fetch<Recording>();
    ASSERT_EQ(recordings.size(), 1u);
    const auto &recording = recordings.front();
    EXPECT_EQ(recording->title(), QStringLiteral("call.final"));
    EXPECT_EQ(recording->source(), RecordingSource::imported);
    // The largest segment end, not the last one's.
    EXPECT_DOUBLE_EQ(recording->durationSeconds(), 7.5);
    EXPECT_TRUE(recording->audioFileURL().has_value());
    ASSERT_NE(recording->transcript(), nullptr);
    EXPECT_EQ(recording->transcript()->segments().size(), 3u);
    EXPECT_EQ(recording->transcript()->status(), TranscriptStatus::complete);
    // The result names a model, "base", but that alone does not give the transcript an engine
    // provider.
    EXPECT_FALSE(recording->transcript()->engineProvider().has_value());

    const auto completed = h.analytics->single(QStringLiteral("transcription_completed"));
    ASSERT_TRUE(completed);
    const AnalyticsProperties expected{{QStringLiteral("model_name"), QStringLiteral("base")},
                                       {QStringLiteral("duration_seconds"), 7.5},
                                       {QStringLiteral("segment_count"), qint64(3)},
                                       {QStringLiteral("ingest_source"), QStringLiteral("imported")}};
    EXPECT_EQ(completed->properties, expected);
    // tryReceive does not wait, so the event must have been published by the time the run has
    // ended.
    EXPECT_TRUE(events.tryReceive().has_value());
    // Checked directly because the run awaits its blocking hooks. The detached hook may start
    // later, which is why its counter is polled at the end.
    EXPECT_EQ(blocking->runs, 1);
    EXPECT_EQ(blocking->lastAudioFilename, QStringLiteral("ABC.m4a"));
    EXPECT_EQ(blocking->lastSubfolder, QStringLiteral("Calls"));
    EXPECT_TRUE(waitUntil([&] { return detached->runs == 1; }));
}

TEST(RecordingPipeline, TitlesFollowTheCallerThenTheFileThenTheClock)
{
    struct Case
    {
        const char *name;
        RecordingSource source;
        std::optional<QString> title;
        std::optional<QString> originalFileName;
        // A predicate rather than a fixed string, because the default title contains the current
        // time.
        std::function<bool(const QString &)> accepts;
    };
    // The order is the caller's title, then the file name, then the clock. A title of three spaces
    // is taken as given, unlike a blank language, which is ignored. Only the last extension is
    // cut, so "call.final.m4a" becomes "call.final", and ".m4a" stays as it is because cutting it
    // would leave nothing.
    const Case cases[] = {
        {"caller's title, spaces kept", RecordingSource::imported, QStringLiteral("   "), QStringLiteral("memo.m4a"),
         [](const QString &t) { return t == QLatin1String("   "); }},
        {"file name without its last extension", RecordingSource::imported, std::nullopt,
         QStringLiteral("call.final.m4a"), [](const QString &t) { return t == QLatin1String("call.final"); }},
        {"a name that is all extension stays whole", RecordingSource::imported, std::nullopt, QStringLiteral(".m4a"),
         [](const QString &t) { return t == QLatin1String(".m4a"); }},
        {"untitled capture gets the default title, never demo text", RecordingSource::microphone, std::nullopt,
         std::nullopt,
         [](const QString &t) {
             return t.startsWith(QLatin1String("Voice Memo at ")) && !t.contains(QLatin1String("Demo"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PipelineHarness h;
        auto engine = std::make_shared<ScriptedTranscriptionEngine>(
            QList<Event>{Event::completed(ScriptedTranscriptionEngine::result({seg(0, 1)}))});
        auto pipeline = h.pipeline(engine);
        FullPipelineRequest request;
        request.audioURL = h.placeholderAudio();
        request.source = c.source;
        request.title = c.title;
        request.originalFileName = c.originalFileName;
        runTask(pipeline->runFullPipeline(request));
        const auto recordings = h.context().fetch<Recording>();
        // One run must leave exactly one recording; the check also guards the front() below.
        ASSERT_EQ(recordings.size(), 1u);
        EXPECT_TRUE(c.accepts(recordings.front()->title())) << recordings.front()->title().toStdString();
    }
}

TEST(RecordingPipeline, DefaultTitlesUseTheShortLocalTime)
{
    const QDateTime at(QDate(2026, 12, 13), QTime(15, 41), Qt::LocalTime);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // The expected time is formatted by the same locale call, since the kind of space before PM
    // depends on the locale data in use. Only the stable part is fixed: 15:41 must begin with
    // "3:41".
    const QString time = us.toString(QTime(15, 41), QLocale::ShortFormat);
    EXPECT_TRUE(time.startsWith(QLatin1String("3:41"))) << time.toStdString();
    EXPECT_EQ(defaultRecordingTitle(at, us), QStringLiteral("Voice Memo at ") + time);
    EXPECT_EQ(defaultDictationTitle(at, us), QStringLiteral("Dictation at ") + time);
}

TEST(RecordingPipeline, ACaptureRecordsUntilTheUserStopsIt)
{
    PipelineHarness h;
    auto recorder = std::make_shared<ScriptedRecorder>();
    // The scripted recorder hands this file back, and the engine has to receive the same URL later
    // on.
    recorder->file = h.placeholderAudio(QStringLiteral("capture.m4a"));
    auto engine = std::make_shared<ScriptedTranscriptionEngine>(
        QList<Event>{Event::completed(ScriptedTranscriptionEngine::result({seg(0, 2)}))});
    auto services = h.services(engine);
    services.recorder = recorder;
    RecordingPipeline pipeline(std::move(services));

    // The task ends once the recorder is running, not when the capture is over. The status stays
    // at recording, and the engine is not called until the stop.
    runTask(pipeline.startRecording());
    EXPECT_EQ(pipeline.status(), PipelineStatus::recording());
    EXPECT_EQ(recorder->starts, 1);
    EXPECT_EQ(recorder->stops, 0);
    EXPECT_TRUE(engine->calls().isEmpty());
    // A second press while recording is refused.
    runTask(pipeline.startRecording());
    EXPECT_EQ(recorder->starts, 1);

    // Stopping carries the run to its end: when this task returns, the recorder was stopped once,
    // the file was transcribed and the recording was stored.
    runTask(pipeline.stopRecording());
    EXPECT_EQ(recorder->stops, 1);
    EXPECT_EQ(pipeline.status(), PipelineStatus::completed());
    ASSERT_EQ(engine->calls().size(), 1);
    EXPECT_EQ(engine->calls().front().audioURL, recorder->file);
    const auto recordings = h.context().fetch<Recording>();
    ASSERT_EQ(recordings.size(), 1u);
    EXPECT_EQ(recordings.front()->source(), RecordingSource::microphone);
    EXPECT_TRUE(recordings.front()->title().startsWith(QLatin1String("Voice Memo at ")));
}

TEST(RecordingPipeline, ARecorderFailureIsReportedOnlyWithAFailureReporter)
{
    // Four combinations: with and without a reporter, each with a failure at the start and at the
    // stop. Status and log line must be the same in all of them; the reporter decides only whether
    // error_occurred is sent.
    for (const bool wired : {false, true}) {
        for (const bool atStart : {true, false}) {
            SCOPED_TRACE(std::string(wired ? "reporter wired, " : "no reporter, ") + (atStart ? "start" : "stop"));
            PipelineHarness h;
            LogCapture log;
            auto recorder = std::make_shared<ScriptedRecorder>();
            // Exactly one of the two flags is set, so a failing stop always follows a start that
            // worked.
            recorder->failStart = atStart;
            recorder->failStop = !atStart;
            auto services = h.services();
            services.recorder = recorder;
            if (wired)
                services.errorAnalytics = std::make_shared<DefaultErrorAnalytics>(h.analytics);
            RecordingPipeline pipeline(std::move(services));
            runTask(pipeline.startRecording());
            if (!atStart)
                runTask(pipeline.stopRecording());
            EXPECT_EQ(pipeline.status().kind, PipelineStatus::Kind::failed);
            EXPECT_TRUE(log.contains(QStringLiteral("Recording failed: ")));
            EXPECT_EQ(recorder->stops, atStart ? 0 : 1); // a recorder that never started is not stopped
            const auto reported = h.analytics->single(QStringLiteral("error_occurred"));
            EXPECT_EQ(reported.has_value(), wired);
            if (reported) {
                // Both failure points are expected to report the same error, an audio capture
                // failure, so the properties do not tell start from stop.
                EXPECT_EQ(reported->properties,
                          DefaultErrorAnalytics::properties(ErrorReport{
                              ErrorDomain::audio, ErrorKind::audioCaptureFailed, 0, false, true, std::nullopt}));
            }
        }
    }
}

// A save the store refuses (here: SQLite aborts the transcript's insert)
// fails the run, runs no hook, and leaves nothing of the run behind for a
// later, unrelated save to store.
TEST(RecordingPipeline, AFailedSaveLeavesNothingHalfBuilt)
{
    PipelineHarness h;
    auto hook = std::make_shared<RecordingCountingHook>();
    h.chain = std::make_shared<PostTranscribeHookChain>(PostTranscribeHookChain::Hooks{hook},
                                                        PostTranscribeHookChain::Hooks{});
    // Saved before the trigger exists. It gives the same context an unrelated object to change
    // later, and that later save would also write whatever the failed run had left pending.
    const auto bookmarked = Recording::make();
    bookmarked->setTitle(QStringLiteral("stored earlier"));
    h.context().insert(bookmarked);
    h.context().save();
    {
        // A second connection to the same file, closed at the end of this block before the
        // pipeline runs. The trigger rejects inserts into Transcript alone, so the save fails on
        // one table while the others would still accept their rows.
        SqliteDatabase other(h.storePath, SqliteDatabase::OpenMode::existingOnly);
        other.execute(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE INSERT ON \"Transcript\" BEGIN SELECT RAISE(ABORT, 'disk is full'); END"));
    }
    // Offers one speaker for the time from 0 to 5, which covers both segments of the script, so
    // that the Speaker count at the end has something to check.
    auto diarizer = std::make_shared<ScriptedDiarizationEngine>(
        DiarizationResult{{{1, {}, std::nullopt}}, {{0, 5, 1}}});
    auto engine = std::make_shared<ScriptedTranscriptionEngine>(
        QList<Event>{Event::completed(ScriptedTranscriptionEngine::result({seg(0, 2), seg(2, 4)}))});
    auto services = h.services(engine);
    services.diarizationEngine = diarizer;
    RecordingPipeline pipeline(std::move(services));

    const auto transcript = runTask(
        pipeline.transcribeVoiceMemo({h.placeholderAudio(), {}, nullptr, {}, {}, nullptr, {}}));
    EXPECT_EQ(transcript, nullptr);
    EXPECT_EQ(pipeline.status().kind, PipelineStatus::Kind::failed);
    EXPECT_TRUE(pipeline.status().message.startsWith(QLatin1String("Save failed: ")));
    EXPECT_TRUE(pipeline.status().message.contains(QLatin1String("disk is full")));
    const auto failed = h.analytics->single(QStringLiteral("transcription_failed"));
    ASSERT_TRUE(failed);
    // The stage tells a failed save apart from other failures, and a voice memo is counted under
    // the microphone source.
    const AnalyticsProperties expected{{QStringLiteral("stage"), QStringLiteral("save")},
                                       {QStringLiteral("ingest_source"), QStringLiteral("microphone")}};
    EXPECT_EQ(failed->properties, expected);
    EXPECT_EQ(hook->runs, 0);

    // The store takes writes again; another change is saved on its own.
    {
        SqliteDatabase other(h.storePath, SqliteDatabase::OpenMode::existingOnly);
        other.execute(QStringLiteral("DROP TRIGGER refuse"));
    }
    // Changing the title gives the context something to save. If the failed run had left its
    // objects in the context, they would be written now that the trigger is gone.
    bookmarked->setTitle(QStringLiteral("renamed later"));
    h.context().save();
    // The single recording is the one stored at the beginning; the failed run adds none.
    EXPECT_EQ(h.storedCount<Recording>(), 1);
    EXPECT_EQ(h.storedCount<Transcript>(), 0);
    EXPECT_EQ(h.storedCount<Segment>(), 0);
    EXPECT_EQ(h.storedCount<Speaker>(), 0);
}

TEST(RecordingPipeline, OnlyTheOnDeviceEngineIsPrimedWithTheVocabularyOfTheLanguage)
{
    PipelineHarness h;
    // Built without an engine because no run is started here; the test calls applyVocabularyPrompt
    // directly.
    auto pipeline = h.pipeline();
    LocalWhisperTranscriptionEngine local(QUrl::fromLocalFile(h.dir.filePath(QStringLiteral("model"))),
                                          QStringLiteral("tiny.en"));
    // An old value that must disappear. Starting from an empty prefix, the test could not tell
    // clearing it from leaving it alone.
    local.setPromptPrefix(QStringLiteral("stale"));

    // No active terms: the prefix is cleared.
    h.context().insert(
        VocabularyTerm::make(QUuid::createUuid(), QStringLiteral("Inactive"), {}, QStringLiteral("en"), false));
    h.context().save();
    runTask(pipeline->applyVocabularyPrompt(local, QStringLiteral("en")));
    EXPECT_FALSE(local.promptPrefix().has_value());

    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The prompt is made of the term followed by its variant, giving "Corvane, Korvane". The
    // inactive English term from above stays out although its language matches.
    h.context().insert(VocabularyTerm::make(QUuid::createUuid(), QStringLiteral("Corvane"), {QStringLiteral("Korvane")},
                                            QStringLiteral("en"), true, now));
    h.context().insert(
        VocabularyTerm::make(QUuid::createUuid(), QStringLiteral("Größe"), {}, QStringLiteral("de"), true, now));
    h.context().save();
    runTask(pipeline->applyVocabularyPrompt(local, QStringLiteral("en")));
    EXPECT_EQ(local.promptPrefix(), QStringLiteral("Corvane, Korvane"));
    // The same engine is used again for another language: the prefix is replaced, not extended, so
    // nothing of the English terms remains.
    runTask(pipeline->applyVocabularyPrompt(local, QStringLiteral("de")));
    EXPECT_EQ(local.promptPrefix(), QStringLiteral("Größe"));

    // Any other engine is left alone.
    ScriptedTranscriptionEngine other({});
    runTask(pipeline->applyVocabularyPrompt(other, QStringLiteral("en")));
}

// With no engine chosen by the caller, the app's selector decides; a store
// without an installed model fails the run with a reason the screens can act
// on, never a demonstration transcript.
TEST(RecordingPipeline, WithoutAnInstalledModelTheRunFailsInsteadOfFakingText)
{
    PipelineHarness h;
    auto services = h.services();
    // selectEngine is left at its default here, so the choice goes through the model store, which
    // has no installed model to offer.
    services.modelStore = std::make_shared<FakeModelStore>();
    RecordingPipeline pipeline(std::move(services));
    const auto transcript = runTask(pipeline.transcribeSystemAudio({h.placeholderAudio(), {}, {}}));
    EXPECT_EQ(transcript, nullptr);
    // Must be set before it is dereferenced. The error's code is compared as well as the failed
    // status, because a caller can act on the code without parsing the message.
    ASSERT_TRUE(pipeline.lastEngineSelectionError());
    EXPECT_EQ(pipeline.lastEngineSelectionError()->code(), EngineSelectorError::Code::noModelInstalled);
    EXPECT_EQ(pipeline.status().kind, PipelineStatus::Kind::failed);
    EXPECT_EQ(h.storedCount<Transcript>(), 0);
}
