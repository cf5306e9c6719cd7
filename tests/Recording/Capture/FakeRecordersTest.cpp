/*
 * Holds the simulated recorders to the behaviour callers rely on: event sequences, the form of
 * result URLs, refusals, pauses, takes and notes. A test takes the state channel before it gives
 * commands, runs these through runTask, and then compares the drained events as text or by type.
 * Draining removes events, so a later drain shows only what came since the last one. The duration
 * given to a recorder sets how long its start takes, and it is 0 ms except where that time is
 * measured.
 */
#include "EventShapes.h"
#include "Recording/FakeAudioRecorder.h"
#include "Recording/FakeAudioRecorderError.h"
#include "Recording/MixedAudioRecorderError.h"
#include "Recording/SystemAudioRecorderError.h"
#include "StateReader.h"
#include "support/RunTask.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;
namespace E = Corvane::RecorderEvent;

TEST(FakeRecorders, FollowTheEventShapesOfTheRealOnes)
{
    // With pauses off, the pause and resume shape is skipped, so four of the five shapes run for
    // this recorder. The name passed in replaces %1 in the expected failure text and must match
    // the recorder's own wording exactly.
    checkEventShapes(QStringLiteral("FakeAudioRecorder"), AudioCaptureSource::microphone, /*pauses=*/false,
                     [] { return std::make_unique<FakeAudioRecorder>(0ms); });
    checkEventShapes(QStringLiteral("FakeSystemAudioRecorder"), AudioCaptureSource::systemAudio, true,
                     [] { return std::make_unique<FakeSystemAudioRecorder>(0ms); });
    checkEventShapes(QStringLiteral("FakeMixedAudioRecorder"), AudioCaptureSource::both, true,
                     [] { return std::make_unique<FakeMixedAudioRecorder>(0ms); });
}

TEST(FakeRecorders, ResultUrlsNameNoFileInTheTemporaryFolder)
{
    struct Case
    {
        std::function<std::unique_ptr<AudioRecorder>()> make;
        AudioCaptureSource source;
        QString prefix;
        QString suffix;
    };
    // Each recorder has its own prefix and ending; the mixed one names a .meta.json file instead
    // of an audio file.
    const Case cases[] = {
        {[] { return std::make_unique<FakeAudioRecorder>(0ms); }, AudioCaptureSource::microphone, "fake-recording-",
         ".wav"},
        {[] { return std::make_unique<FakeSystemAudioRecorder>(0ms); }, AudioCaptureSource::systemAudio,
         "fake-system-recording-", ".m4a"},
        {[] { return std::make_unique<FakeMixedAudioRecorder>(0ms); }, AudioCaptureSource::both,
         "fake-mixed-recording-", ".meta.json"},
    };
    for (const auto &c : cases) {
        auto recorder = c.make();
        const auto states = recorder->state();
        runTask(recorder->start(c.source));
        const QUrl url = runTask(recorder->stop());
        const QFileInfo file(url.toLocalFile());
        EXPECT_EQ(file.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
        EXPECT_TRUE(file.fileName().startsWith(c.prefix));
        EXPECT_TRUE(file.fileName().endsWith(c.suffix));
        // For fake-recording-X.wav this cuts 15 characters in front and 4 at the end, which leaves
        // X. The upper-case check alone would accept other text without small letters, so X must
        // also parse as a UUID.
        const QString uuid = file.fileName().mid(c.prefix.size()).chopped(c.suffix.size());
        EXPECT_EQ(uuid, uuid.toUpper());
        EXPECT_FALSE(QUuid::fromString(uuid).isNull());
        // The URL is only a name: a caller that tries to open the result of a simulated recorder
        // finds nothing there.
        EXPECT_FALSE(file.exists());
        EXPECT_EQ(drainStates(states).back(), RecorderState(E::Finished{url}));
    }
}

TEST(FakeRecorders, StartReturnsAfterTheDurationWhileStopIsServedMeanwhile)
{
    FakeAudioRecorder recorder(300ms);
    const auto states = recorder.state();
    QElapsedTimer clock;
    clock.start();
    // The task is kept instead of being run to its end: both events are on the channel right away,
    // while the task itself needs its 300 ms.
    auto start = recorder.start(AudioCaptureSource::systemAudio); // any source is accepted
    EXPECT_EQ(describeAll(drainStates(states, 0ms)), (QStringList{"starting", "recording"}));
    const QUrl url = runTask(recorder.stop());
    // Less than the 300 ms of the start, so stop cannot have waited for it.
    EXPECT_LT(clock.elapsed(), 250);
    // The start still ends normally although its capture has been stopped, and it keeps its time:
    // 5% off 300 ms is 285 ms, just above the limit of 280.
    runTask(std::move(start));
    // Qt's coarse timers may fire up to 5% early.
    EXPECT_GE(clock.elapsed(), 280);
    EXPECT_EQ(describeAll(drainStates(states)),
              (QStringList{"stopping", QStringLiteral("finished(%1)").arg(url.toString())}));
}

TEST(FakeRecorders, UnsupportedSourceFailsEvenWhileRunningAndLeavesTheCapture)
{
    FakeMixedAudioRecorder mixed(0ms);
    const auto states = mixed.state();
    runTask(mixed.start(AudioCaptureSource::both));
    try {
        // A capture is already running, so there are two grounds for refusal, and the source has
        // to be the one reported. Unlike a second start with a supported source, this one also
        // puts a failed event on the stream.
        runTask(mixed.start(AudioCaptureSource::microphone));
        FAIL() << "expected unsupportedSource";
    } catch (const MixedAudioRecorderError &error) {
        // The comparison covers the refused source as well as the error code.
        EXPECT_EQ(
            error,
            MixedAudioRecorderError(MixedAudioRecorderErrorCode::unsupportedSource, AudioCaptureSource::microphone));
    }
    // Stop succeeds and finishes as usual, which shows that the refused start left the running
    // capture alone.
    runTask(mixed.stop());
    EXPECT_EQ(shapeOf(drainStates(states)),
              (QStringList{"starting", "recording",
                           "failed(\"FakeMixedAudioRecorder.start called with unsupported source: microphone\")",
                           "stopping", "finished"}));

    FakeSystemAudioRecorder system(0ms);
    EXPECT_THROW(runTask(system.start(AudioCaptureSource::both)), SystemAudioRecorderError);
}

TEST(FakeRecorders, PausesAreReportedEveryTimeAndInterruptionsOnDemand)
{
    FakeSystemAudioRecorder recorder(0ms);
    const auto states = recorder.state();
    // An interruption is reported even though no capture has been started yet.
    recorder.simulateInterruption(InterruptionReason::routeChange());
    // This refusal leaves no event: in the expected list, starting follows directly on the
    // interruption.
    EXPECT_THROW(runTask(recorder.pause()), SystemAudioRecorderError);
    runTask(recorder.start(AudioCaptureSource::systemAudio));
    runTask(recorder.pause());
    // A pause during a pause is neither refused nor swallowed; it gives a second paused event.
    runTask(recorder.pause());
    runTask(recorder.resume());
    EXPECT_EQ(describeAll(drainStates(states)),
              (QStringList{"interrupted(routeChange)", "starting", "recording", "paused", "paused", "recording"}));
}

TEST(FakeRecorders, TakesMarkersAndNotesRunOnTheWallClock)
{
    FakeAudioRecorder recorder(0ms);
    const auto states = recorder.state();
    // A take needs a running capture, so this throws. It adds no event either, which the positions
    // used further down depend on.
    EXPECT_THROW(runTask(recorder.startNewTake()), FakeAudioRecorderError);
    runTask(recorder.start(AudioCaptureSource::microphone));
    const QUuid early = runTask(recorder.attachNote(QStringLiteral("before any take")));
    // Puts a measurable distance between the start of the capture and the first take.
    spinFor(200ms);
    const TakeStart take = runTask(recorder.startNewTake());
    // The first marker of a capture has index 2, not 1, and the next one 3.
    EXPECT_EQ(take.index, 2);
    EXPECT_EQ(runTask(recorder.startNewTake()).index, 3);
    const QUuid note = runTask(recorder.attachNote(QStringLiteral("in a take")));
    runTask(recorder.stop());
    runTask(recorder.start(AudioCaptureSource::microphone));
    EXPECT_EQ(runTask(recorder.startNewTake()).index, 2) << "a new capture starts counting again";

    const auto events = drainStates(states);
    // Events follow the order of the calls: 0 starting, 1 recording, 2 the early note, 3 and 4 the
    // two takes, 5 the note in a take. The size is asserted first because indexing a vector past
    // its end is undefined.
    ASSERT_GE(events.size(), 6u);
    const auto &first = std::get<E::NoteAttached>(events[2]);
    EXPECT_EQ(first.id, early);
    // No marker had been set when this note was attached, so it belongs to no take.
    EXPECT_FALSE(first.takeID.has_value());
    const auto &started = std::get<E::TakeStarted>(events[3]);
    EXPECT_EQ(started.id, take.id);
    // Accepts 0.05 to 0.35 s, so a take stamped with 0 would fail while a slow machine has some
    // room.
    EXPECT_NEAR(started.atSeconds, 0.2, 0.15);
    const auto &inTake = std::get<E::NoteAttached>(events[5]);
    EXPECT_EQ(inTake.id, note);
    EXPECT_TRUE(inTake.takeID.has_value());
}
