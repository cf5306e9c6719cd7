/*
 * Checks recorder behaviour that can be tested without capturing audio: what the recorder base
 * class supplies by itself, how state values compare, how the state stream hands events to its
 * readers, and how errors turn into text. Each test builds its own recorder, stream or values, so
 * the tests share nothing and can run in any order. Coroutine calls are run to their end with
 * runTask, and queued events are then read back with drainStates.
 */
#include "Recording/AudioRecorder.h"
#include "Recording/MicrophoneRecorderError.h"
#include "Recording/MixedAudioRecorderError.h"
#include "Recording/RecorderStateStream.h"
#include "StateReader.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
namespace E = Corvane::RecorderEvent;

namespace {

// A recorder that provides only what the contract requires.
class MinimalRecorder : public AudioRecorder
{
public:
    // Neither start nor stop sends anything to m_state, so these overrides add no events of their
    // own to what a reader sees.
    QCoro::Task<void> start(AudioCaptureSource) override { co_return; }
    QCoro::Task<QUrl> stop() override { co_return QUrl(); }
    AsyncChannel<RecorderState> state() override { return m_state.subscribe(); }
    RecorderStateStream m_state;
};

} // namespace

TEST(RecorderContract, DefaultsNeitherFailNorEmit)
{
    MinimalRecorder recorder;
    // Subscribed before the calls below, so that an event sent by one of them would turn up in the
    // drain at the end.
    const auto states = recorder.state();

    const auto levels = recorder.levels();
    // An empty optional from next() means the stream has ended, not that a value is still to come.
    EXPECT_FALSE(runTask(levels.next()).has_value()) << "the default level stream has already ended";
    EXPECT_FALSE(runTask(recorder.levels().next()).has_value()) << "and so has every new one";

    // The default does not count takes: both calls answer index 1, and just the id tells the two
    // apart.
    const TakeStart first = runTask(recorder.startNewTake());
    const TakeStart second = runTask(recorder.startNewTake());
    EXPECT_EQ(first.index, 1);
    EXPECT_EQ(second.index, 1);
    EXPECT_NE(first.id, second.id);
    EXPECT_FALSE(runTask(recorder.dropMarker(QStringLiteral("x"))).isNull());
    EXPECT_FALSE(runTask(recorder.attachNote(QStringLiteral("note"))).isNull());
    runTask(recorder.pause());
    runTask(recorder.resume());
    EXPECT_TRUE(drainStates(states).empty());
}

TEST(RecorderContract, StateEqualityCoversEveryPayloadField)
{
    const QUuid id = QUuid::createUuid();
    const QUuid take = QUuid::createUuid();
    // The two values differ in the last field alone, so an equality that skipped the take would
    // fail here.
    EXPECT_NE(RecorderState(E::NoteAttached{id, 1.5, QStringLiteral("b"), take}),
              RecorderState(E::NoteAttached{id, 1.5, QStringLiteral("b"), std::nullopt}));
    EXPECT_EQ(RecorderState(E::Interrupted{InterruptionReason::systemError(QStringLiteral("x"))}),
              RecorderState(E::Interrupted{InterruptionReason::systemError(QStringLiteral("x"))}));
    EXPECT_NE(RecorderState(E::Interrupted{InterruptionReason::systemError(QStringLiteral("x"))}),
              RecorderState(E::Interrupted{InterruptionReason::systemError(QStringLiteral("y"))}));
    // A missing text and an empty one are different payloads: nullopt does not equal an optional
    // that holds a QString.
    EXPECT_NE(RecorderState(E::MarkerDropped{id, 2, std::nullopt}), RecorderState(E::MarkerDropped{id, 2, QString()}));
    EXPECT_NE(RecorderState(E::Paused{}), RecorderState(E::Recording{}));
}

TEST(RecorderStateStream, EventsSentBeforeAnyoneReadsReachTheFirstReaderInOrder)
{
    RecorderStateStream stream;
    stream.send(E::Starting{});
    stream.send(E::Recording{});
    // The order of the subscriptions matters: the first takes over the two events already waiting,
    // while the second starts with what is sent after it, here just "paused".
    const auto first = stream.subscribe();
    const auto second = stream.subscribe();
    stream.send(E::Paused{});
    EXPECT_EQ(describeAll(drainStates(first)), (QStringList{"starting", "recording", "paused"}));
    EXPECT_EQ(describeAll(drainStates(second)), (QStringList{"paused"}));
}

TEST(RecorderStateStream, EveryWatcherSeesEveryEventAndTheStreamOutlivesCaptures)
{
    RecorderStateStream stream;
    const auto screen = stream.subscribe();
    const auto mirror = stream.subscribe();
    for (int capture = 0; capture < 2; ++capture) {
        stream.send(E::Starting{});
        stream.send(E::Recording{});
        stream.send(E::Stopping{});
        stream.send(E::Finished{QUrl::fromLocalFile(QStringLiteral("/r/%1.m4a").arg(capture))});
    }
    // Both captures arrive through one subscription, eight events in all: Finished closes a
    // capture, not the stream.
    const QStringList expected{"starting", "recording", "stopping", "finished(file:///r/0.m4a)",
                               "starting", "recording", "stopping", "finished(file:///r/1.m4a)"};
    EXPECT_EQ(describeAll(drainStates(screen)), expected);
    EXPECT_EQ(describeAll(drainStates(mirror)), expected);
    EXPECT_FALSE(screen.isFinished());
    stream.finish();
    EXPECT_FALSE(runTask(screen.next()).has_value()) << "the recorder's end ends every reader";
}

TEST(RecorderError, TextFormNamesTheCaseAndItsPayload)
{
    struct Case
    {
        QString text;
        QString expected;
    };
    // Three forms: the bare case name, a source in plain parentheses, and a string payload in
    // quotes as well.
    const Case cases[] = {
        {MicrophoneRecorderError(MicrophoneRecorderErrorCode::alreadyRunning).textForm(), "alreadyRunning"},
        {MicrophoneRecorderError(MicrophoneRecorderErrorCode::unsupportedSource, AudioCaptureSource::systemAudio)
             .textForm(),
         "unsupportedSource(systemAudio)"},
        {MixedAudioRecorderError(MixedAudioRecorderErrorCode::childFailure, QStringLiteral("notRunning")).textForm(),
         "childFailure(\"notRunning\")"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.text, c.expected);
    EXPECT_EQ(MicrophoneRecorderError(MicrophoneRecorderErrorCode::fileSystemFailure, QStringLiteral("disk")),
              MicrophoneRecorderError(MicrophoneRecorderErrorCode::fileSystemFailure, QStringLiteral("disk")));
    // The kind is coarser than the code: a file system failure counts as a failed audio capture.
    EXPECT_EQ(MicrophoneRecorderError(MicrophoneRecorderErrorCode::fileSystemFailure, QStringLiteral("disk")).kind(),
              ErrorKind::audioCaptureFailed);
}
