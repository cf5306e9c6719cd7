// A meeting recorded by the real two-track recorder (a PulseAudio server of
// the test's own, two espeak-ng voices: one into the virtual microphone, one
// into the speakers), then transcribed, attributed and stored by the mixed
// entry into a real store file.

#include "Diarization/LocalSpeakerDiarizationEngine.h"
#include "Models/Speaker.h"
#include "PipelineHarness.h"
#include "Platform/Bookmark.h"
#include "Platform/Speech/SpeechPipelineConfig.h"
#include "Recording/Capture/CaptureHarness.h"
#include "Recording/MixedRecordingMetadata.h"
#include "Transcription/OnDevice/LocalWhisperTranscriptionEngine.h"
#include "support/WhisperTestModel.h"

#include <QElapsedTimer>
#include <QSignalSpy>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// One phrase as it was played. The second half of the meeting test builds its scripted segments
// from these times and takes side as the expected source of each stored segment.
struct Turn
{
    // Taken from a clock started after the recorder, plus a fixed lead, so it is approximate;
    // users of it keep a margin.
    double at = 0;      // seconds into the capture
    double seconds = 0; // length of the phrase
    AudioSource side = AudioSource::unknown;
};

// Gives each test a temporary directory of its own through TMPDIR, so that any mix left behind can
// be found by listing that directory alone.
class MixedMeetingTest : public CaptureTest
{
protected:
    void SetUp() override
    {
        // A skip or fatal failure in the base SetUp only returns from that function, not from this
        // one, so its outcome has to be checked before going on.
        CaptureTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        qputenv("TMPDIR", tmp.path().toUtf8());
    }
    void TearDown() override
    {
        // The environment belongs to the whole process, so the variable is cleared here or later
        // tests would be pointed at a directory that is gone. TearDown also runs after a skipped
        // SetUp, where there is nothing to clear and the call does no harm.
        qunsetenv("TMPDIR");
        CaptureTest::TearDown();
    }

    // Records a dialogue of four turns, microphone first; returns the sidecar.
    QUrl recordMeeting(std::vector<Turn> &turns)
    {
        // Two sentences a turn: enough of each voice for the diarizer to tell
        // them apart.
        const QStringList lines{
            QStringLiteral("Good morning everyone. Thank you for joining the quarterly planning meeting today, we "
                           "have a lot to cover."),
            QStringLiteral("Thanks. The remote office closed three new contracts this month and the pipeline for "
                           "next quarter looks strong."),
            QStringLiteral("That is great news. What about the hiring plan for next spring, are we still on track?"),
            QStringLiteral("Yes, we will open two positions in March and start the interviews right after the "
                           "budget review."),
        };
        std::vector<std::pair<QString, double>> phrases;
        for (int i = 0; i < lines.size(); ++i) {
            // Even turns get one voice and odd turns the other. The same parity picks the side in
            // the playback loop below, so each voice stays on one track; the speaker checks in the
            // test depend on the two agreeing.
            const QString voice = i % 2 == 0 ? QStringLiteral("en-us+m3") : QStringLiteral("en-us+f4");
            const QString path = dir.filePath(QStringLiteral("turn%1.wav").arg(i));
            // An ASSERT cannot be used in a function that returns a value, so a failed synthesis
            // gives an empty URL, which the caller asserts against.
            if (!speakToWav(lines[i], path, voice))
                return {};
            // The length is the sample count at 44100 per second: 88200 samples make 2.0 s. A file
            // that cannot be decoded gets a length of 0 and is still played.
            const auto samples = decodeAudio(path);
            phrases.emplace_back(path, samples ? double(samples->size()) / 44100.0 : 0.0);
        }
        // Set before the microphone is made and the recorder started, so the choice of the
        // fixture's virtual source is already in place whenever it is read.
        defaults->setValue(RecordingSettings::inputDevice, microphone.sourceName);
        auto mic = makeMicrophone();
        auto system = makeSystemAudio();
        MixedAudioRecorder recorder(mic, system);
        runTask(recorder.start(AudioCaptureSource::both), 20s);
        // Lets the capture run for a while before the first phrase. The lead below is the same 0.6
        // s, because the clock starts only after this wait: a clock reading of 7.0 s means about
        // 7.6 s into the capture.
        spinFor(600ms);
        QElapsedTimer clock;
        clock.start();
        const double lead = 0.6;
        for (int i = 0; i < int(phrases.size()); ++i) {
            const AudioSource side = i % 2 == 0 ? AudioSource::microphone : AudioSource::systemAudio;
            // Read before playInto, so that it marks the start of the phrase and not its end.
            const double at = lead + clock.elapsed() / 1000.0;
            // A microphone turn goes into the sink that feeds the virtual microphone, the others
            // into the default sink, where system audio is picked up. Each phrase is therefore
            // meant for one track only.
            playInto(phrases[size_t(i)].first,
                     side == AudioSource::microphone ? microphone.feedSinkName : PulseFixture::defaultSink());
            turns.push_back({at, phrases[size_t(i)].second, side});
            spinFor(400ms);
        }
        return runTask(recorder.stop(), 20s);
    }

    // Sees only the directory that TMPDIR was pointed at in SetUp, and only files with the mix's
    // name prefix. An empty list after a run means that its mix was removed.
    QStringList downmixFiles() const
    {
        return QDir(tmp.path()).entryList({QStringLiteral("corvane-downmix-*")}, QDir::Files);
    }

    TempDir tmp;
};

} // namespace

// One recorded meeting goes through two pipelines that share a harness, and so a store and an
// analytics log. The row count is checked after the first run only, and the second run's checks
// must allow for what the first left behind.
TEST_F(MixedMeetingTest, AMeetingBecomesOneAttributedTranscriptAndTheMixIsGone)
{
    std::vector<Turn> turns;
    const QUrl sidecar = recordMeeting(turns);
    ASSERT_FALSE(sidecar.isEmpty());
    // The checks on stored segments index 0 to 3, so all four turns have to be there.
    ASSERT_EQ(turns.size(), 4u);
    // Read independently of the pipeline, to supply the expected track path and duration.
    const auto metadata = MixedRecordingMetadata::read(sidecar.toLocalFile());

    PipelineHarness h;
    auto services = h.services();
    // The real diarizer is used in both runs; only the transcription engine differs between them.
    services.diarizationEngine = std::make_shared<LocalSpeakerDiarizationEngine>();

    // 1. The on-device engine over a generated model: the whole road runs for
    //    real; the recognised text is nonsense and not looked at.
    {
        const QString folder = makeWhisperTestModelFolder(h.dir.path(), QStringLiteral("tiny.en"));
        auto config = SpeechPipelineConfig::forModelFolder(folder);
        config.threadCount = 1;
        auto whisper = std::make_shared<LocalWhisperTranscriptionEngine>(
            QUrl::fromLocalFile(folder), QStringLiteral("tiny.en"), std::nullopt, config);
        auto withWhisper = h.services(whisper);
        withWhisper.diarizationEngine = services.diarizationEngine;
        RecordingPipeline pipeline(std::move(withWhisper));
        MixedRequest request;
        request.sidecarURL = sidecar;
        request.title = QStringLiteral("Quarterly sync");
        const auto transcript = runTask(pipeline.transcribeMixed(request), 120s);
        ASSERT_EQ(pipeline.status(), PipelineStatus::completed()) << describe(pipeline.status()).toStdString();
        ASSERT_NE(transcript, nullptr);
        // The mix has to be gone by the time the task returns, not at some later point.
        EXPECT_TRUE(downmixFiles().isEmpty());

        // Reads through a separate opening of the store instead of the harness's own context, so
        // the values have to have been saved and not just set on live objects.
        auto reader = h.open();
        const auto recordings = reader->mainContext().fetch<Recording>();
        ASSERT_EQ(recordings.size(), 1u);
        const auto &recording = recordings.front();
        EXPECT_EQ(recording->source(), RecordingSource::mixed);
        EXPECT_EQ(recording->title(), QStringLiteral("Quarterly sync"));
        EXPECT_EQ(recording->mixedSidecarFileName(), QFileInfo(sidecar.toLocalFile()).fileName());
        ASSERT_TRUE(recording->audioFileURL());
        // The recording points at the microphone track, because the mix that was transcribed no
        // longer exists.
        EXPECT_EQ(Bookmark::resolve(*recording->audioFileURL()).path, *metadata.trackPath(AudioSource::microphone));
        EXPECT_NEAR(recording->durationSeconds(), metadata.sources.front().durationSeconds, 0.5);
        EXPECT_EQ(recording->transcript()->engineProvider(), QStringLiteral("local-whisper"));
        const auto completed = h.analytics->single(QStringLiteral("transcription_completed"));
        ASSERT_TRUE(completed);
        EXPECT_EQ(completed->properties.at(QStringLiteral("ingest_source")), AnalyticsValue(QStringLiteral("mixed")));
    }

    // 2. The same recording with segments where each phrase was spoken: every
    //    segment knows its side, and the voices become two speakers, the
    //    microphone's one marked as the user.
    {
        // Each segment is cut by 0.3 s at both ends to stay inside its phrase although the start
        // times are approximate. A phrase at 7.0 s that lasts 6.0 s becomes 7.3 to 12.7. This
        // needs phrases longer than 0.6 s, or the end would fall before the start.
        TranscriptionSegmentList segments;
        for (const auto &turn : turns)
            segments.append({turn.at + 0.3, turn.at + turn.seconds - 0.3, QStringLiteral("phrase")});
        auto engine = std::make_shared<ScriptedTranscriptionEngine>(
            QList<TranscriptionEvent>{TranscriptionEvent::completed(ScriptedTranscriptionEngine::result(segments))});
        // The captures of a coroutine lambda live in the closure and not in the coroutine's frame,
        // so the closure has to stay alive while the task runs. Keeping it in the services does
        // that.
        services.selectEngine = [engine]() -> QCoro::Task<std::shared_ptr<TranscriptionEngine>> { co_return engine; };
        RecordingPipeline pipeline(services);
        MixedRequest request;
        request.sidecarURL = sidecar;
        const auto transcript = runTask(pipeline.transcribeMixed(request), 120s);
        ASSERT_NE(transcript, nullptr) << describe(pipeline.status()).toStdString();
        EXPECT_TRUE(downmixFiles().isEmpty());
        // The engine heard the mix, not a track.
        ASSERT_EQ(engine->calls().size(), 1);
        // Only the name can be checked here, since the file has already been removed.
        EXPECT_TRUE(engine->calls().front().audioURL.fileName().startsWith(QLatin1String("corvane-downmix-")));

        auto stored = transcript->segments();
        // Sorted by start time so that index i is turn i, whatever order the relation returns.
        std::ranges::sort(stored, {}, [](const auto &s) { return s->startSeconds(); });
        ASSERT_EQ(stored.size(), turns.size());
        for (size_t i = 0; i < turns.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(stored[i]->audioSource(), turns[i].side);
        }
        // Turns 0 and 2 came through the microphone, 1 and 3 through the speakers. Taking the
        // first of each side as reference, the later two must lead to the same speaker objects, so
        // a voice that returns does not become a new speaker.
        const auto you = stored[0]->speaker();
        const auto them = stored[1]->speaker();
        ASSERT_NE(you, nullptr);
        ASSERT_NE(them, nullptr);
        EXPECT_NE(you, them);
        EXPECT_EQ(stored[2]->speaker(), you);
        EXPECT_EQ(stored[3]->speaker(), them);
        EXPECT_TRUE(you->isUser());
        EXPECT_EQ(you->color(), QStringLiteral("#4A90E2"));
        EXPECT_EQ(them->color(), QStringLiteral("#F5A623"));
        EXPECT_FALSE(them->isUser());
        const auto detected = h.analytics->named(QStringLiteral("you_speaker_auto_detected"));
        ASSERT_FALSE(detected.isEmpty());
        // The analytics log also covers the first run, which may have reported a detection of its
        // own, so the last entry is the one that belongs to this run.
        EXPECT_EQ(detected.last().properties.at(QStringLiteral("heuristic")),
                  AnalyticsValue(QStringLiteral("micSeed")));
    }
}

// Each case breaks the sidecar in a different way and must end with no transcript, one status
// change, an engine that was never called and no mix in the temporary directory.
TEST(MixedEntry, ABadSidecarFailsBeforeAnythingIsMixed)
{
    TempDir tmp;
    qputenv("TMPDIR", tmp.path().toUtf8());
    PipelineHarness h;
    // The track exists and is playable, so the microphone-only case fails for its missing system
    // audio and not for a missing file.
    const QString tone = makeTone(h.dir.filePath(QStringLiteral("mic.wav")), 1.0);
    ASSERT_FALSE(tone.isEmpty());
    // Wraps the given source entries in an otherwise complete sidecar with a fresh id, so that the
    // entries are all that differs between the cases using it.
    const auto sidecarJson = [](const char *sources) {
        return QByteArray(R"({"id":")") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8().toUpper()
            + R"(","startedAt":"2026-12-13T10:00:00Z","sources":[)" + sources + "]}";
    };
    struct Case
    {
        const char *name;
        QString sidecar;
        QString messageStart;
    };
    // The first three count as decode failures, including well-formed JSON whose file name climbs
    // out of the sidecar's folder. The fourth decodes but has no system audio, which gives a
    // different message. Only the start is compared, as decode messages carry further detail.
    const Case cases[] = {
        {"not JSON", h.dir.writeFile(QStringLiteral("a.meta.json"), "{ not json"),
         QStringLiteral("Sidecar decode failed: ")},
        {"missing", h.dir.filePath(QStringLiteral("gone.meta.json")), QStringLiteral("Sidecar decode failed: ")},
        {"a track name reaching outside",
         h.dir.writeFile(
             QStringLiteral("b.meta.json"),
             sidecarJson(
                 R"({"audioSource":"microphone","fileName":"../../etc/passwd","startSeconds":0,"durationSeconds":1},)"
                 R"({"audioSource":"systemAudio","fileName":"mic.wav","startSeconds":0,"durationSeconds":1})")),
         QStringLiteral("Sidecar decode failed: ")},
        {"only a microphone track",
         h.dir.writeFile(
             QStringLiteral("c.meta.json"),
             sidecarJson(R"({"audioSource":"microphone","fileName":"mic.wav","startSeconds":0,"durationSeconds":1})")),
         QStringLiteral("Sidecar missing required source URLs (mic and systemAudio)")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty script will do, because the engine must not be reached; its call list is
        // checked below.
        auto engine = std::make_shared<ScriptedTranscriptionEngine>(QList<TranscriptionEvent>{});
        auto pipeline = h.pipeline(engine);
        // Attached before the run starts, so that no change is missed.
        QSignalSpy changes(pipeline.get(), &RecordingPipeline::statusChanged);
        const auto transcript = runTask(
            pipeline->transcribeMixed({QUrl::fromLocalFile(c.sidecar), {}, nullptr, {}, {}, {}}));
        EXPECT_EQ(transcript, nullptr);
        EXPECT_EQ(pipeline->status().kind, PipelineStatus::Kind::failed);
        EXPECT_TRUE(pipeline->status().message.startsWith(c.messageStart)) << pipeline->status().message.toStdString();
        EXPECT_EQ(changes.count(), 1); // straight to failed, never transcribing
        EXPECT_TRUE(engine->calls().isEmpty());
        EXPECT_TRUE(QDir(tmp.path()).entryList({QStringLiteral("corvane-downmix-*")}, QDir::Files).isEmpty());
    }
    qunsetenv("TMPDIR");
}

// The engine fails after it has been handed the mix, so this covers the cleanup on the error path,
// where the temporary file must go and the user's recording must stay.
TEST(MixedEntry, AFailedTranscriptionRemovesTheMixAndKeepsTheTracks)
{
    TempDir tmp;
    qputenv("TMPDIR", tmp.path().toUtf8());
    PipelineHarness h;
    ASSERT_FALSE(makeTone(h.dir.filePath(QStringLiteral("mic.wav")), 1.0).isEmpty());
    ASSERT_FALSE(makeTone(h.dir.filePath(QStringLiteral("sys.wav")), 1.0, 660).isEmpty());
    const QString sidecar = h.dir.writeFile(
        QStringLiteral("c.meta.json"),
        QByteArray(R"({"id":")") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8().toUpper()
            + R"(","startedAt":"2026-12-13T10:00:00Z","sources":[{"audioSource":"microphone","fileName":"mic.wav","startSeconds":0,"durationSeconds":1},{"audioSource":"systemAudio","fileName":"sys.wav","startSeconds":0,"durationSeconds":1}]})");
    auto engine = std::make_shared<ScriptedTranscriptionEngine>(
        QList<TranscriptionEvent>{TranscriptionEvent::failed(QStringLiteral("decoder crashed"))});
    auto pipeline = h.pipeline(engine);
    const auto transcript = runTask(pipeline->transcribeMixed({QUrl::fromLocalFile(sidecar), {}, nullptr, {}, {}, {}}),
                                    std::chrono::seconds(30));
    EXPECT_EQ(transcript, nullptr);
    EXPECT_EQ(pipeline->status(), PipelineStatus::failed(QStringLiteral("decoder crashed")));
    // One call proves that a mix was made and handed over. Without it, the missing file checked
    // next could mean that none was ever written.
    ASSERT_EQ(engine->calls().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(engine->calls().front().audioURL.toLocalFile()));
    EXPECT_TRUE(QFileInfo::exists(h.dir.filePath(QStringLiteral("mic.wav"))));
    EXPECT_TRUE(QFileInfo::exists(h.dir.filePath(QStringLiteral("sys.wav"))));
    EXPECT_TRUE(QFileInfo::exists(sidecar));
    EXPECT_EQ(h.storedCount<Transcript>(), 0);
    qunsetenv("TMPDIR");
}

// A meeting's recording row waits for its transcript (the lifecycle stores
// it pending): a run that completes it clears the wait, a failed run keeps
// it, so the capture is never shown as transcribed without a transcript.
TEST(MixedEntry, TheRowAMeetingStoredWaitsUntilItsTranscriptIsSaved)
{
    TempDir tmp;
    qputenv("TMPDIR", tmp.path().toUtf8());
    PipelineHarness h;
    ASSERT_FALSE(makeTone(h.dir.filePath(QStringLiteral("mic.wav")), 1.0).isEmpty());
    ASSERT_FALSE(makeTone(h.dir.filePath(QStringLiteral("sys.wav")), 1.0, 660).isEmpty());
    const QString sidecar = h.dir.writeFile(
        QStringLiteral("c.meta.json"),
        QByteArray(R"({"id":")") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8().toUpper()
            + R"(","startedAt":"2026-12-13T10:00:00Z","sources":[{"audioSource":"microphone","fileName":"mic.wav","startSeconds":0,"durationSeconds":1},{"audioSource":"systemAudio","fileName":"sys.wav","startSeconds":0,"durationSeconds":1}]})");
    // Refers to the sidecar by file name and starts out pending, as a captured meeting does before
    // its transcript exists.
    const auto row = Recording::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), 1.0, std::nullopt,
                                     RecordingSource::mixed, QStringLiteral("Standup"), std::nullopt, std::nullopt,
                                     std::nullopt, QStringLiteral("c.meta.json"), /*transcriptionPending*/ true);
    h.context().insert(row);
    // Saved before any run, so that the row is in the store when a pipeline looks it up by its id.
    h.context().save();

    // The failure has to come first: it must leave the row pending for the second run to complete.
    // The other way round, the row would already have its transcript when the failure arrived.
    for (const bool succeeds : {false, true}) {
        SCOPED_TRACE(succeeds);
        auto engine = std::make_shared<ScriptedTranscriptionEngine>(
            succeeds ? QList<TranscriptionEvent>{TranscriptionEvent::completed(
                ScriptedTranscriptionEngine::result({seg(0, 0.9)}))}
                     : QList<TranscriptionEvent>{TranscriptionEvent::failed(QStringLiteral("decoder crashed"))});
        auto pipeline = h.pipeline(engine);
        MixedRequest request;
        request.sidecarURL = QUrl::fromLocalFile(sidecar);
        // Ties the run to the waiting row. The count of one below shows that neither run adds a
        // second recording beside it.
        request.recordingID = row->persistentModelID();
        const auto transcript = runTask(pipeline->transcribeMixed(request), 30s);
        EXPECT_EQ(transcript != nullptr, succeeds);
        // Opened anew in each pass, so what is checked is the state that this run left in the
        // store.
        auto reader = h.open();
        const auto stored = reader->mainContext().fetch<Recording>();
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0]->transcriptionPending(), !succeeds);
        EXPECT_EQ(stored[0]->transcript() != nullptr, succeeds);
    }
    qunsetenv("TMPDIR");
}
