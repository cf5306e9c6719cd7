// The lifecycle with the real two-track recorder on a private PulseAudio
// server (virtual microphone, null sink) and a real SQLite store.

#include "Models/Meeting.h"
#include "Models/Recording.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Bookmark.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Recording/Capture/CaptureHarness.h"
#include "Recording/Meetings/MeetingLifecycle.h"
#include "Recording/MixedRecordingMetadata.h"

#include <QFileInfo>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

class MeetingLifecycleCaptureTest : public CaptureTest
{
};

TEST_F(MeetingLifecycleCaptureTest, ACaptureOfBothSidesEndsWithItsApplicationAndIsStoredWithItsAudio)
{
    const auto [local, localSeconds] = speech(QStringLiteral("hello from the meeting room"), QStringLiteral("local"));
    ASSERT_GT(localSeconds, 0.5);
    defaults->setValue(RecordingSettings::inputDevice, microphone.sourceName);
    auto mixed = std::make_shared<MixedAudioRecorder>(makeMicrophone(), makeSystemAudio());
    const QString storePath = dir.filePath(QStringLiteral("Corvane.sqlite"));
    ModelContainer container(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                             ModelConfiguration::file(storePath));
    const QString zoom = QStringLiteral("us.zoom.Zoom");
    MeetingLifecycle lifecycle(
        mixed, container.mainContext(), 30,
        [&](const QString &id) { return id == zoom ? std::optional(QStringLiteral("zoom")) : std::nullopt; },
        [](QString) -> QCoro::Task<bool> { co_return true; });
    const auto events = lifecycle.events();

    runTask(lifecycle.startCapture(zoom, QStringLiteral("Zoom"), QStringLiteral("zoom"), std::nullopt), 20s);
    EXPECT_EQ(lifecycle.phase(), MeetingLifecycle::Phase::capturing);
    spinFor(300ms);
    playInto(local, microphone.feedSinkName);
    spinFor(300ms);

    // Another application's call ending leaves the capture running.
    runTask(lifecycle.handle(
                MicActivityEvent::becameInactive(QDateTime::currentDateTimeUtc(), QStringLiteral("teams-for-linux"))),
            20s);
    EXPECT_EQ(lifecycle.phase(), MeetingLifecycle::Phase::capturing);
    runTask(lifecycle.handle(MeetingProcessTerminated{zoom, QDateTime::currentDateTimeUtc()}), 20s);
    EXPECT_EQ(lifecycle.phase(), MeetingLifecycle::Phase::idle);

    std::vector<MeetingLifecycleEvent> seen;
    while (auto event = events.tryReceive())
        seen.push_back(*event);
    ASSERT_EQ(seen.size(), 2u);
    const auto &finalized = std::get<MeetingCaptureFinalized>(seen[1]);
    const auto sidecar = MixedRecordingMetadata::read(finalized.audioURL.toLocalFile());
    ASSERT_TRUE(sidecar.hasBothSides());

    ModelContainer reader(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                          ModelConfiguration::file(storePath));
    const auto recordings = reader.mainContext().fetch<Recording>();
    ASSERT_EQ(recordings.size(), 1u);
    const auto &row = recordings[0];
    EXPECT_EQ(row->source(), RecordingSource::mixed);
    EXPECT_EQ(row->mixedSidecarFileName(), QFileInfo(finalized.audioURL.toLocalFile()).fileName());
    EXPECT_TRUE(row->transcriptionPending());
    EXPECT_GT(row->durationSeconds(), localSeconds);
    ASSERT_TRUE(row->audioFileURL());
    const QString micTrack = Bookmark::resolve(*row->audioFileURL()).path;
    EXPECT_EQ(QFileInfo(micTrack).fileName(), sidecar.track(AudioSource::microphone)->fileName);
    EXPECT_GT(QFileInfo(micTrack).size(), 0);
    ASSERT_TRUE(row->meeting());
    EXPECT_TRUE(row->meeting()->endedAt());
}
