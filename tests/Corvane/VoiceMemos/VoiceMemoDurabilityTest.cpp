// A voice memo is never lost: it is in the store from the moment audio
// starts, each mark is saved as it is made, a flow closed in any state keeps
// it, its length follows the audio the recorder wrote, a resume that lands
// while Finish is under way leaves it ready with its clock stopped, Finish
// keeps a note typed but not saved, and a start while the recorder is busy
// is refused without touching the running memo.

#include "FlowHarness.h"
#include "Models/Marker.h"
#include "Models/Note.h"
#include "Models/Take.h"
#include "support/FakePlaybackController.h"
#include "support/LogCapture.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;


TEST(VoiceMemoDurability, TheMemoIsStoredFromItsStartAndEachMarkAsItIsMade)
{
    FlowHarness h;
    auto flow = h.makeFlow(QStringLiteral("Field notes"));
    runTask(flow->start());
    EXPECT_EQ(h.storedRows(), (StoredRows{1, 1, 0, 0})) << "the row and its first take, before anything else";
    runTask(flow->dropMarker());
    EXPECT_EQ(h.storedRows(), (StoredRows{1, 1, 1, 0}));
    flow->undoMarker();
    EXPECT_EQ(h.storedRows(), (StoredRows{1, 1, 0, 0})) << "an undone marker leaves the store too";
    runTask(flow->dropMarker());
    runTask(flow->startNewTake());
    ASSERT_TRUE(waitUntil([&] { return h.storedRows().takes == 2; }));
    flow->openNoteComposer();
    flow->setNoteComposerBody(QStringLiteral("ask about the lease"));
    runTask(flow->saveNoteComposer());
    EXPECT_EQ(h.storedRows(), (StoredRows{1, 2, 1, 1}));

    auto reader = h.store.open();
    const auto recording = reader->mainContext().fetch<Recording>().front();
    EXPECT_EQ(recording->id(), std::get<VoiceMemoState::Active>(flow->state()).recordingID);
    EXPECT_EQ(recording->title(), "Field notes");
    EXPECT_TRUE(recording->transcriptionPending());
    EXPECT_TRUE(recording->audioFileURL().has_value()) << "the row names the file being written";
}

// Leaving the screen (the flow destroyed) in each state keeps the memo with
// its title, length and marks; only the confirmed discard removes it.
TEST(VoiceMemoDurability, AFlowClosedInAnyStateKeepsTheMemo)
{
    enum class State { recording, paused, ready, discarded };
    const std::vector<std::pair<State, const char *>> rows = {
        {State::recording, "recording"}, {State::paused, "paused"}, {State::ready, "ready"},
        {State::discarded, "discarded"}};
    for (const auto &[state, name] : rows) {
        SCOPED_TRACE(name);
        FlowHarness h;
        h.recorder->written = 0.0;
        auto flow = h.makeFlow(QStringLiteral("Before"));
        runTask(flow->start());
        h.recorder->written = 4.25;
        runTask(flow->dropMarker());
        flow->setRecordingName(QStringLiteral("Renamed"));
        if (state == State::paused)
            runTask(flow->pause());
        if (state == State::ready || state == State::discarded) {
            h.recorder->finishedLength = 4.5;
            runTask(flow->finish());
        }
        if (state == State::discarded) {
            flow->discard();
            flow->confirmDiscard();
        }
        flow.reset();
        EXPECT_FALSE(h.recorder->running) << "the microphone is let go";
        if (state == State::discarded) {
            EXPECT_EQ(h.storedRows(), (StoredRows{0, 0, 0, 0}));
            EXPECT_FALSE(QFile::exists(h.audioFile));
            continue;
        }
        EXPECT_EQ(h.storedRows(), (StoredRows{1, 1, 1, 0}));
        EXPECT_TRUE(QFile::exists(h.audioFile));
        auto reader = h.store.open();
        const auto recording = reader->mainContext().fetch<Recording>().front();
        EXPECT_EQ(recording->title(), "Renamed");
        EXPECT_TRUE(recording->transcriptionPending());
        EXPECT_NEAR(recording->durationSeconds(), state == State::ready ? 4.5 : 4.25, 1e-9);
        EXPECT_NEAR(reader->mainContext().fetch<Marker>().front()->timecodeSeconds(), 4.25, 1e-9);
    }
}

// A busy machine starves the flow's clock; the memo's length and its marks
// still follow the audio the recorder wrote.
TEST(VoiceMemoDurability, TheLengthAndEveryMarkFollowTheRecordersCount)
{
    FlowHarness h;
    h.recorder->written = 0.0;
    auto flow = h.makeFlow();
    runTask(flow->start());
    h.recorder->written = 3.0;
    h.advance(1s); // the clock saw one second, the file holds three
    ASSERT_TRUE(waitUntil([&] { return flow->elapsedSeconds() == 3.0; }));
    runTask(flow->dropMarker());
    EXPECT_EQ(flow->pendingMarkers().back().timecodeSeconds, 3.0);
    h.recorder->written = 6.5;
    flow->openNoteComposer();
    EXPECT_EQ(flow->noteComposer()->timecodeSeconds, 6.5);
    flow->cancelNoteComposer();
    h.recorder->written = 8.4;
    h.recorder->finishedLength = 8.53;
    runTask(flow->finish());
    EXPECT_EQ(flow->elapsedSeconds(), 8.53);
    flow->transcribeLater();
    auto reader = h.store.open();
    EXPECT_EQ(reader->mainContext().fetch<Recording>().front()->durationSeconds(), 8.53);
    EXPECT_EQ(reader->mainContext().fetch<Marker>().front()->timecodeSeconds(), 3.0);
}

// Resume is asked, and Finish is pressed before the recorder answered the
// resume: the memo ends ready, and its clock does not run on.
TEST(VoiceMemoDurability, AResumeLandingWhileFinishRunsLeavesTheMemoReadyWithItsClockStopped)
{
    FlowHarness h;
    auto flow = h.makeFlow();
    runTask(flow->start());
    h.advance(2s);
    runTask(flow->pause());
    Gate resumed;
    Gate stopped;
    h.recorder->resumeGate = &resumed;
    h.recorder->stopGate = &stopped;
    auto resuming = flow->resume();
    auto finishing = flow->finish();
    resumed.open();
    spinFor(50ms);
    stopped.open();
    runTask(std::move(finishing));
    runTask(std::move(resuming));
    ASSERT_TRUE(is<VoiceMemoState::Ready>(*flow));
    const double length = flow->elapsedSeconds();
    h.advance(5s);
    EXPECT_EQ(flow->elapsedSeconds(), length) << "the clock stopped with the memo";
    EXPECT_TRUE(h.activeRecordings.recordings().isEmpty());
    auto reader = h.store.open();
    EXPECT_EQ(reader->mainContext().fetch<Recording>().front()->durationSeconds(), length);
}

TEST(VoiceMemoDurability, FinishKeepsANoteTypedButNotSaved)
{
    FlowHarness h;
    auto flow = h.makeFlow();
    runTask(flow->start());
    h.advance(3s);
    flow->openNoteComposer();
    const double pinned = flow->noteComposer()->timecodeSeconds;
    flow->setNoteComposerBody(QStringLiteral("  call the printer  "));
    runTask(flow->finish());
    ASSERT_TRUE(is<VoiceMemoState::Ready>(*flow));
    EXPECT_FALSE(flow->noteComposer());
    ASSERT_EQ(flow->pendingNotes().size(), 1u);
    EXPECT_EQ(flow->pendingNotes().front().body, "call the printer");
    EXPECT_EQ(flow->pendingNotes().front().timecodeSeconds, pinned);
    auto reader = h.store.open();
    const auto notes = reader->mainContext().fetch<Note>();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes.front()->body(), "call the printer");
}

// Two flows over the one recorder (a memo link opened a second page): the
// second start is refused up front with its message, and the first memo
// keeps recording.
TEST(VoiceMemoDurability, AStartWhileTheRecorderIsBusyIsRefusedAndTheRunningMemoGoesOn)
{
    FlowHarness h;
    auto first = h.makeFlow(QStringLiteral("First"));
    runTask(first->start());
    auto second = h.makeFlow(QStringLiteral("Second"));
    LogCapture log(LogCapture::Reveal::everything);
    runTask(second->start());
    EXPECT_TRUE(log.contains("start() refused — the microphone recorder is busy"));
    EXPECT_EQ(second->captureError(), VoiceMemoCaptureError::recorderBusy);
    EXPECT_TRUE(is<VoiceMemoState::New>(*second));
    EXPECT_EQ(h.recorder->starts, 1) << "the recorder is never asked";
    spinFor(50ms);
    EXPECT_TRUE(is<VoiceMemoState::Active>(*first));
    EXPECT_EQ(first->captureError(), std::nullopt);
    EXPECT_EQ(h.activeRecordings.recordings().size(), 1);
    EXPECT_EQ(h.storedRows().recordings, 1);
}

// The ready screen plays through the player it was given; a flow given none
// says so instead of pretending to play.
TEST(VoiceMemoDurability, PlayUsesTheGivenPlayerAndNeverASilentOne)
{
    for (const bool given : {true, false}) {
        SCOPED_TRACE(given ? "player given" : "no player");
        FlowHarness h;
        auto services = h.services();
        QUrl played;
        if (given)
            services.makePlayback = [&played](std::optional<QUrl> url) -> std::unique_ptr<PlaybackControlling> {
                played = url.value_or(QUrl());
                return std::make_unique<FakePlaybackController>(true, 10.0);
            };
        auto flow = std::make_unique<VoiceMemoFlow>(std::move(services));
        runTask(flow->start());
        runTask(flow->finish());
        LogCapture log(LogCapture::Reveal::everything);
        flow->togglePlayback();
        EXPECT_EQ(flow->isPlaying(), given);
        if (given) {
            EXPECT_EQ(played, QUrl::fromLocalFile(h.audioFile));
        } else {
            EXPECT_TRUE(log.contains("no player was given for this memo"));
        }
    }
}
