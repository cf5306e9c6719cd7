// Playing a transcript's audio from the reading page: which audio a
// recording offers (its two tracks, its single file, or none, shown as
// unavailable with Play disabled), the controller made on the first play and
// driven at the chosen speed from the playhead, ticks moving the current
// paragraph, the end of playback, a source that cannot be decoded, and seeks
// that reach the controller.
#include "Corvane/Screens/Reading/TranscriptReadingViewModel.h"
#include "Models/AudioSource.h"
#include "Recording/MixedRecordingMetadata.h"
#include "support/FakePlaybackController.h"
#include "Recording/RecordingBookmark.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/TextFormat.h"

#include "support/Screens/ReadingSeed.h"
#include "support/Screens/ScreenFixture.h"
#include "support/TempDir.h"
#include "support/ViewModelTesting.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// What the factory was asked to play, and the controller it handed out.
struct FactoryLog
{
    // One entry per controller made, so its size tells how often the factory ran.
    std::vector<PlaybackSource> sources;
    // Not owned: the controller belongs to whoever received it from the factory. It stays null
    // until the first one is made and dangles once its owner is gone.
    FakePlaybackController *controller = nullptr;
    bool available = true;
    // Handed to the fake when it is made, so a later change here does not reach a controller that
    // already exists.
    std::optional<bool> playResult;
};

TranscriptPlayback::ControllerFactory fakeFactory(FactoryLog &log)
{
    // The log is captured by reference and must outlive the view model holding this factory. The
    // tests keep it in the fixture and the view model in the test body, which ends first.
    return [&log](const PlaybackSource &source) -> std::unique_ptr<PlaybackControlling> {
        log.sources.push_back(source);
        auto controller = std::make_unique<FakePlaybackController>(log.available, 60.0, log.playResult);
        // The raw pointer is taken before ownership moves to the caller, so tests can drive the
        // very controller the player uses.
        log.controller = controller.get();
        return controller;
    };
}

QByteArray bookmarkOf(const QString &path)
{
    // If no bookmark can be made, an empty array is returned, so a case still stores a bookmark
    // value rather than none.
    return RecordingBookmark::makeBookmark(QUrl::fromLocalFile(path)).value_or(QByteArray());
}

QString writeSidecar(const TempDir &dir, const QString &mic, const QString &system)
{
    MixedRecordingMetadata metadata;
    metadata.id = QUuid::createUuid();
    metadata.startedAt = QDateTime(QDate(2026, 12, 13), QTime(10, 0), Qt::UTC);
    // The tracks are bare file names, found in the recordings directory that open() passes to the
    // view model.
    metadata.sources = {{AudioSource::microphone, mic, 0, 60}, {AudioSource::systemAudio, system, 0, 60}};
    // Just the file name is returned, since that is what the recording stores for its sidecar.
    return QFileInfo(metadata.write(dir.path())).fileName();
}

class ReadingPlayback : public ::testing::Test
{
protected:
    // The seed is not saved here, so a test can first change the recording; open() saves it.
    void SetUp() override { seed = addReadingTranscript(fixture.store().mainContext()); }

    std::unique_ptr<TranscriptReadingViewModel> open(TranscriptPlayback::ControllerFactory factory)
    {
        // Pending edits to the recording have to be saved before the page loads it by id.
        fixture.store().mainContext().save();
        auto viewModel = std::make_unique<TranscriptReadingViewModel>(fixture.store().mainContext(), fixture.defaults(),
                                                                      seed.transcript->persistentModelID(),
                                                                      std::move(factory), recordings.path());
        // A helper that returns a value cannot use ASSERT_TRUE, which returns void, so a failed
        // load is recorded and the test goes on.
        EXPECT_TRUE(settle(*viewModel));
        return viewModel;
    }

    ScreenFixture fixture;
    ReadingSeed seed;
    TempDir recordings;
    FactoryLog log;
};

} // namespace

TEST_F(ReadingPlayback, OffersTheAudioTheRecordingHasOnDisk)
{
    // Four bytes are no playable sound, but they are enough here: what is offered depends on the
    // files being present, and nothing is decoded.
    const QString file = recordings.writeFile(QStringLiteral("talk.wav"), "RIFF");
    const QString mic = recordings.writeFile(QStringLiteral("mic.wav"), "RIFF");
    const QString system = recordings.writeFile(QStringLiteral("sys.wav"), "RIFF");
    const QString sidecar = writeSidecar(recordings, QStringLiteral("mic.wav"), QStringLiteral("sys.wav"));
    // The second track, gone.wav, is never written, so this sidecar is readable but names a
    // missing file.
    const QString brokenSidecar = writeSidecar(recordings, QStringLiteral("mic.wav"), QStringLiteral("gone.wav"));

    struct Case
    {
        const char *name;
        RecordingSource source;
        std::optional<QByteArray> bookmark;
        std::optional<QString> sidecar;
        std::optional<PlaybackSource> expected;
    };
    // Tracks come before the file, and a meeting needs both: with one missing it falls back to its
    // file, or to nothing when it has none. A sidecar counts for a mixed recording alone, so the
    // microphone case offers nothing even though both its tracks exist.
    const std::vector<Case> cases{
        {"no audio at all", RecordingSource::microphone, std::nullopt, std::nullopt, std::nullopt},
        {"a file on disk", RecordingSource::imported, bookmarkOf(file), std::nullopt,
         PlaybackSource::file(QUrl::fromLocalFile(file))},
        {"a file that is gone", RecordingSource::imported, bookmarkOf(recordings.filePath("gone.wav")), std::nullopt,
         std::nullopt},
        {"an unreadable bookmark", RecordingSource::imported, QByteArray("\x01\x02"), std::nullopt, std::nullopt},
        {"both tracks of a meeting", RecordingSource::mixed, bookmarkOf(file), sidecar,
         PlaybackSource::mixed(QUrl::fromLocalFile(mic), QUrl::fromLocalFile(system))},
        {"a meeting missing a track falls back to its file", RecordingSource::mixed, bookmarkOf(file), brokenSidecar,
         PlaybackSource::file(QUrl::fromLocalFile(file))},
        {"a meeting missing a track and no file", RecordingSource::mixed, std::nullopt, brokenSidecar, std::nullopt},
        {"a sidecar on a recording that is no meeting", RecordingSource::microphone, std::nullopt, sidecar,
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One recording is reused, so all three fields are set in every round; a field left alone
        // would carry over from the case before.
        seed.recording->setSource(c.source);
        seed.recording->setAudioFileURL(c.bookmark);
        seed.recording->setMixedSidecarFileName(c.sidecar);
        // Resetting the log empties the source list for the size check and drops the pointer to
        // the last round's controller, which went with its view model.
        log = {};
        auto viewModel = open(fakeFactory(log));
        EXPECT_EQ(viewModel->player()->hasPlayableAudio(), c.expected.has_value());
        viewModel->player()->togglePlayback();
        EXPECT_EQ(viewModel->player()->isPlaying(), c.expected.has_value());
        if (c.expected) {
            ASSERT_EQ(log.sources.size(), 1u);
            EXPECT_TRUE(log.sources.front() == *c.expected);
        } else {
            EXPECT_TRUE(log.sources.empty());
        }
    }
}

TEST_F(ReadingPlayback, WithoutAnAudioServerNothingPlays)
{
    seed.recording->setAudioFileURL(bookmarkOf(recordings.writeFile(QStringLiteral("talk.wav"), "RIFF")));
    // The empty factory stands for having no audio server. The file is on disk, so the missing
    // factory alone makes the audio unavailable.
    auto viewModel = open({});
    EXPECT_FALSE(viewModel->player()->hasPlayableAudio());
    viewModel->player()->togglePlayback();
    EXPECT_FALSE(viewModel->player()->isPlaying());
}

TEST_F(ReadingPlayback, PlaysFromThePlayheadAtTheChosenSpeedAndFollowsTheTicks)
{
    seed.recording->setAudioFileURL(bookmarkOf(recordings.writeFile(QStringLiteral("talk.wav"), "RIFF")));
    auto viewModel = open(fakeFactory(log));
    QSignalSpy state(viewModel->player(), &TranscriptPlayer::playbackStateChanged);

    // Speed and seeks before the first play make no controller.
    viewModel->player()->setPlaybackSpeed(1.3);
    // A position is a fraction of the length, held between 0 and 1, so -0.5 becomes 0.
    viewModel->player()->seek(-0.5);
    EXPECT_EQ(viewModel->player()->playbackPosition(), 0.0);
    viewModel->player()->seek(0.25);
    EXPECT_EQ(log.controller, nullptr);

    viewModel->player()->togglePlayback();
    ASSERT_NE(log.controller, nullptr);
    ASSERT_EQ(log.controller->playArguments.size(), 1u);
    EXPECT_DOUBLE_EQ(log.controller->playArguments[0].first, 0.25);
    // The requested 1.3 arrives as 1.25: the speed is brought to a nearby step before it is used.
    EXPECT_DOUBLE_EQ(log.controller->playArguments[0].second, 1.25);
    EXPECT_TRUE(viewModel->player()->isPlaying());
    EXPECT_EQ(state.count(), 1);

    // A tick at 50 s makes the segment there (50–55 s) the current one.
    viewModel->body()->setBodyMode(TranscriptBody::BodyMode::Segments);
    // Ticks carry a fraction too: 50 s of a 60 s recording is about 0.833.
    log.controller->simulateTick(50.0 / 60.0);
    EXPECT_DOUBLE_EQ(viewModel->player()->playbackPosition(), 50.0 / 60.0);
    const int current = viewModel->body()->segments()->indexOf(uuidText(seed.segments[10]->id()));
    EXPECT_TRUE(viewModel->body()->segments()->value(current, "isCurrent").toBool());

    viewModel->player()->setPlaybackSpeed(2.0);
    // Far past the end, 7 is held to 1.0 before it reaches the controller, as the seek check below
    // shows.
    viewModel->player()->seek(7);
    // One value is expected: the earlier 1.25 went in with play(), and just the change made during
    // playback is sent as a rate.
    EXPECT_EQ(log.controller->setRateValues, std::vector<double>{2.0});
    EXPECT_EQ(log.controller->seekFractions, std::vector<double>{1.0});
    EXPECT_TRUE(viewModel->player()->isPlaying()) << "a seek does not stop playback";

    // The end stops playback where the last tick left the playhead; the next
    // play starts from there on the same controller.
    log.controller->simulateTick(0.98);
    log.controller->simulatePlaybackEnded();
    EXPECT_FALSE(viewModel->player()->isPlaying());
    EXPECT_DOUBLE_EQ(viewModel->player()->playbackPosition(), 0.98);
    FakePlaybackController *first = log.controller;
    viewModel->player()->togglePlayback();
    EXPECT_EQ(log.controller, first);
    EXPECT_DOUBLE_EQ(first->playArguments.back().first, 0.98);
    viewModel->player()->togglePlayback();
    EXPECT_FALSE(viewModel->player()->isPlaying());
    // The single pause comes from the last toggle; reaching the end of the audio did not ask the
    // controller to pause.
    EXPECT_EQ(first->pauseCallCount, 1);
    EXPECT_EQ(log.sources.size(), 1u);
}

TEST_F(ReadingPlayback, AudioThatCannotBeDecodedTurnsPlaybackUnavailable)
{
    seed.recording->setAudioFileURL(bookmarkOf(recordings.writeFile(QStringLiteral("talk.wav"), "not audio")));
    // Both flags have to be set before the first play, as that is when the fake is made and given
    // them.
    log.available = false;
    log.playResult = false;
    auto viewModel = open(fakeFactory(log));
    // Undecodable audio still counts as playable at first, because the file exists and its content
    // is not tried until Play.
    EXPECT_TRUE(viewModel->player()->hasPlayableAudio());
    viewModel->player()->togglePlayback();
    EXPECT_FALSE(viewModel->player()->isPlaying());
    EXPECT_FALSE(viewModel->player()->hasPlayableAudio());
    // Never retried for this page.
    viewModel->player()->togglePlayback();
    // Two toggles but one play call: once the controller has proved unavailable, the second toggle
    // does not reach it.
    EXPECT_EQ(log.controller->playCallCount, 1);
}

TEST_F(ReadingPlayback, APlayThatDoesNotStartStaysPausedAndTriesAgain)
{
    seed.recording->setAudioFileURL(bookmarkOf(recordings.writeFile(QStringLiteral("talk.wav"), "RIFF")));
    // Unlike the case above, the controller stays available and just the start fails, so Play
    // remains enabled for another try.
    log.playResult = false;
    auto viewModel = open(fakeFactory(log));
    viewModel->player()->togglePlayback();
    EXPECT_FALSE(viewModel->player()->isPlaying());
    EXPECT_TRUE(viewModel->player()->hasPlayableAudio());
    // Set on the live controller, not in the log. A newly made one would again be given false, so
    // the success below also shows that the first controller is reused.
    log.controller->playResult = true;
    viewModel->player()->togglePlayback();
    EXPECT_TRUE(viewModel->player()->isPlaying());
}
