// The voice-memo flow's states and transitions over a scripted recorder, a
// real store file and the real pipeline (its engine scripted): what each
// operation does in each state, the recorder's failures, the booth's marks,
// review, deferral and transcription with their stored rows.

#include "Corvane/App/AppSettings.h"
#include "Corvane/AppState/AppEvent.h"
#include "Corvane/VoiceMemos/VoiceMemoFormat.h"
#include "FlowHarness.h"
#include "Models/InstalledModel.h"
#include "Models/Marker.h"
#include "Models/Note.h"
#include "Models/Take.h"
#include "Platform/Credentials/FakeKeychainCredentialStore.h"
#include "Transcription/SpeechModels/ModelCatalog.h"
#include "Transcription/SpeechModels/StoredModelStore.h"
#include "Transcription/Cloud/CloudSTTProviderAdapter.h"
#include "support/LogCapture.h"
#include "support/StoreWriteBlock.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

TEST(VoiceMemoFormat, ClockTextsAndSpeeds)
{
    // Fractions are cut, not rounded: 59.9 stays 0:59 and 3599.99 stays 59:59. Hours appear from
    // 3600 on and have no upper limit, so 360000 seconds read 100:00:00. Negative, infinite and
    // NaN input all read 0:00.
    const std::vector<std::pair<double, QString>> clocks = {
        {0, "0:00"},           {44.7, "0:44"}, {59.9, "0:59"},     {61, "1:01"},    {3599.99, "59:59"},
        {3600, "1:00:00"},     {3725, "1:02:05"}, {360000, "100:00:00"}, {-1, "0:00"}, {INFINITY, "0:00"},
        {NAN, "0:00"}};
    for (const auto &[seconds, text] : clocks)
        EXPECT_EQ(VoiceMemoFormat::formatElapsed(seconds), text) << seconds;

    // A rate goes to the nearest offered speed, so 1.3 becomes 1.25, and 2.75, midway between 2.5
    // and 3.0, goes down. Rates beyond the ends are held at 0.5 and 3.0, and one that is not a
    // finite number becomes 1.0.
    const std::vector<std::pair<double, double>> speeds = {{1.1, 1.0},  {2.75, 2.5}, {0.1, 0.5},     {9, 3.0},
                                                           {1.3, 1.25}, {NAN, 1.0},  {INFINITY, 1.0}};
    for (const auto &[rate, speed] : speeds)
        EXPECT_EQ(VoiceMemoFormat::snapSpeed(rate), speed) << rate;
}

TEST(CloudSTTEngineChoice, StoredFormsAndLabels)
{
    // The columns are the choice, the text it is saved as and the label of its engine. The last
    // two are separate vocabularies: "cloud:openAIWhisper" is parsed back into a choice, while
    // "openai" names the engine.
    const std::vector<std::tuple<CloudSTTEngineChoice, QString, QString>> rows = {
        {CloudSTTEngineChoice::local(), "local", "local-whisper"},
        {CloudSTTEngineChoice::cloudProvider(CloudSTTProvider::openAIWhisper), "cloud:openAIWhisper", "openai"},
        {CloudSTTEngineChoice::cloudProvider(CloudSTTProvider::elevenLabsScribe), "cloud:elevenLabsScribe",
         "elevenlabs"},
        {CloudSTTEngineChoice::cloudProvider(CloudSTTProvider::deepgramNova), "cloud:deepgramNova", "deepgram"},
        {CloudSTTEngineChoice::cloudProvider(CloudSTTProvider::groq), "cloud:groq", "groq"},
        {CloudSTTEngineChoice::cloudProvider(CloudSTTProvider::customServer), "cloud:customServer", "custom-server"},
    };
    for (const auto &[choice, stored, label] : rows) {
        EXPECT_EQ(choice.storedForm(), stored);
        EXPECT_EQ(choice.engineLabel(), label);
        // The saved text must lead back to the same choice, or a stored setting would be lost when
        // it is read.
        EXPECT_EQ(CloudSTTEngineChoice::fromStoredForm(stored), choice);
    }
    // Parsing is case-sensitive, and text it does not know gives nullopt instead of a default
    // engine, so the caller can tell a bad setting from a local one.
    EXPECT_EQ(CloudSTTEngineChoice::fromStoredForm("cloud:OpenAIWhisper"), std::nullopt);
    EXPECT_EQ(CloudSTTEngineChoice::fromStoredForm("Local"), std::nullopt);
}

// Every operation refused in a state that does not allow it: the state stays,
// nothing reaches the recorder or the store, and one debug line says why.
TEST(VoiceMemoFlow, OperationsOutsideTheirStatesChangeNothing)
{
    // The state the flow is brought to before the operation. Everything but `fresh` goes through
    // start(); `paused` and `ready` add one more step.
    enum class Setup { fresh, active, paused, ready };
    struct Row
    {
        Setup setup;
        const char *operation;
        // Text the log must hold after the call; for most rows it names the state the operation
        // needs.
        QString log;
    };
    const std::vector<Row> rows = {
        {Setup::fresh, "pause", "pause() ignored — not in .active"},
        {Setup::fresh, "resume", "resume() ignored — not in .paused"},
        {Setup::fresh, "finish", "finish() ignored — not in .active or .paused"},
        {Setup::fresh, "transcribeNow", "transcribeNow() ignored — not in .ready state"},
        {Setup::fresh, "discard", "discard() ignored — not in .ready state"},
        {Setup::fresh, "transcribeLater", "transcribeLater() ignored — not in .ready state"},
        {Setup::fresh, "dropMarker", "dropMarker() ignored — recording not live"},
        {Setup::fresh, "startNewTake", "startNewTake() ignored — recording not live"},
        {Setup::fresh, "openNoteComposer", "openNoteComposer() ignored — recording not live"},
        {Setup::fresh, "undoMarker", "undoMarker() ignored — no pending marker"},
        {Setup::active, "resume", "resume() ignored — not in .paused"},
        {Setup::active, "start", "start() ignored — not in .new"},
        {Setup::active, "importFile", "importFile(at:) ignored — not in .new"},
        {Setup::paused, "pause", "pause() ignored — not in .active"},
        {Setup::paused, "importFile", "importFile(at:) ignored — not in .new"},
        {Setup::ready, "start", "start() ignored — not in .new"},
        {Setup::ready, "importFile", "importFile(at:) ignored — not in .new"},
        {Setup::ready, "finish", "finish() ignored — not in .active or .paused"},
        {Setup::ready, "dropMarker", "dropMarker() ignored — recording not live"},
        {Setup::ready, "togglePlaybackAfterReset", "togglePlayback (voiceMemo) ignored — not in .ready state"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.operation);
        // A harness per row, so the recorder's counts and the stored rows begin at zero.
        FlowHarness h;
        auto flow = h.makeFlow(QStringLiteral("Standup"));
        if (row.setup != Setup::fresh)
            runTask(flow->start());
        if (row.setup == Setup::paused)
            runTask(flow->pause());
        if (row.setup == Setup::ready)
            runTask(flow->finish());
        // The state and both recorder counts are taken after the setup, so the comparisons below
        // see the effect of the operation alone.
        const VoiceMemoFlowState before = flow->state();
        const int starts = h.recorder->starts;
        const int stops = h.recorder->stops;
        // Capturing begins after the setup, so a line logged on the way to this state cannot
        // satisfy the check.
        LogCapture log(LogCapture::Reveal::everything);
        const QString op = QString::fromLatin1(row.operation);
        if (op == "pause")
            runTask(flow->pause());
        else if (op == "resume")
            runTask(flow->resume());
        else if (op == "finish")
            runTask(flow->finish());
        else if (op == "start")
            runTask(flow->start());
        else if (op == "transcribeNow")
            runTask(flow->transcribeNow());
        else if (op == "discard")
            flow->discard();
        else if (op == "transcribeLater")
            flow->transcribeLater();
        else if (op == "dropMarker")
            runTask(flow->dropMarker());
        else if (op == "startNewTake")
            runTask(flow->startNewTake());
        else if (op == "openNoteComposer")
            flow->openNoteComposer();
        else if (op == "undoMarker")
            flow->undoMarker();
        else if (op == "importFile")
            runTask(flow->importFile(QUrl::fromLocalFile(h.audioFile)));
        else if (op == "togglePlaybackAfterReset") {
            // This row leaves .ready by the confirmed discard first and then clears the log, so
            // the line found afterwards comes from togglePlayback() itself.
            flow->confirmDiscard();
            log.clear();
            flow->togglePlayback();
        }
        EXPECT_TRUE(log.contains(row.log)) << log.lines().join('\n').toStdString();
        // The reset row changes the state on purpose, which is why the comparison with `before`
        // leaves it out.
        if (op != "togglePlaybackAfterReset") {
            EXPECT_EQ(flow->state(), before);
            // A refused discard() must not raise its question either.
            EXPECT_FALSE(flow->discardConfirmationVisible());
        }
        EXPECT_EQ(h.recorder->starts, starts) << "a finished or running memo is never replaced by a new capture";
        EXPECT_EQ(h.recorder->stops, stops);
        EXPECT_FALSE(flow->isTranscribing());
        // A memo is stored from its start; only the confirmed discard takes it away.
        const bool recorded = row.setup != Setup::fresh && op != "togglePlaybackAfterReset";
        // A fresh flow has stored nothing; the other setups have left exactly one row, and the
        // refused operation neither adds nor removes one.
        EXPECT_EQ(h.store.storedCount<Recording>(), recorded ? 1 : 0);
    }
}

TEST(VoiceMemoFlow, RecordsPausesAndFinishesWithItsSidebarEntry)
{
    FlowHarness h;
    auto flow = h.makeFlow(QStringLiteral("Standup"));
    runTask(flow->start());
    // The assertion stops the test here, because std::get on the next line throws when the flow is
    // in another state.
    ASSERT_TRUE(is<VoiceMemoState::Active>(*flow));
    // This id has to stay the same throughout: the sidebar entry carries it, and so does the Ready
    // state at the end.
    const QUuid id = std::get<VoiceMemoState::Active>(flow->state()).recordingID;
    ASSERT_EQ(h.activeRecordings.recordings().size(), 1);
    const ActiveRecordingDescriptor entry = h.activeRecordings.recordings().first();
    EXPECT_EQ(entry.id, id);
    EXPECT_EQ(entry.title, "Standup");
    EXPECT_EQ(entry.mode, ActiveRecordingDescriptor::Mode::voiceMemo);
    EXPECT_EQ(entry.sourceCoverage, ActiveRecordingDescriptor::SourceCoverage::microphoneOnly);
    EXPECT_EQ(flow->takes().size(), 1u);
    EXPECT_TRUE(flow->takes().front().isLive);
    // The expected take borrows the id of the actual one, which is not known beforehand, so the
    // comparison really checks that there is one take, its index 1 and its 0.0.
    EXPECT_EQ(flow->pendingTakes(), (std::vector<PendingTake>{{flow->pendingTakes().front().id, 1, 0.0}}));

    h.recorder->sendLevel(-20.0f);
    // The level travels through a channel, so it shows up some time after it was sent and has to
    // be waited for.
    ASSERT_TRUE(waitUntil([&] { return flow->currentLevel() == -20.0f; }));

    h.advance(12700ms);
    // advance() moves the clock in one jump and the flow's ticker picks it up later. The 1e-9
    // allows for rounding in the floating-point seconds.
    ASSERT_TRUE(waitUntil([&] { return flow->elapsedSeconds() >= 12.7 - 1e-9; }));
    EXPECT_NEAR(h.activeRecordings.recordings().first().elapsedSeconds, 12.7, 1e-6) << "the entry follows each second";
    runTask(flow->pause());
    ASSERT_TRUE(is<VoiceMemoState::Paused>(*flow));
    EXPECT_EQ(h.activeRecordings.recordings().first().state, ActiveRecordingDescriptor::State::paused());
    // The minute passes on the test clock while the memo is paused. After the resume three more
    // seconds give 12.7 + 3 = 15.7; a counted pause would give 75.7.
    h.advance(60s);
    EXPECT_NEAR(flow->elapsedSeconds(), 12.7, 1e-6) << "a pause is not counted";
    runTask(flow->resume());
    EXPECT_EQ(h.activeRecordings.recordings().first().state, ActiveRecordingDescriptor::State::recording());
    h.advance(3s);
    ASSERT_TRUE(waitUntil([&] { return flow->elapsedSeconds() >= 15.7 - 1e-9; }));
    runTask(flow->finish());

    // Finishing keeps the id from the start and takes over the file URL that the recorder's stop()
    // returned.
    EXPECT_EQ(flow->state(), (VoiceMemoFlowState{VoiceMemoState::Ready{id, QUrl::fromLocalFile(h.audioFile)}}));
    EXPECT_TRUE(h.activeRecordings.recordings().isEmpty());
    EXPECT_FALSE(flow->takes().front().isLive);
    // The meter goes back to its resting value and does not keep the -20 that was sent last.
    EXPECT_EQ(flow->currentLevel(), -160.0f);
    // Reads the elapsed time out of one recorded event. std::get throws unless the value was
    // stored as a qint64, so the type is checked too. The seconds are cut to whole ones: 12.7 is
    // reported as 12 and 15.7 as 15.
    const auto seconds = [&](const char *name) {
        return std::get<qint64>(h.store.analytics->single(name)->properties.at("elapsed_seconds"));
    };
    // The event carries the length of the name: "Standup" has seven characters.
    EXPECT_EQ(std::get<qint64>(h.store.analytics->single("voice_memo_started")->properties.at("recording_name_length")),
              7);
    EXPECT_EQ(seconds("voice_memo_paused"), 12);
    // The resume reports the same 12 seconds as the pause, since the minute in between was not
    // counted.
    EXPECT_EQ(seconds("voice_memo_resumed"), 12);
    EXPECT_EQ(seconds("voice_memo_finished"), 15);
}

// The recorder hears whether the booth's levels can be seen while the memo
// records, from its start and each resume; a paused or finished memo tells
// it nothing.
TEST(VoiceMemoFlow, TheRecorderHearsWhetherItsLevelsCanBeSeen)
{
    FlowHarness h;
    auto flow = h.makeFlow(QStringLiteral("Standup"));
    // Returns a copy of the recorder's list at the moment of the call, so each check sees the full
    // history in order.
    const auto told = [&] { return h.recorder->levelsWatched; };
    // The flow has to remember this value, because there is no running recorder to tell yet;
    // start() passes it on.
    flow->setLevelsShown(false); // the window was minimised before the start
    EXPECT_TRUE(told().empty()) << "nothing records yet";
    runTask(flow->start());
    EXPECT_EQ(told(), (std::vector<bool>{false}));
    flow->setLevelsShown(true);
    // The second call brings no new value and must not add an entry.
    flow->setLevelsShown(true);
    EXPECT_EQ(told(), (std::vector<bool>{false, true})) << "told once per change";
    runTask(flow->pause());
    // The change is kept in the flow while paused and reaches the recorder with the resume below,
    // as the third entry.
    flow->setLevelsShown(false);
    EXPECT_EQ(told(), (std::vector<bool>{false, true})) << "a paused memo tells nothing";
    runTask(flow->resume());
    EXPECT_EQ(told(), (std::vector<bool>{false, true, false})) << "a resume tells how it is now";
    runTask(flow->finish());
    flow->setLevelsShown(true);
    EXPECT_EQ(told(), (std::vector<bool>{false, true, false})) << "a finished memo tells nothing";
    // After the finish the flow still keeps the value for itself, although the recorder was not
    // told.
    EXPECT_TRUE(flow->levelsShown());
}

TEST(VoiceMemoFlow, StartFollowsTheMicrophonePermission)
{
    struct Row
    {
        PermissionStatus status;
        bool records;
        bool opensSettings;
    };
    // Either the memo records or the user is sent to the settings; no row expects both. A status
    // that still allows asking leads to a recording, because the fake service grants the request.
    for (const Row &row : std::vector<Row>{{PermissionStatus::granted, true, false},
                                           {PermissionStatus::notDetermined, true, false}, // the request grants it
                                           {PermissionStatus::denied, false, true},
                                           {PermissionStatus::restartRequired, false, true}}) {
        SCOPED_TRACE(caseName(row.status).toStdString());
        FlowHarness h({{PermissionKind::microphone, row.status}});
        auto flow = h.makeFlow();
        runTask(flow->start());
        EXPECT_EQ(is<VoiceMemoState::Active>(*flow), row.records);
        EXPECT_EQ(flow->shouldOpenSettings(), row.opensSettings);
        // The flag has to drop after a refusal too, otherwise a later start() would be ignored as
        // already starting.
        EXPECT_FALSE(flow->isStarting());
        // The permission is settled before the recorder is touched, so a refusal leaves its start
        // count at zero.
        EXPECT_EQ(h.recorder->starts, row.records ? 1 : 0);
        if (row.opensSettings) {
            // The category is stored so that the settings come up at the microphone pane.
            EXPECT_EQ(h.store.defaults->value(AppSettings::settingsLastCategory), "microphone");
            ASSERT_EQ(h.errors->reports.size(), 1);
            EXPECT_EQ(
                h.errors->reports.first(),
                (ErrorReport{ErrorDomain::audio, ErrorKind::audioPermissionDenied, 0, false, true, std::nullopt}));
        }
    }
}

TEST(VoiceMemoFlow, ASecondStartWhileStartingIsIgnored)
{
    FlowHarness h;
    Gate gate;
    // With this gate MemoRecorder::start() stops after counting the call and before it marks
    // itself as running, which holds the flow in its starting phase.
    h.recorder->startGate = &gate;
    auto flow = h.makeFlow();
    LogCapture log(LogCapture::Reveal::everything);
    auto first = flow->start();
    // Once somebody waits at the gate, the first start is known to be inside the recorder. Calling
    // the second one earlier could test a different moment.
    ASSERT_TRUE(waitUntil([&] { return gate.waiting() == 1; }));
    EXPECT_TRUE(flow->isStarting());
    // This call has to return while the gate is still shut; had it reached the recorder, it would
    // be waiting there as well.
    runTask(flow->start());
    EXPECT_TRUE(log.contains("start() ignored — already starting"));
    gate.open();
    runTask(std::move(first));
    EXPECT_TRUE(is<VoiceMemoState::Active>(*flow));
    // The recorder counts a call before it waits, so a count of one shows that the second start
    // did not get that far.
    EXPECT_EQ(h.recorder->starts, 1);
}

// A recorder call that throws leaves the memo where it was; only a failed
// stop takes the entry out of the sidebar (finish can be tried again).
TEST(VoiceMemoFlow, RecorderFailuresLeaveTheStateAsItWas)
{
    struct Row
    {
        const char *failing;
        // A failed start or stop is also sent to the error analytics; a failed pause or resume is
        // logged without a report.
        bool reportsCaptureFailure;
    };
    for (const Row &row : std::vector<Row>{{"start", true}, {"pause", false}, {"resume", false}, {"stop", true}}) {
        SCOPED_TRACE(row.failing);
        FlowHarness h;
        auto flow = h.makeFlow();
        const QString failing = QString::fromLatin1(row.failing);
        // Brings the flow to the state in which the failing call is allowed: new for start, paused
        // for resume and active for the other two.
        if (failing != "start")
            runTask(flow->start());
        if (failing == "resume")
            runTask(flow->pause());
        const VoiceMemoFlowState before = flow->state();
        h.recorder->failing.insert(failing);
        LogCapture log;
        if (failing == "start")
            runTask(flow->start());
        else if (failing == "pause")
            runTask(flow->pause());
        else if (failing == "resume")
            runTask(flow->resume());
        else
            runTask(flow->finish());
        EXPECT_EQ(flow->state(), before);
        // Both %1 are replaced by the operation's name. For stop the line reads "recorder.stop
        // failed: stop refused", whose second half is the text MemoRecorder::check() throws.
        EXPECT_TRUE(log.contains(QStringLiteral("recorder.%1 failed: %1 refused").arg(failing)))
            << log.lines().join('\n').toStdString();
        EXPECT_EQ(h.errors->reports.size(), row.reportsCaptureFailure ? 1 : 0);
        if (failing == "stop") {
            EXPECT_TRUE(h.activeRecordings.recordings().isEmpty());
            // The failed stop() threw before the recorder marked itself as not running. It can
            // therefore be stopped once more, and the second finish() gets its file.
            h.recorder->failing.clear();
            runTask(flow->finish());
            EXPECT_TRUE(is<VoiceMemoState::Ready>(*flow)) << "finish can be tried again";
        }
    }
}

// A capture that dies (device gone, server gone) ends the memo with what was
// written: the booth never keeps showing a recording that captures nothing.
TEST(VoiceMemoFlow, ARecorderFailureOrInterruptionFinishesTheMemoWithWhatWasWritten)
{
    // The flag says whether the memo is paused when the event comes, so the two rows cover a
    // failure while recording and an interruption during a pause.
    const std::vector<std::pair<bool, RecorderState>> rows = {
        {false, RecorderEvent::Failed{QStringLiteral("device gone")}},
        {true, RecorderEvent::Interrupted{InterruptionReason::routeChange()}},
    };
    for (const auto &[paused, event] : rows) {
        SCOPED_TRACE(describe(event).toStdString());
        FlowHarness h;
        auto flow = h.makeFlow();
        runTask(flow->start());
        runTask(flow->dropMarker());
        if (paused)
            runTask(flow->pause());
        h.recorder->send(event);
        // Nobody calls finish() here: the flow reacts to the event from the recorder's state
        // stream, stops the recorder and becomes ready by itself.
        ASSERT_TRUE(waitUntil([&] { return is<VoiceMemoState::Ready>(*flow); }));
        EXPECT_EQ(std::get<VoiceMemoState::Ready>(flow->state()).audioURL, QUrl::fromLocalFile(h.audioFile));
        // The error stands beside the Ready state: the memo can be used, and the user is still
        // told that its capture broke off.
        EXPECT_EQ(flow->captureError(), VoiceMemoCaptureError::captureFailed);
        EXPECT_TRUE(h.activeRecordings.recordings().isEmpty());
        EXPECT_EQ(flow->pendingMarkers().size(), 1u) << "the marks stay for review";
    }
    // Outside a recording such events are someone else's.
    FlowHarness h;
    // This flow is never started, so a failure on the shared recorder must not concern it.
    auto flow = h.makeFlow();
    h.recorder->send(RecorderEvent::Failed{QStringLiteral("MicrophoneRecorder.stop called before start")});
    // Gives the event time to be delivered; checking at once would pass even if the flow reacted
    // to it a moment later.
    spinFor(50ms);
    EXPECT_TRUE(is<VoiceMemoState::New>(*flow));
    EXPECT_EQ(flow->captureError(), std::nullopt);
}

TEST(VoiceMemoFlow, AFlowClosedWhileRecordingStopsTheRecorderAndKeepsTheMemoForTheQueue)
{
    FlowHarness h;
    auto flow = h.makeFlow(QStringLiteral("Walk and talk"));
    runTask(flow->start());
    runTask(flow->startNewTake());
    runTask(flow->dropMarker());
    // The new take reaches the flow through the recorder's event stream. Without this wait the
    // flow could be destroyed before it had heard of it.
    ASSERT_TRUE(waitUntil([&] { return flow->pendingTakes().size() == 2; }));
    // Read now, because the state is gone once the flow is destroyed.
    const QUuid id = std::get<VoiceMemoState::Active>(flow->state()).recordingID;
    // Destroying the flow does the closing work: the sidebar entry goes, the recorder is stopped
    // and the stored memo stays behind, waiting to be transcribed.
    flow.reset();
    EXPECT_TRUE(h.activeRecordings.recordings().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return h.store.storedCount<Recording>() == 1; }));
    EXPECT_EQ(h.recorder->stops, 1);
    EXPECT_FALSE(h.recorder->running);
    // A newly opened reader sees what was really saved, not objects that linger in the context the
    // flow used.
    auto reader = h.store.open();
    const auto recording = reader->mainContext().fetch<Recording>().front();
    EXPECT_EQ(recording->id(), id);
    EXPECT_EQ(recording->title(), "Walk and talk");
    EXPECT_TRUE(recording->transcriptionPending());
    // The take that began with the recording and the one started by hand.
    EXPECT_EQ(reader->mainContext().fetchCount<Take>(), 2);
    EXPECT_EQ(reader->mainContext().fetchCount<Marker>(), 1);
}

TEST(VoiceMemoFlow, TakesMarkersAndNotes)
{
    FlowHarness h;
    auto flow = h.makeFlow();
    runTask(flow->start());
    h.advance(5s);
    // MemoRecorder puts `position` into each take event. It has to be moved along with the clock,
    // or the new takes would claim to begin at 0.
    h.recorder->position = 5.0;
    runTask(flow->startNewTake());
    runTask(flow->startNewTake());
    ASSERT_TRUE(waitUntil([&] { return flow->takes().size() == 3; }));
    // Takes count from 1 and their names have two digits, so list position 1 holds "Take 02".
    EXPECT_EQ(flow->takes()[1].displayName, "Take 02");
    EXPECT_EQ(flow->takes()[2].displayName, "Take 03");
    EXPECT_EQ(flow->takes()[2].startTimecode, "0:05");
    // A new take ends the one before it, so exactly one is live, and it is the last.
    EXPECT_EQ(std::count_if(flow->takes().begin(), flow->takes().end(), [](const auto &t) { return t.isLive; }), 1);
    EXPECT_TRUE(flow->takes().back().isLive);
    EXPECT_EQ(flow->pendingTakes().back().index, 3);

    // Two markers a second apart: the toast shows the second; one undo takes
    // it back, 800.9 ms after the drop counts as 800.
    runTask(flow->dropMarker());
    h.advance(1s);
    runTask(flow->dropMarker());
    // The first marker was dropped at 5 seconds and this one at 6, which is the time the toast
    // shows.
    EXPECT_EQ(flow->markerToast(), MarkerToastState{"0:06"});
    EXPECT_EQ(flow->activeMarkPill(), MarkPill::marker);
    // The clock is moved directly and without spinning, so the distance to the drop is exactly
    // 800.9 ms; the report cuts it to whole milliseconds.
    h.clock += 800900us;
    flow->undoMarker();
    EXPECT_EQ(flow->pendingMarkers().size(), 1u);
    EXPECT_EQ(h.booth->calls.back().name, "undo");
    EXPECT_EQ(h.booth->calls.back().number, 800);
    LogCapture log(LogCapture::Reveal::everything);
    // One marker is still there, but it belongs to an earlier drop. Undo reaches back to the
    // latest drop alone, so this second call is refused and the marker stays.
    flow->undoMarker();
    EXPECT_TRUE(log.contains("undoMarker() ignored — no pending marker"));
    EXPECT_EQ(flow->pendingMarkers().size(), 1u);

    // The toast goes by itself two seconds after the latest drop.
    runTask(flow->dropMarker());
    // The test clock stands still here, so the toast's timer must run in real time; hence the
    // limit of five seconds.
    ASSERT_TRUE(waitUntil([&] { return !flow->markerToast(); }, 5s));
    EXPECT_EQ(flow->activeMarkPill(), std::nullopt);
    // The toast disappears without taking its marker along: the one left after the undo and the
    // new one make two.
    EXPECT_EQ(flow->pendingMarkers().size(), 2u);

    // A note stays pinned where the composer opened; blank notes are a cancel.
    flow->openNoteComposer();
    ASSERT_TRUE(flow->noteComposer());
    EXPECT_EQ(flow->noteComposer()->takeDisplayName, "Take 03");
    const double pinned = flow->noteComposer()->timecodeSeconds;
    h.advance(40s);
    // Opening a composer that is already open must not move its note, although 40 seconds have
    // passed since.
    flow->openNoteComposer();
    EXPECT_EQ(flow->noteComposer()->timecodeSeconds, pinned);
    flow->setNoteComposerBody(QStringLiteral("  call the printer back \n"));
    h.recorder->failing.insert("attachNote");
    runTask(flow->saveNoteComposer());
    ASSERT_TRUE(flow->noteComposer()) << "a failed save keeps the composer and its text";
    h.recorder->failing.clear();
    runTask(flow->saveNoteComposer());
    EXPECT_FALSE(flow->noteComposer());
    // Two attempts to save leave one note, because the refused attempt added nothing.
    ASSERT_EQ(flow->pendingNotes().size(), 1u);
    EXPECT_EQ(flow->pendingNotes().front().body, "call the printer back");
    EXPECT_EQ(flow->pendingNotes().front().timecodeSeconds, pinned);
    // The length is that of the trimmed text: "call the printer back" has 21 characters, without
    // the blanks and the line break typed around it.
    EXPECT_EQ(h.booth->calls.back(), (BoothCall{"note", pinned, 21}));
    flow->openNoteComposer();
    flow->setNoteComposerBody(QStringLiteral(" \n\t "));
    // The body is blank after trimming, so saving closes the composer and the list keeps its
    // single note.
    runTask(flow->saveNoteComposer());
    EXPECT_FALSE(flow->noteComposer());
    EXPECT_EQ(flow->pendingNotes().size(), 1u);

    // Marks are allowed while paused, at the frozen time.
    runTask(flow->pause());
    const double frozen = flow->elapsedSeconds();
    h.advance(10s);
    runTask(flow->dropMarker());
    // Ten seconds went by on the clock during the pause, yet the marker gets the time at which the
    // memo was paused.
    EXPECT_EQ(flow->pendingMarkers().back().timecodeSeconds, frozen);
}

TEST(VoiceMemoFlow, TranscribedMemoStoresEveryMarkWithTheTranscript)
{
    FlowHarness h;
    // The blanks around the name are there to be trimmed; the stored title further down has none.
    auto flow = h.makeFlow(QStringLiteral("  Design review "));
    runTask(flow->start());
    runTask(flow->startNewTake());
    runTask(flow->dropMarker());
    flow->openNoteComposer();
    flow->setNoteComposerBody(QStringLiteral("budget"));
    runTask(flow->saveNoteComposer());
    // The second take arrives through the recorder's events, so it is awaited before finish() ends
    // the recording.
    ASSERT_TRUE(waitUntil([&] { return flow->pendingTakes().size() == 2; }));
    runTask(flow->finish());
    // The argument is the cost above which the user is asked first. This run is local and goes
    // ahead without a question.
    runTask(flow->requestTranscribeNow(0.5));

    ASSERT_TRUE(is<VoiceMemoState::Transcribing>(*flow)) << flow->lastTranscriptionError().has_value();
    EXPECT_EQ(flow->transcribedTranscriptID(), std::get<VoiceMemoState::Transcribing>(flow->state()).transcriptID);
    // Once the transcript is stored, the marks live in the store and the flow's own lists are
    // emptied, which keeps a later memo from inheriting them.
    EXPECT_TRUE(flow->pendingTakes().empty());
    EXPECT_TRUE(flow->pendingMarkers().empty());
    EXPECT_TRUE(flow->pendingNotes().empty());
    auto reader = h.store.open();
    ModelContext &stored = reader->mainContext();
    ASSERT_EQ(stored.fetchCount<Transcript>(), 1);
    const auto recording = stored.fetch<Recording>().front();
    EXPECT_EQ(recording->title(), "Design review");
    const auto takes = stored.fetch<Take>();
    ASSERT_EQ(takes.size(), 2u);
    for (const auto &take : takes) {
        // The test clock was not moved and the recorder's position stayed at 0, so both takes
        // begin and end at the same time.
        EXPECT_EQ(take->durationSeconds(), 0.0);
        EXPECT_EQ(take->recording()->id(), recording->id());
    }
    const auto markers = stored.fetch<Marker>();
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers.front()->label(), "");
    EXPECT_EQ(markers.front()->recording()->id(), recording->id());
    const auto notes = stored.fetch<Note>();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes.front()->body(), "budget");
    // The note belongs to the recording and is not tied to one of its takes.
    EXPECT_EQ(notes.front()->takeID(), std::nullopt);
    const auto started = h.store.analytics->single("transcription_started");
    ASSERT_TRUE(started);
    // This entry point sets a recorded memo apart from a dropped file, which reports
    // "voice_memo_drop".
    EXPECT_EQ(started->properties.at("entry_point"), AnalyticsValue(QStringLiteral("voice_memo")));
    EXPECT_EQ(started->properties.at("engine_choice"), AnalyticsValue(QStringLiteral("local")));
    EXPECT_EQ(started->properties.at("speaker_mode"), AnalyticsValue(QStringLiteral("single")));
}

// The marks are saved as they are made: a failed transcript save leaves the
// memo pending with its marks, and the retry stores the transcript once and
// no mark twice.
TEST(VoiceMemoFlow, AFailedSaveKeepsTheMarksAndTheRetryStoresThemOnce)
{
    FlowHarness h;
    auto flow = h.makeFlow();
    runTask(flow->start());
    runTask(flow->dropMarker());
    runTask(flow->finish());
    {
        // The block refuses writes to the store file until the closing brace. The memo, its take
        // and its marker were saved before it, so the transcript is what cannot be stored.
        StoreWriteBlock block(h.store.storePath);
        runTask(flow->transcribeNow());
    }
    EXPECT_EQ(flow->lastTranscriptionError(), VoiceMemoTranscriptionError::pipelineFailed);
    // The flow returns to .ready after the failure, the state that transcribeNow() needs for the
    // retry.
    EXPECT_TRUE(is<VoiceMemoState::Ready>(*flow));
    EXPECT_EQ(flow->pendingMarkers().size(), 1u);
    // The marker was stored when it was dropped, so the failed run neither removes it nor takes it
    // out of the flow's list.
    EXPECT_EQ(h.store.storedCount<Marker>(), 1);
    EXPECT_EQ(h.store.storedCount<Transcript>(), 0);
    {
        // The reader has a scope of its own and is closed before the retry writes to the same
        // file.
        auto reader = h.store.open();
        const auto recordings = reader->mainContext().fetch<Recording>();
        ASSERT_EQ(recordings.size(), 1u);
        EXPECT_TRUE(recordings.front()->transcriptionPending()) << "a failed run leaves the memo waiting";
    }

    runTask(flow->transcribeNow());
    ASSERT_TRUE(is<VoiceMemoState::Transcribing>(*flow));
    EXPECT_EQ(flow->lastTranscriptionError(), std::nullopt);
    // The retry fills in the rows that already exist; saving the memo afresh would show up here as
    // a second recording, take or marker.
    EXPECT_EQ(h.store.storedCount<Recording>(), 1);
    EXPECT_EQ(h.store.storedCount<Take>(), 1);
    EXPECT_EQ(h.store.storedCount<Marker>(), 1);
}

// The memo row is stored at its start and finished when the recorder stops;
// when the store refuses the marker and the finished length, deferring says
// so and keeps the memo, and the next deferral stores both once.
TEST(VoiceMemoFlow, DeferringStoresAPendingRecordingOnceEvenAfterAFailedSave)
{
    FlowHarness h;
    // A name made of blanks counts as no name, which leads to the default title checked at the
    // end.
    auto flow = h.makeFlow(QStringLiteral("   "));
    runTask(flow->start());
    h.advance(65400ms);
    ASSERT_TRUE(waitUntil([&] { return flow->elapsedSeconds() >= 65.4 - 1e-9; }));
    {
        // From here to the closing brace the marker, the finished length and the first deferral
        // all meet a store that refuses to write.
        StoreWriteBlock block(h.store.storePath);
        runTask(flow->dropMarker());
        runTask(flow->finish());
        // Stopping the recorder worked, so the memo becomes ready even though its length could not
        // be stored; a store failure is not a capture failure.
        ASSERT_TRUE(is<VoiceMemoState::Ready>(*flow));
        EXPECT_EQ(h.store.storedCount<Marker>(), 0);
        flow->transcribeLater();
    }
    EXPECT_EQ(flow->lastTranscriptionError(), VoiceMemoTranscriptionError::deferFailed);
    EXPECT_FALSE(flow->didDeferToQueue());
    EXPECT_TRUE(is<VoiceMemoState::Ready>(*flow));
    // The whole blocked stretch leaves a single report, although several writes were refused in
    // it.
    ASSERT_EQ(h.errors->reports.size(), 1);
    EXPECT_EQ(h.errors->reports.first(),
              (ErrorReport{ErrorDomain::storage, ErrorKind::storageWriteFailed, 0, false, true, std::nullopt}));

    // With the block gone this call stores what was held back, then resets the flow: state,
    // markers and name are those of a new memo.
    flow->transcribeLater();
    EXPECT_TRUE(flow->didDeferToQueue());
    EXPECT_TRUE(is<VoiceMemoState::New>(*flow));
    EXPECT_TRUE(flow->pendingMarkers().empty());
    EXPECT_EQ(flow->recordingName(), "");
    auto reader = h.store.open();
    const auto recordings = reader->mainContext().fetch<Recording>();
    ASSERT_EQ(recordings.size(), 1u);
    EXPECT_TRUE(recordings.front()->transcriptionPending());
    // The length was kept in the flow when its write failed, so the late save still has the full
    // 65.4 seconds.
    EXPECT_NEAR(recordings.front()->durationSeconds(), 65.4, 1e-6);
    EXPECT_TRUE(recordings.front()->title().startsWith("Voice Memo at ")) << "a blank name gets the default title";
    // The marker that was refused earlier has been stored exactly once.
    EXPECT_EQ(reader->mainContext().fetchCount<Marker>(), 1);
    EXPECT_EQ(std::get<qint64>(h.store.analytics->single("voice_memo_deferred")->properties.at("elapsed_seconds")), 65);
}

TEST(VoiceMemoFlow, DiscardAsksFirstThenDeletesTheFile)
{
    FlowHarness h;
    auto flow = h.readyFlow();
    // Asking changes nothing yet: the question becomes visible and the audio file stays until
    // confirmDiscard().
    flow->discard();
    EXPECT_TRUE(flow->discardConfirmationVisible());
    EXPECT_TRUE(QFile::exists(h.audioFile));
    // The confirmation removes the audio file and the stored row together and brings the flow back
    // to .new, so neither is left without the other.
    flow->confirmDiscard();
    EXPECT_FALSE(QFile::exists(h.audioFile));
    EXPECT_TRUE(is<VoiceMemoState::New>(*flow));
    EXPECT_FALSE(flow->discardConfirmationVisible());
    EXPECT_TRUE(flow->takes().empty());
    EXPECT_TRUE(h.store.analytics->single("voice_memo_discarded"));
    EXPECT_EQ(h.store.storedCount<Recording>(), 0);
}

TEST(VoiceMemoFlow, SeekIsClampedAndSpeedSnapped)
{
    FlowHarness h;
    auto flow = h.readyFlow();
    // The position is a fraction of the memo's length. Values outside 0 to 1 are held at the
    // nearer end, and one inside is kept as it is.
    for (const auto &[fraction, stored] : std::vector<std::pair<double, double>>{{-0.2, 0}, {1.7, 1}, {0.25, 0.25}}) {
        flow->seek(fraction);
        EXPECT_EQ(flow->playbackPosition(), stored);
    }
    flow->setPlaybackSpeed(2.75);
    // The same snapping as in VoiceMemoFormat::snapSpeed: 2.75 is not offered and becomes 2.5.
    EXPECT_EQ(flow->playbackSpeed(), 2.5);
    flow->togglePlayback(); // no player was given: it does not start
    EXPECT_FALSE(flow->isPlaying());
}

TEST(VoiceMemoFlow, ImportRunsOnlyFromANewMemoAndReportsTheEngineItUsed)
{
    FlowHarness h;
    auto flow = h.makeFlow();
    // A cloud engine is chosen, but the harness supplies no credential store. The import therefore
    // runs locally, and the event at the end has to say "local" and not name the choice.
    flow->setEngineChoice(CloudSTTEngineChoice::cloudProvider(CloudSTTProvider::groq));
    const QString file = h.store.dir.writeFile("Interview.final.m4a", "audio");
    LogCapture log(LogCapture::Reveal::everything);
    runTask(flow->importFile(QUrl::fromLocalFile(file)));
    // An import goes from .new to .transcribing within one call; the recorder and the .ready state
    // play no part in it.
    ASSERT_TRUE(is<VoiceMemoState::Transcribing>(*flow));
    EXPECT_TRUE(log.contains("ext=m4a"));
    auto reader = h.store.open();
    // Only the last extension is dropped, so the dot within the name survives.
    EXPECT_EQ(reader->mainContext().fetch<Recording>().front()->title(), "Interview.final");
    const auto started = h.store.analytics->single("transcription_started");
    ASSERT_TRUE(started);
    EXPECT_EQ(started->properties.at("entry_point"), AnalyticsValue(QStringLiteral("voice_memo_drop")));
    EXPECT_EQ(started->properties.at("engine_choice"), AnalyticsValue(QStringLiteral("local")));
}

// A cloud engine chosen without its key runs on this computer, says so, and
// reports the engine that ran. A priced estimate above the threshold waits
// for the user; one equal to it does not.
TEST(VoiceMemoFlow, CloudChoicesFallBackVisiblyAndPassTheCostGate)
{
    {
        FlowHarness h;
        // This credential store is empty, so the chosen provider has no key.
        auto credentials = std::make_shared<FakeKeychainCredentialStore>();
        auto services = h.services();
        services.credentialStore = credentials;
        // The flow works with references and pointers to the harness's members, so it is declared
        // after the harness and is destroyed before it.
        VoiceMemoFlow flow(services);
        runTask(flow.start());
        runTask(flow.finish());
        flow.setEngineChoice(CloudSTTEngineChoice::cloudProvider(CloudSTTProvider::openAIWhisper));
        runTask(flow.requestTranscribeNow(0.5));
        ASSERT_TRUE(std::holds_alternative<VoiceMemoState::Transcribing>(flow.state()));
        // The flag lets the screen tell the user that a different engine did the work.
        EXPECT_TRUE(flow.engineFallback());
        EXPECT_EQ(h.store.analytics->single("transcription_started")->properties.at("engine_choice"),
                  AnalyticsValue(QStringLiteral("local")));
        // The stored transcript also names the engine that ran, by its label and not by the saved
        // form of the choice.
        EXPECT_EQ(h.store.open()->mainContext().fetch<Transcript>().front()->engineProvider(),
                  std::optional<QString>("local-whisper"));
    }
    // The price comes from the adapter itself, so the thresholds below follow a change in price.
    // The memo lasts 600 seconds, which is ten minutes and costs 10 * price.
    const double price = *makeAdapter(CloudSTTProvider::openAIWhisper)->pricePerMinuteUSD();
    for (const auto &[threshold, warns] :
         std::vector<std::pair<double, bool>>{{10 * price, false}, {10 * price - 0.01, true}}) {
        FlowHarness h;
        // With a key present there is no fall back to the local engine, so the estimate has a
        // price to work with.
        auto credentials = std::make_shared<FakeKeychainCredentialStore>(
            FakeKeychainCredentialStore::Storage{{credentialKey(CloudSTTProvider::openAIWhisper), "sk-test"}});
        auto services = h.services();
        services.credentialStore = credentials;
        VoiceMemoFlow flow(services);
        runTask(flow.start());
        h.advance(600s);
        ASSERT_TRUE(waitUntil([&] { return flow.elapsedSeconds() >= 600; }));
        runTask(flow.finish());
        flow.setEngineChoice(CloudSTTEngineChoice::cloudProvider(CloudSTTProvider::openAIWhisper));
        const auto estimate = runTask(flow.estimatedCostUSD(flow.engineChoice(), flow.elapsedSeconds()));
        ASSERT_TRUE(estimate);
        // The tolerance is a tenth of the one cent between the two thresholds, so rounding cannot
        // blur that difference.
        EXPECT_NEAR(*estimate, 10 * price, 1e-3);
        if (warns) {
            runTask(flow.requestTranscribeNow(threshold));
            EXPECT_TRUE(flow.costWarningVisible());
            EXPECT_EQ(flow.pendingCostWarningProvider(), "openAIWhisper");
            // While the warning is up the memo waits in .ready and nothing is transcribed;
            // cancelling takes the warning away and does not start a run.
            EXPECT_TRUE(std::holds_alternative<VoiceMemoState::Ready>(flow.state()));
            flow.cancelCostWarning();
            EXPECT_FALSE(flow.costWarningVisible());
            EXPECT_FALSE(flow.isTranscribing());
        }
    }
}

// The recovery offered when the default model fails its check, over the
// installed-model index in the store: the first other variant in the index's
// order is the fallback; "download again" opens the local-models pane.
TEST(VoiceMemoFlow, ABrokenModelRaisesTheRecoveryOfferInsteadOfAnError)
{
    struct Row
    {
        std::vector<int> installed; // catalog entries, registered in this order
        std::optional<int> fallback;
    };
    // Catalog entry 0 is the broken model in every row. Installed alone it leaves nothing to fall
    // back on. In the last row entry 2 gets base + 1 s and entry 1 gets base + 2 s, so the newest
    // one, entry 1, is offered.
    for (const Row &row : std::vector<Row>{{{0, 1}, 1}, {{0}, std::nullopt}, {{0, 2, 1}, 1}}) {
        FlowHarness h;
        auto models = std::make_shared<StoredModelStore>(h.store.context(),
                                                         QUrl::fromLocalFile(h.store.dir.filePath("Models")));
        for (const int index : row.installed) {
            const ModelCatalogEntry &entry = curatedCatalog().at(std::size_t(index));
            runTask(
                models->registerModel(entry, QUrl::fromLocalFile(h.store.dir.filePath("Models/" + entry.variantID))));
        }
        // One second apart in the row's order, so the last one is the newest
        // (registrations within one clock tick would tie).
        const QDateTime base = QDateTime::currentDateTimeUtc();
        for (const auto &model : InstalledModel::all(h.store.context())) {
            for (std::size_t i = 0; i < row.installed.size(); ++i) {
                // Finds the model's place in the row by its variant and uses that place as the
                // offset in seconds, whatever order the index returns the models in.
                if (model->variantID() == curatedCatalog().at(std::size_t(row.installed[i])).variantID)
                    model->setInstalledAt(base.addSecs(qint64(i)));
            }
        }
        // The new times have to be saved before the flow looks up the installed models.
        h.store.context().save();
        const QString broken = curatedCatalog().at(0).variantID;
        auto services = h.services();
        services.modelStore = models;
        // Takes the place of the harness's normal pipeline: choosing an engine throws modelBroken
        // for this variant before any audio is handled.
        services.makePipeline = h.brokenModelPipelines(broken);
        VoiceMemoFlow flow(services);
        runTask(flow.start());
        runTask(flow.dropMarker());
        runTask(flow.finish());
        runTask(flow.transcribeNow());
        ASSERT_TRUE(flow.modelBrokenRecovery());
        // The text is the last argument that the scripted modelBroken error was made with.
        EXPECT_EQ(flow.modelBrokenRecovery()->reason, "missing");
        // Both sides are reduced to an optional variant name, so one comparison covers a row with
        // a fallback and the row without one.
        EXPECT_EQ(
            flow.modelBrokenRecovery()->fallback ? std::optional(flow.modelBrokenRecovery()->fallback->variantID())
                                                 : std::nullopt,
            row.fallback ? std::optional(curatedCatalog().at(std::size_t(*row.fallback)).variantID) : std::nullopt);
        EXPECT_TRUE(flow.modelBrokenSheetVisible());
        EXPECT_FALSE(flow.isTranscribing());
        // The recovery offer takes the place of the usual error, so the user does not see both.
        EXPECT_EQ(flow.lastTranscriptionError(), std::nullopt);
        EXPECT_EQ(flow.pendingMarkers().size(), 1u);

        // Subscribed before the call, so that its event lands in this channel.
        auto events = h.bus.subscribe();
        flow.openLocalModelsSettings();
        EXPECT_FALSE(flow.modelBrokenSheetVisible());
        EXPECT_FALSE(flow.modelBrokenRecovery());
        // tryReceive() does not wait: the event must have been sent by the time
        // openLocalModelsSettings() returned.
        EXPECT_EQ(events.tryReceive(), AppEvent::openSettings(SettingsCategory::localModels));
        EXPECT_TRUE(std::holds_alternative<VoiceMemoState::Ready>(flow.state())) << "the memo stays for another try";
    }
}

namespace {

// Spells out an expected window from the oldest line to the newest: ghost, faint, dim and then the
// current line.
LiveTranscriptWindow window(std::optional<QString> ghost, std::optional<QString> faint, std::optional<QString> dim,
                            QString current)
{
    return {std::move(ghost), std::move(faint), std::move(dim), std::move(current)};
}

TranscriptionSegmentDTO liveSegment(const char *text)
{
    // The segments share the same times, since the window is compared by its text alone.
    return seg(0, 1, text);
}

} // namespace

// While the memo records, what live recognition hears is written into the
// booth's stage, newest stretch last: tentative words first, confirmed
// segments rolling up to dim, faint and ghost; a new take leaves the stage's
// newest line empty until words come; pausing stops listening (the words
// stay), resuming listens again, finishing stops it, and a new memo starts
// empty.
TEST(VoiceMemoFlow, TheLiveTranscriptShowsWhatRecognitionHearsWhileRecording)
{
    FlowHarness h;
    auto engine = std::make_shared<ScriptedStreamingEngine>();
    // Counts how often the flow asks for a recogniser, apart from how often the engine is started.
    int asked = 0;
    auto services = h.services();
    services.liveTranscriber = [&]() -> QCoro::Task<std::shared_ptr<StreamingTranscriptionEngine>> {
        ++asked;
        // A copy, spelled out: GCC 12 moves a captured variable named in
        // co_return, and the test would lose its engine.
        co_return std::shared_ptr<StreamingTranscriptionEngine>(engine);
    };
    VoiceMemoFlow flow(std::move(services));
    EXPECT_EQ(flow.liveTranscriptStatus(), VoiceMemoFlow::LiveTranscriptStatus::off);
    runTask(flow.start());
    // Recognition starts beside the recording and may come up after start() has returned, so the
    // test waits for it.
    ASSERT_TRUE(waitUntil([&] { return engine->starts == 1; }));
    // Opening the stream is not enough: the status stays at starting until the engine sends its
    // started event.
    EXPECT_EQ(flow.liveTranscriptStatus(), VoiceMemoFlow::LiveTranscriptStatus::starting);
    EXPECT_EQ(flow.liveTranscriptWindow(), LiveTranscriptWindow{});

    engine->send(TranscriptionEvent::started());
    ASSERT_TRUE(waitUntil([&] { return flow.liveTranscriptStatus() == VoiceMemoFlow::LiveTranscriptStatus::live; }));

    struct Step
    {
        TranscriptionEvent event;
        LiveTranscriptWindow expected;
    };
    // The steps build on one another. The current line shows the tentative words, or the newest
    // confirmed segment when there are none; the confirmed segments before it fill dim, faint and
    // ghost. While "hello" is tentative, the confirmed "hello there" sits in dim, and it moves
    // down to the current line once the tentative list is empty. A blank segment changes nothing.
    const Step steps[] = {
        {TranscriptionEvent::unconfirmedSegmentsUpdated({liveSegment(" hello")}), window({}, {}, {}, "hello")},
        // Confirmed while the tentative list still holds the old words.
        {TranscriptionEvent::segmentEmitted(liveSegment("hello there")), window({}, {}, "hello there", "hello")},
        {TranscriptionEvent::unconfirmedSegmentsUpdated({}), window({}, {}, {}, "hello there")},
        {TranscriptionEvent::segmentEmitted(liveSegment("  ")), window({}, {}, {}, "hello there")},
        {TranscriptionEvent::segmentEmitted(liveSegment("second")), window({}, {}, "hello there", "second")},
        {TranscriptionEvent::segmentEmitted(liveSegment("third")), window({}, "hello there", "second", "third")},
        {TranscriptionEvent::unconfirmedSegmentsUpdated({liveSegment("four"), liveSegment("five")}),
         window("hello there", "second", "third", "four five")},
        {TranscriptionEvent::segmentEmitted(liveSegment("four five")),
         window("second", "third", "four five", "four five")},
        {TranscriptionEvent::unconfirmedSegmentsUpdated({}), window("hello there", "second", "third", "four five")},
        {TranscriptionEvent::segmentEmitted(liveSegment("six")), window("second", "third", "four five", "six")},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(describe(step.event).toStdString());
        engine->send(step.event);
        // Each window is awaited before the next event goes out; sent all together, the events
        // could pass over the windows in between.
        EXPECT_TRUE(waitUntil([&] { return flow.liveTranscriptWindow() == step.expected; }))
            << "current: " << flow.liveTranscriptWindow().current.toStdString();
    }

    runTask(flow.startNewTake());
    EXPECT_TRUE(waitUntil([&] { return flow.liveTranscriptWindow() == window("third", "four five", "six", ""); }))
        << "a new take leaves the newest line empty";
    // The tentative words fill the empty line, and the three confirmed lines above it do not move.
    engine->send(TranscriptionEvent::unconfirmedSegmentsUpdated({liveSegment("seven")}));
    EXPECT_TRUE(waitUntil([&] { return flow.liveTranscriptWindow() == window("third", "four five", "six", "seven"); }));

    runTask(flow.pause());
    // The count is right as soon as pause() has ended, so the pause itself includes stopping the
    // engine.
    EXPECT_EQ(engine->stops, 1) << "a paused memo is not listened to";
    EXPECT_EQ(flow.liveTranscriptStatus(), VoiceMemoFlow::LiveTranscriptStatus::off);
    // Without the tentative "seven" the newest confirmed segment is the current line again, and
    // the lines above each step back by one.
    EXPECT_EQ(flow.liveTranscriptWindow(), window("second", "third", "four five", "six"))
        << "the confirmed words stay, the tentative ones go";
    runTask(flow.resume());
    ASSERT_TRUE(waitUntil([&] { return engine->starts == 2; }));
    // The flow does not hold on to its recogniser over a pause: the resume asks for one again, and
    // the engine opens a second stream.
    EXPECT_EQ(asked, 2);
    runTask(flow.finish());
    EXPECT_EQ(engine->stops, 2);
    EXPECT_EQ(flow.liveTranscriptStatus(), VoiceMemoFlow::LiveTranscriptStatus::off);

    // Goes straight to the confirmed discard, which resets the flow; the confirmed words of the
    // old memo must not show in the next one.
    flow.confirmDiscard();
    EXPECT_EQ(flow.liveTranscriptWindow(), LiveTranscriptWindow{});
}

// Where no live recognition can run the booth is told so (it then offers the
// streaming model); an engine that fails says so too and is logged.
TEST(VoiceMemoFlow, WithoutLiveRecognitionTheStatusSaysItIsUnavailable)
{
    struct Case
    {
        const char *name;
        bool source;
        bool engine;
    };
    // "No source" leaves the service unset, and "no engine" sets one that answers with a null
    // pointer. Both have to end in the same status.
    for (const Case &c : {Case{"no source", false, false}, Case{"no engine", true, false}}) {
        SCOPED_TRACE(c.name);
        FlowHarness h;
        auto services = h.services();
        if (c.source)
            services.liveTranscriber = []() -> QCoro::Task<std::shared_ptr<StreamingTranscriptionEngine>> {
                // The co_return also makes this lambda a coroutine, which its return type
                // requires.
                co_return std::shared_ptr<StreamingTranscriptionEngine>();
            };
        VoiceMemoFlow flow(std::move(services));
        runTask(flow.start());
        EXPECT_TRUE(
            waitUntil([&] { return flow.liveTranscriptStatus() == VoiceMemoFlow::LiveTranscriptStatus::unavailable; }));
        EXPECT_TRUE(is<VoiceMemoState::Active>(flow)) << "the memo records all the same";
    }

    // The third way to be without recognition: an engine is there and starts, then reports a
    // failure on its stream.
    FlowHarness h;
    auto engine = std::make_shared<ScriptedStreamingEngine>();
    auto services = h.services();
    services.liveTranscriber = [engine]() -> QCoro::Task<std::shared_ptr<StreamingTranscriptionEngine>> {
        // A copy, spelled out: GCC 12 moves a captured variable named in
        // co_return, and the test would lose its engine.
        co_return std::shared_ptr<StreamingTranscriptionEngine>(engine);
    };
    VoiceMemoFlow flow(std::move(services));
    LogCapture log;
    runTask(flow.start());
    // The failure has to go into the stream that the flow listens to, and that one exists only
    // after startStreaming() has run.
    ASSERT_TRUE(waitUntil([&] { return engine->starts == 1; }));
    engine->send(TranscriptionEvent::failed(QStringLiteral("the model could not be loaded")));
    EXPECT_TRUE(
        waitUntil([&] { return flow.liveTranscriptStatus() == VoiceMemoFlow::LiveTranscriptStatus::unavailable; }));
    EXPECT_TRUE(log.contains(QStringLiteral("Live recognition failed: the model could not be loaded")));
}

// A start the recorder refuses leaves the memo new and says why, with the
// recorder's reason; the next start that works clears it.
TEST(VoiceMemoFlow, AStartTheRecorderRefusesSaysWhy)
{
    FlowHarness h;
    auto flow = h.makeFlow();
    h.recorder->failing.insert(QStringLiteral("start"));
    runTask(flow->start());
    EXPECT_TRUE(is<VoiceMemoState::New>(*flow));
    EXPECT_FALSE(flow->isStarting());
    EXPECT_EQ(flow->captureError(), VoiceMemoCaptureError::startFailed);
    // The detail carries the text of the exception that MemoRecorder::check() threw, so the reason
    // reaches the user and not just the log.
    EXPECT_TRUE(flow->captureErrorDetail().contains(QStringLiteral("start refused")))
        << flow->captureErrorDetail().toStdString();
    // StoredRows{} stands for zero rows of each kind. The memo must not leave a row behind when
    // the recorder did not start.
    EXPECT_EQ(h.storedRows(), StoredRows{}) << "nothing was recorded, nothing is stored";

    h.recorder->failing.clear();
    // The same flow is used again: the refused start left it in .new, from where start() is
    // allowed.
    runTask(flow->start());
    EXPECT_TRUE(is<VoiceMemoState::Active>(*flow));
    // A successful start has to clear both the error and its detail, or the booth would show an
    // old reason beside a running memo.
    EXPECT_EQ(flow->captureError(), std::nullopt);
    EXPECT_TRUE(flow->captureErrorDetail().isEmpty());
}

// The link opens the local models at the streaming model's variant when
// the flow knows it, so the pane shows and highlights that one.
TEST(VoiceMemoFlow, TheInstallStreamingLinkOpensTheLocalModelsAtTheStreamingVariant)
{
    FlowHarness h;
    auto services = h.services();
    // This service tells the flow which variant the streaming model has; the next test leaves it
    // unset and gets the general settings event instead.
    services.streamingVariant = [] { return QStringLiteral("openai_whisper-small.en"); };
    auto flow = std::make_unique<VoiceMemoFlow>(std::move(services));
    auto events = h.bus.subscribe();
    flow->installStreamingModel();
    // The request names the variant, and it is already waiting when installStreamingModel()
    // returns, since tryReceive() does not wait for it.
    EXPECT_EQ(events.tryReceive(), AppEvent::openLocalModelsForVariant(QStringLiteral("openai_whisper-small.en")));
    EXPECT_EQ(h.bus.takeLocalModelsVariant(), QStringLiteral("openai_whisper-small.en"))
        << "kept for the pane the request opens";
}

// The booth's install link is counted once with where it was tapped, and
// opens the local-models settings, where the streaming model is downloaded.
TEST(VoiceMemoFlow, TheInstallStreamingLinkIsCountedAndOpensTheLocalModels)
{
    // The harness sets no streaming variant, so the link leads to the local-models pane without
    // singling out a model. No memo has to be recorded for it either.
    FlowHarness h;
    auto flow = h.makeFlow();
    auto events = h.bus.subscribe();
    LogCapture log;
    flow->installStreamingModel();
    const auto tapped = h.store.analytics->single("live_transcript_install_link_tapped");
    ASSERT_TRUE(tapped.has_value());
    // The whole property map is compared, so an additional property would fail the test as surely
    // as a missing one.
    EXPECT_EQ(tapped->properties,
              (AnalyticsProperties{{QStringLiteral("entry_point"), QStringLiteral("voiceMemoBooth")}}));
    // Counting the matching lines, instead of asking whether there is one, catches a tap that is
    // logged twice.
    EXPECT_EQ(
        log.linesContaining(QStringLiteral("Live transcript install link tapped — entry_point=voiceMemoBooth")).size(),
        1);
    // The category is stored besides being sent as an event, so the settings find it whichever way
    // they are opened.
    EXPECT_EQ(h.store.defaults->value(AppSettings::settingsLastCategory), QStringLiteral("localModels"));
    EXPECT_EQ(events.tryReceive(), AppEvent::openSettings(SettingsCategory::localModels));
}
