// Voice memos through every real part: espeak-ng speech played into a
// PulseAudio virtual microphone, the microphone recorder, the permissions the
// session offers, the pipeline with the on-device engine over generated
// models registered in the store, and the store file itself.

#include "Corvane/AppState/ActiveRecordingsCoordinator.h"
#include "Corvane/AppState/AppEventBus.h"
#include "Corvane/Pipeline/PipelineHarness.h"
#include "Corvane/VoiceMemos/VoiceMemoFlow.h"
#include "Models/Marker.h"
#include "Models/Note.h"
#include "Models/Take.h"
#include "Permissions/RealPermissionsService.h"
#include "Platform/Audio/PulseContext.h"
#include "Recording/MicrophoneRecorder.h"
#include "Recording/RecordingSettings.h"
#include "Transcription/Selection/EngineSelector.h"
#include "Transcription/SpeechModels/ModelCatalog.h"
#include "Transcription/SpeechModels/StoredModelStore.h"
#include "support/AudioProbe.h"
#include "support/PulseFixture.h"
#include "support/RunTask.h"
#include "support/SpeechFixture.h"
#include "support/WhisperTestModel.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// Each test starts from a running virtual microphone, a recorder on the same PulseAudio connection
// and two registered models. SetUp builds these in order of need: the microphone before its source
// name goes into the settings, and both the settings and the connection before the recorder. The
// skips and fatal checks placed directly in SetUp leave it early, and GoogleTest then does not run
// the test body, so the tests may use the pointers without checking them.
class VoiceMemoWithSpeech : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!speechToolsAvailable())
            GTEST_SKIP() << "espeak-ng is not installed";
        QString reason;
        pulse = PulseFixture::start(&reason);
        if (!pulse) {
            // Without PulseAudio a developer's machine only skips, while in CI the same gap fails,
            // so a CI run cannot pass with these tests silently left out.
            if (runningInCi())
                FAIL() << "PulseAudio is required in CI: " << reason.toStdString();
            GTEST_SKIP() << "PulseAudio not available: " << reason.toStdString();
        }
        const auto mic = pulse->addMicrophone(QStringLiteral("memo-mic"));
        ASSERT_TRUE(mic);
        microphone = *mic;
        context = std::make_shared<PulseContext>();
        ASSERT_TRUE(context->connectToServer()) << context->errorString().toStdString();
        // The recorder is given these same settings further down, so it listens to the virtual
        // source and not to whatever input the machine has.
        h.defaults->setValue(RecordingSettings::inputDevice, microphone.sourceName);

        // File index and spoken number differ by one: speech0.wav says "part 1" and speech2.wav
        // says "part 3".
        for (int i = 0; i < 3; ++i) {
            speech << h.dir.filePath(QStringLiteral("speech%1.wav").arg(i));
            ASSERT_TRUE(
                speakToWav(QStringLiteral("This is part %1 of the memo about the budget.").arg(i + 1), speech.last()));
        }
        // Two installed models; the first registered is the default.
        modelsRoot = h.dir.filePath(QStringLiteral("Models"));
        // Registration follows catalog order, so modelFiles.at(0) belongs to catalog entry 0, the
        // default, and modelFiles.at(1) to entry 1. The damaged-model test relies on this pairing.
        for (const int index : {0, 1}) {
            const ModelCatalogEntry &entry = curatedCatalog().at(std::size_t(index));
            const QString folder = makeMultilingualWhisperTestModelFolder(modelsRoot, entry.variantID);
            ASSERT_FALSE(folder.isEmpty());
            // The model file is named after the variant's short name.
            const QString shortName = entry.variantID.section(QLatin1Char('-'), 1);
            // section with start 1 drops everything up to the first dash, so an identifier such as
            // "a-b-c" gives "ggml-b-c.bin". The generated file carries the whole identifier and
            // has to be renamed before the folder is registered.
            modelFiles << QDir(folder).filePath(QStringLiteral("ggml-%1.bin").arg(shortName));
            ASSERT_TRUE(QFile::rename(QDir(folder).filePath(QStringLiteral("ggml-%1.bin").arg(entry.variantID)),
                                      modelFiles.last()));
            runTask(modelStore->registerModel(entry, QUrl::fromLocalFile(folder)));
        }
        recorder = std::make_shared<MicrophoneRecorder>(*h.defaults, context);
        // The desktop hooks are stubs, so nothing opens on the machine running the test; the hook
        // that takes a link simply reports success.
        permissions = std::make_unique<RealPermissionsService>(
            *h.defaults, RealPermissionsService::Desktop{[](const QUrl &) { return true; }, [] {}, [] {}});
    }

    // Call this only after SetUp has finished, because it dereferences permissions and copies the
    // recorder pointer. The pipeline factory captures the fixture itself, so a flow must not
    // outlive the test that made it.
    VoiceMemoFlow::Services services()
    {
        VoiceMemoFlow::Services s{recorder, *permissions, activeRecordings, h.context(), *h.defaults};
        // Every call builds a new pipeline from the harness's services, replacing just two of
        // them: the model store and the way an engine is selected.
        s.makePipeline = [this] {
            auto pipelineServices = h.services();
            pipelineServices.modelStore = modelStore;
            // Store and root are copied into the selector, which therefore holds its own share of
            // the store and does not reach back through the fixture.
            const auto store = modelStore;
            const QUrl root = QUrl::fromLocalFile(modelsRoot);
            // The batch engine selector over this test's models folder.
            pipelineServices.selectEngine = [store, root]() -> QCoro::Task<std::shared_ptr<TranscriptionEngine>> {
                auto selecting = EngineSelector::selectEngine(*store, nullptr, true, root);
                std::unique_ptr<TranscriptionEngine> engine = co_await std::move(selecting);
                // The selector returns sole ownership of the engine, which is turned into shared
                // ownership here because that is the type the pipeline's hook returns.
                co_return std::shared_ptr<TranscriptionEngine>(std::move(engine));
            };
            return std::make_shared<RecordingPipeline>(std::move(pipelineServices));
        };
        s.modelStore = modelStore;
        s.analytics = h.analytics;
        s.appEventBus = &bus;
        return s;
    }

    // Returns once the whole file has been played, so a marker or a new take requested next comes
    // after that speech.
    void speak(int index) { ASSERT_TRUE(pulse->playAndWait(speech.at(index), microphone.feedSinkName)); }

    // Records one spoken part and finishes: the flow is ready.
    void recordShortMemo(VoiceMemoFlow &flow)
    {
        runTask(flow.start());
        ASSERT_TRUE(std::holds_alternative<VoiceMemoState::Active>(flow.state()));
        speak(0);
        runTask(flow.finish());
        ASSERT_TRUE(std::holds_alternative<VoiceMemoState::Ready>(flow.state()));
    }

    // The harness must stay the first member: the initializer of modelStore below already uses its
    // context and folder. Members are destroyed in reverse order, so the fixture lets go of its
    // recorder before its connection, and of the connection before the PulseAudio server.
    PipelineHarness h;
    std::unique_ptr<PulseFixture> pulse;
    PulseFixture::Microphone microphone;
    std::shared_ptr<PulseContext> context;
    QStringList speech;
    QString modelsRoot;
    QStringList modelFiles;
    // The path is spelled out because modelsRoot is still empty when members are initialized;
    // SetUp later gives it the same "Models" folder.
    std::shared_ptr<StoredModelStore> modelStore = std::make_shared<StoredModelStore>(
        h.context(), QUrl::fromLocalFile(h.dir.filePath(QStringLiteral("Models"))));
    std::shared_ptr<MicrophoneRecorder> recorder;
    std::unique_ptr<RealPermissionsService> permissions;
    ActiveRecordingsCoordinator activeRecordings;
    AppEventBus bus;
};

} // namespace

// The marks are spread on purpose: one marker in take 1, a note and a marker in take 2, the marker
// while paused, and a note in take 3. That makes three takes, two markers and two notes to find in
// the store.
TEST_F(VoiceMemoWithSpeech, AMemoWithThreeTakesMarkersAndNotesIsTranscribedWithEveryMarkStored)
{
    VoiceMemoFlow flow(services(), QStringLiteral("Budget memo"));
    runTask(flow.start());
    ASSERT_TRUE(std::holds_alternative<VoiceMemoState::Active>(flow.state()));
    speak(0);
    runTask(flow.dropMarker());
    runTask(flow.startNewTake());
    speak(1);
    flow.openNoteComposer();
    flow.setNoteComposerBody(QStringLiteral("numbers for the second quarter"));
    runTask(flow.saveNoteComposer());
    runTask(flow.pause());
    runTask(flow.dropMarker());
    runTask(flow.resume());
    runTask(flow.startNewTake());
    speak(2);
    flow.openNoteComposer();
    flow.setNoteComposerBody(QStringLiteral("follow up"));
    runTask(flow.saveNoteComposer());
    // The first take comes with the start of the memo, so two calls to startNewTake make three.
    ASSERT_TRUE(waitUntil([&] { return flow.pendingTakes().size() == 3; }));
    // Take indices count from one, so list position 1 holds index 2.
    EXPECT_EQ(flow.pendingTakes()[1].index, 2);
    EXPECT_EQ(flow.pendingTakes()[2].index, 3);
    EXPECT_GT(flow.pendingTakes()[2].startOffsetSeconds, flow.pendingTakes()[1].startOffsetSeconds);
    runTask(flow.finish());
    ASSERT_TRUE(std::holds_alternative<VoiceMemoState::Ready>(flow.state()));
    const QString file = std::get<VoiceMemoState::Ready>(flow.state()).audioURL.toLocalFile();
    const auto info = probeAudio(file);
    ASSERT_TRUE(info) << "the memo's file does not decode";
    EXPECT_NEAR(info->durationSeconds, flow.elapsedSeconds(), 1.0) << "elapsed time follows the recorded audio";

    // Success leaves the flow in Transcribing even after the task has ended. The long limit leaves
    // room for a real engine run.
    runTask(flow.requestTranscribeNow(0.5), 180s);
    ASSERT_TRUE(std::holds_alternative<VoiceMemoState::Transcribing>(flow.state()))
        << "error: " << flow.lastTranscriptionError().has_value();

    auto reader = h.open();
    ModelContext &stored = reader->mainContext();
    const auto transcripts = stored.fetch<Transcript>();
    ASSERT_EQ(transcripts.size(), 1u);
    QString words;
    for (const auto &segment : stored.fetch<Segment>())
        words += segment->text();
    // None of the spoken sentences contains "hello"; the word comes from the generated model. This
    // proves that engine output reached the stored segments, not that speech was recognized
    // correctly.
    EXPECT_TRUE(words.contains("hello", Qt::CaseInsensitive)) << words.toStdString();
    const auto recordings = stored.fetch<Recording>();
    ASSERT_EQ(recordings.size(), 1u);
    EXPECT_EQ(recordings.front()->title(), "Budget memo");
    const QUuid recordingID = recordings.front()->id();
    const auto takes = stored.fetch<Take>();
    ASSERT_EQ(takes.size(), 3u);
    QList<qint64> indices;
    for (const auto &take : takes) {
        indices << take->index();
        EXPECT_EQ(take->durationSeconds(), 0.0);
        EXPECT_EQ(take->recording()->id(), recordingID);
    }
    // The fetch asks for no order, so the indices are sorted before they are compared.
    std::sort(indices.begin(), indices.end());
    EXPECT_EQ(indices, (QList<qint64>{1, 2, 3}));
    const auto markers = stored.fetch<Marker>();
    ASSERT_EQ(markers.size(), 2u);
    for (const auto &marker : markers) {
        EXPECT_EQ(marker->label(), "");
        EXPECT_EQ(marker->recording()->id(), recordingID);
    }
    const auto notes = stored.fetch<Note>();
    ASSERT_EQ(notes.size(), 2u);
    for (const auto &note : notes)
        EXPECT_EQ(note->recording()->id(), recordingID);
    EXPECT_TRUE(activeRecordings.recordings().isEmpty());
}

TEST_F(VoiceMemoWithSpeech, AMicrophoneLostMidTakeEndsTheMemoWithWhatWasWritten)
{
    VoiceMemoFlow flow(services(), QStringLiteral("Interrupted"));
    runTask(flow.start());
    // Playback must not block here, because the server has to vanish while sound is still flowing.
    auto player = pulse->play(speech.at(0), microphone.feedSinkName);
    ASSERT_TRUE(waitUntil([&] { return flow.currentLevel() > -100.0f; }, 10s)) << "no sound reached the memo";
    // A full second is secured first, which gives the 0.9 second check on the finished file a
    // margin of 0.1.
    ASSERT_TRUE(waitUntil([&] { return recorder->recordedSeconds() >= 1.0; }, 10s));
    runTask(flow.dropMarker());
    // The audio server goes away under the capture.
    pulse->pactl({QStringLiteral("exit")});
    // Nobody calls finish here: the flow has to notice the lost capture and reach Ready by itself.
    ASSERT_TRUE(waitUntil([&] { return std::holds_alternative<VoiceMemoState::Ready>(flow.state()); }, 10s))
        << "the memo still shows a recording that captures nothing";
    player->kill();
    player->waitForFinished();
    EXPECT_EQ(flow.captureError(), VoiceMemoCaptureError::captureFailed);
    EXPECT_TRUE(activeRecordings.recordings().isEmpty());
    EXPECT_EQ(flow.pendingMarkers().size(), 1u);
    const QString file = std::get<VoiceMemoState::Ready>(flow.state()).audioURL.toLocalFile();
    const auto info = probeAudio(file);
    ASSERT_TRUE(info) << "the interrupted memo's file does not decode";
    EXPECT_GE(info->durationSeconds, 0.9);

    // What was written can still be deferred, marks included.
    flow.transcribeLater();
    EXPECT_TRUE(flow.didDeferToQueue());
    EXPECT_EQ(h.storedCount<Marker>(), 1);
}

TEST_F(VoiceMemoWithSpeech, ADamagedDefaultModelOffersTheOtherInstalledModelAndTheRetrySucceeds)
{
    VoiceMemoFlow flow(services());
    recordShortMemo(flow);
    {
        // The default model is overwritten only after the memo is recorded. The inner scope closes
        // the file, so the new content is on disk before transcription opens it.
        QFile damaged(modelFiles.at(0));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write("this is no longer a model");
    }
    runTask(flow.transcribeNow(), 60s);
    ASSERT_TRUE(flow.modelBrokenRecovery());
    const ModelBrokenRecovery &recovery = *flow.modelBrokenRecovery();
    EXPECT_EQ(recovery.variantID, curatedCatalog().at(0).variantID);
    EXPECT_EQ(recovery.subbundle, "AudioEncoder");
    EXPECT_EQ(recovery.reason, "notAModel");
    ASSERT_TRUE(recovery.fallback);
    EXPECT_EQ(recovery.fallback->variantID(), curatedCatalog().at(1).variantID);
    EXPECT_TRUE(flow.modelBrokenSheetVisible());
    EXPECT_FALSE(flow.isTranscribing());
    EXPECT_EQ(flow.lastTranscriptionError(), std::nullopt) << "a broken model is an offer, not an error";
    EXPECT_TRUE(std::holds_alternative<VoiceMemoState::Ready>(flow.state()));

    // One call both switches the model and repeats the transcription; no second transcribeNow is
    // needed.
    runTask(flow.useFallbackModel(), 180s);
    EXPECT_FALSE(flow.modelBrokenSheetVisible());
    EXPECT_FALSE(flow.isRecoveringModel());
    ASSERT_TRUE(std::holds_alternative<VoiceMemoState::Transcribing>(flow.state()));
    const auto models = runTask(modelStore->installedModels());
    // Holds for each installed model in turn: the fallback has become the default and the damaged
    // one has lost that role.
    for (const auto &model : models)
        EXPECT_EQ(model->isDefault(), model->variantID() == curatedCatalog().at(1).variantID);
}
