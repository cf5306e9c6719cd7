// A meeting captured through the booted production container: the launcher
// starts the two-track recorder on a private sound server while espeak-ng
// speech plays into the virtual microphone and the speakers, the shell's stop
// control ends it, and the container's transcription service stores the
// transcript with the on-device engine over a generated model. The store file
// is read back by a second reader.

#include "Corvane/App/AppBoot.h"
#include "Corvane/App/MeetingTranscriptionService.h"
#include "Corvane/Meetings/MeetingCaptureLauncher.h"
#include "Corvane/AppState/ActiveRecordingsCoordinator.h"
#include "FreshDataHome.h"
#include "Models/Recording.h"
#include "Models/Transcript.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Hardware/Hardware.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Recording/Capture/CaptureHarness.h"
#include "Transcription/SpeechModels/ModelCatalogEntry.h"
#include "Transcription/SpeechModels/ModelStore.h"
#include "support/TestUserDefaults.h"
#include "support/WhisperTestModel.h"

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

class MeetingCaptureEndToEnd : public CaptureTest
{
};

TEST_F(MeetingCaptureEndToEnd, AMeetingStartedThroughTheLauncherIsTranscribedIntoTheStore)
{
    if (!Hardware::isCapableHost())
        GTEST_SKIP() << "this processor does not run the on-device engine";
    FreshDataHome home;
    TestUserDefaults settings;
    settings->setValue(RecordingSettings::inputDevice, microphone.sourceName);
    const auto spoken = speech(QStringLiteral("Good morning everyone, the quarterly numbers look strong this time."),
                               QStringLiteral("turn"));
    ASSERT_GT(spoken.second, 0.5);

    AppBoot boot([&settings] { return AppServices::production(*settings); });
    boot.start();
    ASSERT_TRUE(waitUntil([&] { return boot.isStartupWorkFinished(); }, 60s));
    const auto services = boot.services();
    ASSERT_TRUE(services);
    const QString models = services->transcription.modelsRoot.toLocalFile();
    makeWhisperTestModelFolder(models, QStringLiteral("tiny.en"));
    runTask(services->transcription.modelStore->registerModel(
        ModelCatalogEntry{QStringLiteral("tiny.en"), QStringLiteral("Tiny (English)"), 39, {}, false},
        QUrl::fromLocalFile(models + QStringLiteral("/tiny.en"))));

    // Started the way an answered notification or the sidebar starts it.
    runTask(services->lifecycle.meetingCaptureLauncher->launchCapture(
                {QStringLiteral("us.zoom.Zoom"), QStringLiteral("Quarterly review"), QStringLiteral("zoom"),
                 std::nullopt, std::nullopt}),
            30s);
    auto &active = *services->recording.activeRecordings;
    ASSERT_TRUE(waitUntil([&] { return active.hasActiveMeetings(); }, 10s));
    spinFor(500ms);
    playInto(spoken.first, microphone.feedSinkName);
    playInto(spoken.first, PulseFixture::defaultSink());
    spinFor(300ms);
    ASSERT_TRUE(active.onStopMeeting);
    active.onStopMeeting();

    auto &context = services->persistence.modelContainer->mainContext();
    const auto transcribed = [&] {
        const auto rows = context.fetch<Recording>();
        return rows.size() == 1 && !rows[0]->transcriptionPending() && rows[0]->transcript();
    };
    ASSERT_TRUE(waitUntil(transcribed, 180s));
    ASSERT_TRUE(waitUntil([&] { return services->lifecycle.meetingTranscription->isIdle(); }, 10s));
    EXPECT_TRUE(waitUntil([&] { return active.recordings().isEmpty(); }, 10s));

    const auto reader = ModelContainerFactory::makePersistentContainer();
    const auto rows = reader->mainContext().fetch<Recording>();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->source(), RecordingSource::mixed);
    EXPECT_FALSE(rows[0]->transcriptionPending());
    ASSERT_TRUE(rows[0]->transcript());
    EXPECT_EQ(reader->mainContext().fetchCount<Transcript>(), 1);
    EXPECT_GT(rows[0]->durationSeconds(), spoken.second);
}

} // namespace
