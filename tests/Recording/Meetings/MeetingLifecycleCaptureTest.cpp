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

// Adds nothing to the capture fixture but a suite name; the virtual devices, settings and
// temporary directory come from there.
class MeetingLifecycleCaptureTest : public CaptureTest
{
};

// Follows one capture through the whole chain: speech is played into the virtual microphone, the
// application's end stops the recorder, and the events, the sidecar file and the stored row must
// then agree with each other.
TEST_F(MeetingLifecycleCaptureTest, ACaptureOfBothSidesEndsWithItsApplicationAndIsStoredWithItsAudio)
{
    const auto [local, localSeconds] = speech(QStringLiteral("hello from the meeting room"), QStringLiteral("local"));
    // The spoken clip's length is the lower bound for the recording's length further down, so a
    // clip that came out empty would make that check worthless.
    ASSERT_GT(localSeconds, 0.5);
    // Must be set before the recorder is made and started, so that it takes the virtual source and
    // not the machine's default microphone.
    defaults->setValue(RecordingSettings::inputDevice, microphone.sourceName);
    auto mixed = std::make_shared<MixedAudioRecorder>(makeMicrophone(), makeSystemAudio());
    const QString storePath = dir.filePath(QStringLiteral("Corvane.sqlite"));
    ModelContainer container(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                             ModelConfiguration::file(storePath));
    const QString zoom = QStringLiteral("us.zoom.Zoom");
    // The platform lookup holds zoom by reference, so that string has to be declared first and
    // outlive the lifecycle. The other function answers that any application runs.
    MeetingLifecycle lifecycle(
        mixed, container.mainContext(), 30,
        [&](const QString &id) { return id == zoom ? std::optional(QStringLiteral("zoom")) : std::nullopt; },
        [](QString) -> QCoro::Task<bool> { co_return true; });
    const auto events = lifecycle.events();

    runTask(lifecycle.startCapture(zoom, QStringLiteral("Zoom"), QStringLiteral("zoom"), std::nullopt), 20s);
    EXPECT_EQ(lifecycle.phase(), MeetingLifecycle::Phase::capturing);
    // A pause before and after the clip lets it fall wholly inside the recording, and makes the
    // recording longer than the clip.
    spinFor(300ms);
    // Sound is played into the sink that feeds the virtual microphone, while the setting above
    // names the source the recorder listens to.
    playInto(local, microphone.feedSinkName);
    spinFor(300ms);

    // Another application's call ending leaves the capture running.
    runTask(lifecycle.handle(
                MicActivityEvent::becameInactive(QDateTime::currentDateTimeUtc(), QStringLiteral("teams-for-linux"))),
            20s);
    EXPECT_EQ(lifecycle.phase(), MeetingLifecycle::Phase::capturing);
    // The quit of the application that started the capture ends it within this call: the phase is
    // idle on return, without waiting for the delay of 30 seconds.
    runTask(lifecycle.handle(MeetingProcessTerminated{zoom, QDateTime::currentDateTimeUtc()}), 20s);
    EXPECT_EQ(lifecycle.phase(), MeetingLifecycle::Phase::idle);

    std::vector<MeetingLifecycleEvent> seen;
    // Takes what is already queued and does not wait. Two events are expected, the second being
    // the finalized one, because this capture was given no end and so announces no scheduled stop.
    while (auto event = events.tryReceive())
        seen.push_back(*event);
    ASSERT_EQ(seen.size(), 2u);
    const auto &finalized = std::get<MeetingCaptureFinalized>(seen[1]);
    const auto sidecar = MixedRecordingMetadata::read(finalized.audioURL.toLocalFile());
    ASSERT_TRUE(sidecar.hasBothSides());

    // A second container on the same file sees just what was saved, not objects still held by the
    // lifecycle's own context.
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
    // The row points at audio in two ways: its bookmark leads to the microphone track, and its
    // sidecar name leads to the file that lists both tracks.
    const QString micTrack = Bookmark::resolve(*row->audioFileURL()).path;
    EXPECT_EQ(QFileInfo(micTrack).fileName(), sidecar.track(AudioSource::microphone)->fileName);
    EXPECT_GT(QFileInfo(micTrack).size(), 0);
    ASSERT_TRUE(row->meeting());
    EXPECT_TRUE(row->meeting()->endedAt());
}

// A running capture is in the store from its start (pending, two-track, its
// meeting's), and when the program ends while it records, the row keeps the
// length reached and the meeting its end: nothing waits for a stop that
// never comes.
TEST_F(MeetingLifecycleCaptureTest, ARunningCaptureIsStoredFromItsStartAndKeptWhenTheProgramEnds)
{
    defaults->setValue(RecordingSettings::inputDevice, microphone.sourceName);
    auto mixed = std::make_shared<MixedAudioRecorder>(makeMicrophone(), makeSystemAudio());
    const QString storePath = dir.filePath(QStringLiteral("Corvane.sqlite"));
    // A fresh reader of the file each time, kept while its rows are read.
    std::unique_ptr<ModelContainer> reader;
    const auto readRecordings = [&] {
        reader = std::make_unique<ModelContainer>(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                                  ModelConfiguration::file(storePath));
        return reader->mainContext().fetch<Recording>();
    };
    // Container and recorder are declared outside the block below, so they outlive the lifecycle;
    // its destruction there plays the part of the program's end while a recording runs.
    ModelContainer container(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                             ModelConfiguration::file(storePath));
    double reached = 0;
    {
        MeetingLifecycle lifecycle(
            mixed, container.mainContext(), 30, [](const QString &) { return std::optional(QStringLiteral("zoom")); },
            [](QString) -> QCoro::Task<bool> { co_return true; });
        runTask(lifecycle.startManualCapture(QStringLiteral("Design review")), 20s);
        ASSERT_EQ(lifecycle.phase(), MeetingLifecycle::Phase::capturing);

        const auto atStart = readRecordings();
        ASSERT_EQ(atStart.size(), 1u) << "stored as soon as the recorder runs";
        EXPECT_TRUE(atStart[0]->transcriptionPending());
        EXPECT_EQ(atStart[0]->source(), RecordingSource::mixed);
        // While the recorder runs, its current file is the sidecar, and the row carries that name
        // from the start, so the audio can be found even if no stop follows.
        EXPECT_EQ(atStart[0]->mixedSidecarFileName(), QFileInfo(mixed->currentFileURL()->toLocalFile()).fileName());
        EXPECT_EQ(atStart[0]->title(), QStringLiteral("Design review"));
        ASSERT_TRUE(atStart[0]->meeting());
        EXPECT_EQ(atStart[0]->createdAt(), *atStart[0]->meeting()->startedAt());
        EXPECT_FALSE(atStart[0]->meeting()->endedAt());

        // A whole second of captured audio makes the kept length differ clearly from the zero of a
        // row that was just begun.
        ASSERT_TRUE(waitUntil([&] { return mixed->capturedSeconds().value_or(0) >= 1.0; }, 30s));
        // Read before the lifecycle is destroyed. The recorder goes on for a moment in between, so
        // the stored length may be larger than this but not smaller.
        reached = *mixed->capturedSeconds();
    }
    const auto kept = readRecordings();
    ASSERT_EQ(kept.size(), 1u) << "the same row, not a second one";
    EXPECT_GE(kept[0]->durationSeconds(), reached);
    EXPECT_TRUE(kept[0]->transcriptionPending());
    ASSERT_TRUE(kept[0]->meeting());
    EXPECT_TRUE(kept[0]->meeting()->endedAt()) << "the meeting is not left open";
    // The test shares ownership of the recorder and ends it here, after the row has been checked,
    // so the kept length cannot come from this stop.
    runTask(mixed->stop(), 20s);
}
