// The transcript reading page over a stored two-voice interview: the blocks
// as a keyed list (kinds and order), the current paragraph and segment
// following the playhead, seeks, snapped speeds stored, a segment's speaker
// reassigned (and favourite and ignored flags toggled) in the store, a
// failed save rolled back with its message, a transcript that is gone, the
// view model destroyed while the blocks are built; over a store file the
// segments read on a worker, a save meanwhile shown, the view model destroyed
// during that read; and screenshots.
#include "Corvane/App/AppServices.h"
#include "Corvane/AppState/AppCoordinator.h"
#include "Corvane/Screens/Reading/TimelineWaveform.h"
#include "Corvane/Screens/Reading/TranscriptReadingViewModel.h"
#include "Corvane/Screens/Reading/WaveformScrubber.h"
#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Observation/ObservationTrackingScope.h"
#include "Platform/Store/PersistentModel.h"
#include "Platform/TextFormat.h"
#include "Platform/UserDefaults.h"

#include "support/Screens/ReadingSeed.h"
#include "support/Screens/ScreenFixture.h"
#include "support/StoreWriteBlock.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"
#include "support/ViewModelTesting.h"
#include "support/WorkerPoolHold.h"

#include <QPainter>
#include <QThreadPool>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <set>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Writes the list as one letter per row, so a test can compare kinds, order and the current
// paragraph in a single string. A capital P is the current paragraph; `isCurrent` counts for
// paragraphs only, and a kind that is neither paragraph nor marker comes out as t. "Pmpt" reads:
// current paragraph, marker, paragraph, take break.
QString kinds(const RowListModel &blocks)
{
    QString out;
    for (int row = 0; row < blocks.count(); ++row) {
        const QString kind = blocks.value(row, "kind").toString();
        const bool current = blocks.value(row, "isCurrent").toBool();
        out += kind == QLatin1String("paragraph") ? (current ? u'P' : u'p')
            : kind == QLatin1String("marker")     ? u'm'
                                                  : u't';
    }
    return out;
}

// Seeds the interview in the screen fixture's in-memory store before each test. Tests reach the
// records through `seed` and the page through `open()`, so a change made on the page can be
// checked on the stored record as well as in the rows.
class ReadingScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        seed = addReadingTranscript(fixture.store().mainContext());
        // Saved here so that a test starts from stored records and not from edits still pending in
        // the context.
        fixture.store().mainContext().save();
    }

    // Opens the page on the seeded transcript and waits until its work has settled. The checks
    // inside are EXPECTs, because gtest's ASSERT macros need a function returning void; on failure
    // a null pointer can therefore come back, and callers must assert on it before using it.
    TranscriptReadingViewModel *open()
    {
        auto *viewModel = fixture.makeViewModel<TranscriptReadingViewModel>(QStringLiteral("transcript"),
                                                                            seed.transcript->persistentModelID());
        EXPECT_NE(viewModel, nullptr);
        if (viewModel) {
            // The blocks are built on a worker, so without this wait a test could look at the list
            // before its rows are there.
            EXPECT_TRUE(settle(*viewModel));
        }
        return viewModel;
    }

    // The order of these two matters: members are destroyed in reverse, so the seed lets go of its
    // records before the fixture and its store go.
    ScreenFixture fixture;
    ReadingSeed seed;
};

} // namespace

TEST_F(ReadingScreen, ShowsTheBlocksInOrderWithTheCurrentParagraphAtThePlayhead)
{
    TranscriptReadingViewModel *viewModel = open();
    ASSERT_NE(viewModel, nullptr);
    // The testers are kept in variables so that they live through the later changes to the models,
    // such as the mode switch and the moving playhead, and not just through this line.
    const auto blocksTester = checkListModel(*viewModel->body()->blocks());
    const auto segmentsTester = checkListModel(*viewModel->body()->segments());
    const auto speakersTester = checkListModel(*viewModel->speakers()->rows());
    EXPECT_EQ(viewModel->title(), "Studio interview");
    // The fractions used below are written as seconds over this length: 12.0 / 60 is the playhead
    // at 12 s.
    EXPECT_EQ(viewModel->player()->totalDuration(), 60);
    EXPECT_EQ(viewModel->player()->waveformPeaks().size(), 1024);
    // The segment rows are made once the segments are shown.
    EXPECT_EQ(viewModel->body()->segmentCount(), 12); // the ignored one too
    EXPECT_EQ(viewModel->body()->segments()->count(), 0);
    // Switching the mode is what fills the segment list: it goes from 0 rows to 12 without a
    // settle in between. The segment rows checked further down depend on this call.
    viewModel->body()->setBodyMode(TranscriptBody::BodyMode::Segments);
    EXPECT_EQ(viewModel->body()->segments()->count(), 12);
    EXPECT_EQ(viewModel->speakers()->rows()->value(0, "name").toString(), "Ada");
    EXPECT_EQ(viewModel->speakers()->rows()->value(1, "name").toString(), "Ben");

    // The playhead (a fraction of 60 s) marks the paragraph holding it.
    struct Row
    {
        double fraction;
        const char *kinds;
    };
    // At 12 s the playhead is past the marker at 0:10, so the paragraph in row 2 is current. At 20
    // s, exactly on the take break, the paragraph after the break (row 4) is current and not the
    // one before it. Where no shown paragraph holds the time, as at 32 s or past the end with 1.3,
    // no row is current; the nearest one is not taken instead.
    for (const Row &row : std::vector<Row>{{0, "Pmptppmptpppp"},
                                           {12.0 / 60, "pmPtppmptpppp"},
                                           {20.0 / 60, "pmptPpmptpppp"},
                                           {32.0 / 60, "pmptppmptpppp"}, // the ignored segment's time
                                           {1.3, "pmptppmptpppp"}}) {
        SCOPED_TRACE(row.fraction);
        viewModel->player()->setPlaybackPosition(row.fraction);
        EXPECT_EQ(kinds(*viewModel->body()->blocks()), QString::fromLatin1(row.kinds));
    }
    // The marker rows and take breaks carry their own texts.
    EXPECT_EQ(viewModel->body()->blocks()->value(1, "label").toString(), "Budget");
    EXPECT_EQ(viewModel->body()->blocks()->value(1, "timecode").toString(), "0:10");
    // Row 6 is the second marker; a marker without a name of its own still gets a readable label.
    EXPECT_EQ(viewModel->body()->blocks()->value(6, "label").toString(), "Untitled marker");
    // Row 3 is the first take break, and it carries index 2: a break announces the take that
    // follows it, and the first take has no break row above it.
    EXPECT_EQ(viewModel->body()->blocks()->value(3, "takeIndex").toInt(), 2);
    EXPECT_EQ(viewModel->body()->blocks()->value(3, "timecode").toString(), "0:20");
    EXPECT_EQ(viewModel->body()->blocks()->value(0, "speakerTag").toString(), "Ada");
    EXPECT_EQ(viewModel->body()->blocks()->value(0, "speakerColor").toString(), "#6ea8ff");
    EXPECT_EQ(viewModel->body()->blocks()->value(0, "body").toString(),
              "Welcome back to the studio. Today we talk about the budget for the café.");

    // A seek is committed once and marks the segment too.
    viewModel->player()->seek(26.0 / 60);
    // The five positions set in the loop above left the count alone; only `seek` raises it. 26 s
    // falls in the segment of row 5.
    EXPECT_EQ(viewModel->player()->seekCount(), 1);
    EXPECT_TRUE(viewModel->body()->segments()->value(5, "isCurrent").toBool());
    // A position that is not a number is dropped before it counts as a seek, so the count stays at
    // 1.
    viewModel->player()->seek(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(viewModel->player()->seekCount(), 1);
}

// A page opened for a search hit or a citation scrolls, once its paragraphs
// are on screen, to the paragraph holding the named segment; the name is
// taken, so the next page opened starts at the top.
TEST_F(ReadingScreen, APageOpenedAtASegmentScrollsToItOnceItsParagraphsShow)
{
    AppCoordinator &coordinator = *fixture.services().lifecycle.appCoordinator;
    const std::shared_ptr<Segment> named = seed.segments.at(5);
    // Has to be set before the page is opened: the view model takes the name from the coordinator
    // while it opens, and the coordinator's copy is then empty.
    coordinator.setPendingSegmentID(named->id());
    TranscriptReadingViewModel *viewModel = open();
    ASSERT_NE(viewModel, nullptr);
    EXPECT_FALSE(coordinator.pendingSegmentID().has_value());
    EXPECT_TRUE(viewModel->body()->scrollTarget().isEmpty()) << "nothing scrolls before the body shows";
    viewModel->noteBodyShown();
    // The target is the segment's own id, set only by `noteBodyShown`. The row check after it
    // makes sure that the id leads to a block in the list, since a target without a row would give
    // the view nowhere to scroll.
    EXPECT_EQ(viewModel->body()->scrollTarget(), uuidText(named->id()));
    EXPECT_GE(viewModel->body()->blockRowOfSegment(uuidText(named->id())), 0);
    // Shown again (the tab left and back): no second jump.
    viewModel->body()->setScrollTarget(QString());
    // The target was emptied by hand just before, so a second jump would show up here as a filled
    // target.
    viewModel->noteBodyShown();
    EXPECT_TRUE(viewModel->body()->scrollTarget().isEmpty());

    // Opened with no name pending, which shows that the first page used the name up and did not
    // leave it for its successor.
    TranscriptReadingViewModel *next = open();
    ASSERT_NE(next, nullptr);
    next->noteBodyShown();
    EXPECT_TRUE(next->body()->scrollTarget().isEmpty());
}

// A requested speed goes to the nearest step on offer, and the result, not the request, is what
// the player reports and the defaults keep.
TEST_F(ReadingScreen, StoresSnappedSpeeds)
{
    TranscriptReadingViewModel *viewModel = open();
    ASSERT_NE(viewModel, nullptr);
    struct Row
    {
        double requested;
        double stored;
    };
    // A request halfway between two steps goes to the lower one: 0.625 is 0.125 from both 0.5 and
    // 0.75 and gives 0.5. 1.76 gives 2.0, so there is no step at 1.75. Finite values outside the
    // range end at its nearest edge (-3 gives 0.5, 10 gives 3.0), but values that are not finite
    // give normal speed: minus infinity becomes 1.0 and not 0.5.
    for (const Row &row : std::vector<Row>{{0.625, 0.5},
                                           {2.75, 2.5},
                                           {0.8, 0.75},
                                           {1.1, 1.0},
                                           {1.2, 1.25},
                                           {1.76, 2.0},
                                           {-3, 0.5},
                                           {10, 3.0},
                                           {std::numeric_limits<double>::quiet_NaN(), 1.0},
                                           {-std::numeric_limits<double>::infinity(), 1.0}}) {
        SCOPED_TRACE(row.requested);
        viewModel->player()->setPlaybackSpeed(row.requested);
        EXPECT_EQ(viewModel->player()->playbackSpeed(), row.stored);
        // Read back on each pass, so the stored value has to follow each change, including those
        // where the request was not a usable number.
        EXPECT_EQ(fixture.defaults().value(TranscriptReadingViewModel::lastSpeed), row.stored);
    }
}

TEST_F(ReadingScreen, ReassignsASegmentsSpeakerAndTogglesItsFlagsInTheStore)
{
    TranscriptReadingViewModel *viewModel = open();
    ASSERT_NE(viewModel, nullptr);
    const auto blocksTester = checkListModel(*viewModel->body()->blocks());
    viewModel->body()->setBodyMode(TranscriptBody::BodyMode::Segments);
    const QString second = uuidText(seed.segments[1]->id());

    // Ada's second segment goes to Ben: her first paragraph splits in two
    // (the marker at 10 s still stands between it and Ben's own turn).
    viewModel->reassignSpeaker(second, uuidText(seed.ben->id()));
    // A new speaker can split or join paragraphs, so the blocks are built again on a worker and
    // the list is current only after this wait.
    ASSERT_TRUE(settle(*viewModel));
    EXPECT_EQ(seed.segments[1]->speaker()->id(), seed.ben->id());
    EXPECT_EQ(kinds(*viewModel->body()->blocks()), "Ppmptppmptpppp");
    EXPECT_EQ(viewModel->body()->blocks()->value(1, "speakerTag").toString(), "Ben");

    // An empty speaker id is a request of its own: it takes the speaker off the segment. The
    // record then has none, and its row shows an empty name.
    viewModel->reassignSpeaker(second, QString());
    ASSERT_TRUE(settle(*viewModel));
    EXPECT_EQ(seed.segments[1]->speaker(), nullptr);
    EXPECT_EQ(viewModel->body()->segments()->value(1, "speakerName").toString(), "");

    // A favourite flag changes no paragraph borders, so the record and its row are both right at
    // once, with no settle. The ignored flag further down decides whether a segment is in the body
    // at all, so it needs one.
    viewModel->toggleFavorite(second);
    EXPECT_TRUE(seed.segments[1]->isFavorite());
    EXPECT_TRUE(viewModel->body()->segments()->value(1, "isFavorite").toBool());
    // Segment 6 is seeded as ignored, so this toggle brings it back. The marker is looked for in
    // row 7 and not in row 6, where it stood at first, because segment 1 without a speaker still
    // splits Ada's first paragraph. The returned text is joined with the segment after it into one
    // paragraph.
    viewModel->toggleIgnored(uuidText(seed.segments[6]->id()));
    ASSERT_TRUE(settle(*viewModel));
    EXPECT_FALSE(seed.segments[6]->isIgnored());
    // The segment at 30 s is back, after the marker at the same time.
    EXPECT_EQ(viewModel->body()->blocks()->value(7, "kind").toString(), "marker");
    EXPECT_EQ(viewModel->body()->blocks()->value(8, "body").toString(),
              "Ignore this aside about the weather. And the next year?");
    EXPECT_TRUE(viewModel->errorMessage().isEmpty());

    // Unknown ids change nothing.
    viewModel->reassignSpeaker(QStringLiteral("not-an-id"), uuidText(seed.ada->id()));
    // Here the segment is known and the id is well formed, but no speaker has it.
    viewModel->reassignSpeaker(second, uuidText(QUuid::createUuid()));
    EXPECT_EQ(seed.segments[1]->speaker(), nullptr);
}

TEST_F(ReadingScreen, AnAppliedStartOffsetShiftsTheParagraphTimes)
{
    TranscriptReadingViewModel *viewModel = open();
    ASSERT_NE(viewModel, nullptr);
    EXPECT_EQ(viewModel->previewStarts(), (QList<double>{0, 5, 10}));
    // The setter answers whether the offset was taken and saved. The record and the view model
    // then hold 65, while the rows need the settle that follows because their order changes.
    ASSERT_TRUE(viewModel->setStartTimestampOffset(65));
    ASSERT_TRUE(settle(*viewModel));
    EXPECT_EQ(seed.transcript->startTimestampOffset(), 65);
    EXPECT_EQ(viewModel->startTimestampOffset(), 65);
    // Paragraphs move; markers and take breaks keep recording times, so both
    // markers now come first.
    EXPECT_EQ(viewModel->body()->blocks()->value(0, "kind").toString(), "marker");
    EXPECT_EQ(viewModel->body()->blocks()->value(0, "timecode").toString(), "0:10");
    // A paragraph is keyed by the id of its first segment, which is how its row is found again
    // after the list was reordered. Its start is 0 s, so with 65 s added it reads 1:05.
    const int firstParagraph = viewModel->body()->blocks()->indexOf(uuidText(seed.segments[0]->id()));
    EXPECT_EQ(viewModel->body()->blocks()->value(firstParagraph, "timecode").toString(), "1:05");
    // Refused values leave the earlier 65 standing; they are not cut down to a limit. 86400.5 s is
    // half a second more than a day, and -1e308 shows that a finite number can be refused too.
    for (double refused :
         {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(), 86400.5, -1e308}) {
        EXPECT_FALSE(viewModel->setStartTimestampOffset(refused));
        EXPECT_EQ(seed.transcript->startTimestampOffset(), 65);
    }
}

TEST(ReadingScreenStore, AFailedSaveIsRolledBackAndSaysWhy)
{
    // Declared first so that it is destroyed last: the view model and the container that has the
    // file open are gone before the directory is removed.
    TempDir dir;
    const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    // A store file is needed here, as the write block below works on a path.
    ModelContainer container(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                             ModelConfiguration::file(path));
    const ReadingSeed seed = addReadingTranscript(container.mainContext());
    container.mainContext().save();
    TestUserDefaults defaults;
    TranscriptReadingViewModel viewModel(container.mainContext(), *defaults, seed.transcript->persistentModelID());
    ASSERT_TRUE(settle(viewModel));

    const QString first = uuidText(seed.segments[0]->id());
    {
        // Writes to the store fail while this object lives. The braces end it before the file is
        // opened again below.
        StoreWriteBlock block(path);
        viewModel.reassignSpeaker(first, uuidText(seed.ben->id()));
        ASSERT_TRUE(settle(viewModel));
        EXPECT_FALSE(viewModel.errorMessage().isEmpty());
        EXPECT_EQ(viewModel.errorMessage(), qtTrId("transcript.reading.error.saveFailed"));
        // The rollback has to reach both places: the record in memory has Ada again, and so has
        // the row on the page. Rolling back only one would leave the page and the store telling
        // different things.
        EXPECT_EQ(seed.segments[0]->speaker()->id(), seed.ada->id());
        EXPECT_EQ(viewModel.body()->blocks()->value(0, "speakerTag").toString(), "Ada");
        viewModel.toggleFavorite(first);
        EXPECT_FALSE(seed.segments[0]->isFavorite());
        // Unlike the speaker and favourite edits, which are checked through the message and the
        // record, a failed offset save is also reported by the return value.
        EXPECT_FALSE(viewModel.setStartTimestampOffset(30));
        EXPECT_EQ(seed.transcript->startTimestampOffset(), 0);
        ASSERT_TRUE(settle(viewModel));
        EXPECT_EQ(viewModel.body()->blocks()->value(0, "timecode").toString(), "0:00");
    }
    // Nothing of the failed edits reaches the file.
    ModelContainer reopened(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                            ModelConfiguration::file(path));
    // Read through a second container, because the first one's records only show the rollback in
    // memory. Its records are other objects than the seed's, so the segment is found by its id and
    // not by its pointer.
    for (const auto &segment : reopened.mainContext().fetch<Segment>()) {
        if (segment->id() == seed.segments[0]->id()) {
            EXPECT_EQ(segment->speaker()->id(), seed.ada->id());
            EXPECT_FALSE(segment->isFavorite());
        }
    }
}

TEST_F(ReadingScreen, ATranscriptThatIsGoneShowsTheMissingState)
{
    // Taken before the delete, so that the page is opened with an id that once named a record and
    // now names none.
    const PersistentIdentifier id = seed.transcript->persistentModelID();
    fixture.store().mainContext().deleteModel(seed.transcript);
    fixture.store().mainContext().save();
    auto *viewModel = fixture.makeViewModel<TranscriptReadingViewModel>(QStringLiteral("transcript"), id);
    ASSERT_NE(viewModel, nullptr);
    // Checked without a settle: with no transcript to read, the page counts as loaded at once.
    // Loaded and missing are both true, which sets this state apart from a page still loading.
    EXPECT_TRUE(viewModel->isLoaded());
    EXPECT_TRUE(viewModel->isMissing());
    EXPECT_EQ(viewModel->body()->blocks()->count(), 0);
    // Opened with no id at all, the page ends in the same missing state.
    auto *none = fixture.makeViewModel<TranscriptReadingViewModel>(QStringLiteral("transcript"));
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->isMissing());
}

TEST_F(ReadingScreen, DestroyedWhileTheBlocksAreBuiltPublishesNothing)
{
    // Taken before the view model is made, so that its block building waits in the queue and
    // cannot finish before the view model is destroyed. If the hold failed, the test could pass
    // without testing this, hence the assertion.
    WorkerPoolHold hold;
    ASSERT_TRUE(hold.isHolding());
    bool published = false;
    destroyDuringWork<TranscriptReadingViewModel>(
        std::make_unique<TranscriptReadingViewModel>(fixture.store().mainContext(), fixture.defaults(),
                                                     seed.transcript->persistentModelID()),
        [&published](TranscriptReadingViewModel &viewModel) {
            // Connected to the body, since the blocks are announced there and not on the view
            // model.
            QObject::connect(viewModel.body(), &TranscriptBody::blocksBuilt, [&published] { published = true; });
        },
        [&hold] {
            // The release has to come first: `waitForDone` waits without a time limit, and the
            // pool cannot empty while its workers are held. After the wait the queued job has run
            // to its end, so a late signal would have had its chance.
            hold.release();
            workerPool()->waitForDone();
        });
    EXPECT_FALSE(published);
}

namespace {

// The reading page over a store file, as the app has it: its segments are
// read by a worker through a connection of its own.
class ReadingScreenFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        seed = addReadingTranscript(container.mainContext());
        container.mainContext().save();
    }

    // Hands the page over as soon as it is made, without settling, so a test can act while the
    // segments are still unread. The caller owns it and may destroy it at any point of that work.
    std::unique_ptr<TranscriptReadingViewModel> make()
    {
        return std::make_unique<TranscriptReadingViewModel>(container.mainContext(), *defaults,
                                                            seed.transcript->persistentModelID());
    }

    // Order matters: `path` is made from `dir`, and `container` from `path`. On the way out the
    // seed's records go first, then the container, and the directory last.
    TempDir dir;
    const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    ModelContainer container{ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                             ModelConfiguration::file(path)};
    TestUserDefaults defaults;
    ReadingSeed seed;
};

// How many reads of the seed's segment records the GUI thread makes while
// `open` runs and the page settles.
int segmentReadsOnThisThread(const ReadingSeed &seed, const std::function<TranscriptReadingViewModel *()> &open)
{
    std::set<const void *> segments;
    // The address kept is that of the `PersistentModel` part, the one an access is compared with
    // below. A pointer to the derived `Segment` need not be the same address once it is turned
    // into a void pointer.
    for (const auto &segment : seed.segments)
        segments.insert(static_cast<const PersistentModel *>(segment.get()));
    // Starts just before the page is opened and lasts through the settle, so reads made while the
    // worker's result is taken over are counted as well.
    ObservationTrackingScope reads;
    TranscriptReadingViewModel *viewModel = open();
    EXPECT_TRUE(viewModel && settle(*viewModel));
    // Accesses to other records, such as the transcript and its speakers, are left out of the
    // number.
    return int(std::count_if(reads.accesses().begin(), reads.accesses().end(),
                             [&segments](const auto &access) { return segments.contains(access.subject); }));
}

} // namespace

TEST_F(ReadingScreenFile, ReadsTheSegmentsOnAWorkerWhileTheGuiThreadGoesOn)
{
    // Lives outside the lambda because the lambda returns only a plain pointer to it, which the
    // helper goes on using.
    std::unique_ptr<TranscriptReadingViewModel> viewModel;
    const int reads = segmentReadsOnThisThread(seed, [&] {
        // The hold ends with the lambda. The helper settles the page only after that, when the
        // workers are free again; settling in here would wait for work that cannot start.
        WorkerPoolHold hold;
        EXPECT_TRUE(hold.isHolding());
        viewModel = make();
        // Gives work queued on the GUI thread its chance to run, so that the checks below also
        // cover a read that was merely put off to the event loop.
        drainEvents();
        // Nothing is read until a worker is free; the GUI thread goes on.
        EXPECT_TRUE(viewModel->isBusy());
        EXPECT_FALSE(viewModel->isLoaded());
        EXPECT_EQ(viewModel->body()->segmentCount(), 0);
        return viewModel.get();
    });
    // Zero even after settling: the page got its 12 segments and its blocks without touching the
    // context's own segment records.
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(viewModel->body()->segmentCount(), 12);
    EXPECT_EQ(kinds(*viewModel->body()->blocks()), "Pmptppmptpppp");
    EXPECT_EQ(viewModel->speakers()->rows()->count(), 2);
    EXPECT_EQ(viewModel->title(), "Studio interview");

    // An in-memory store has no second connection: its records are read on
    // this thread (which shows that the count above sees such reads).
    ScreenFixture memory;
    const ReadingSeed inMemory = addReadingTranscript(memory.store().mainContext());
    memory.store().mainContext().save();
    EXPECT_GT(segmentReadsOnThisThread(inMemory,
                                       [&] {
                                           return memory.makeViewModel<TranscriptReadingViewModel>(
                                               QStringLiteral("transcript"), inMemory.transcript->persistentModelID());
                                       }),
              0);
}

TEST_F(ReadingScreenFile, ASaveWhileTheSegmentsAreReadIsShownOnceRead)
{
    // With the workers held, the reassignment is sure to come before the segments are read. The
    // page has no blocks at this point, so the edit must work from the ids alone.
    WorkerPoolHold hold;
    ASSERT_TRUE(hold.isHolding());
    auto viewModel = make();
    viewModel->reassignSpeaker(uuidText(seed.segments[0]->id()), uuidText(seed.ben->id()));
    hold.release();
    ASSERT_TRUE(settle(*viewModel));
    EXPECT_TRUE(viewModel->errorMessage().isEmpty());
    EXPECT_EQ(viewModel->body()->blocks()->value(0, "speakerTag").toString(), "Ben");
    EXPECT_EQ(seed.segments[0]->speaker()->id(), seed.ben->id());
}

TEST_F(ReadingScreenFile, WorkNotYetSavedInItsContextIsShownAsTheContextHasIt)
{
    // The worker's own connection sees only what has been saved to the file, so reading there
    // would bring back the old text. With changes pending, the page has to show the context's
    // version.
    seed.segments[0]->setText(QStringLiteral("Edited and not saved yet."));
    // Without a pending change the test would pass through the ordinary path and prove nothing
    // about this case.
    ASSERT_TRUE(container.mainContext().hasChanges());
    auto viewModel = make();
    ASSERT_TRUE(settle(*viewModel));
    EXPECT_TRUE(viewModel->body()->blocks()->value(0, "body").toString().contains(QStringLiteral("Edited and not saved yet.")))
        << viewModel->body()->blocks()->value(0, "body").toString().toStdString();
}

TEST_F(ReadingScreenFile, DestroyedWhileItsSegmentsAreReadPublishesNothing)
{
    WorkerPoolHold hold;
    ASSERT_TRUE(hold.isHolding());
    bool published = false;
    destroyDuringWork<TranscriptReadingViewModel>(
        make(),
        [&published](TranscriptReadingViewModel &viewModel) {
            QObject::connect(viewModel.body(), &TranscriptBody::blocksBuilt, [&published] { published = true; });
            // Watched besides `blocksBuilt` because over a file the page is not loaded until the
            // worker has read, so there are two points at which something could be published too
            // late.
            QObject::connect(&viewModel, &TranscriptReadingViewModel::loaded, [&published] { published = true; });
        },
        [&hold] {
            hold.release();
            workerPool()->waitForDone();
        });
    EXPECT_FALSE(published);
}

TEST_F(ReadingScreen, Screenshots)
{
    struct Row
    {
        QSize size;
        ScreenFixture::Scheme scheme;
        const char *name;
        TranscriptBody::BodyMode mode;
    };
    for (const Row &row : std::vector<Row>{{{900, 640},
                                            ScreenFixture::Scheme::light,
                                            "transcript-900x640-light",
                                            TranscriptBody::BodyMode::Paragraphs},
                                           {{900, 640},
                                            ScreenFixture::Scheme::dark,
                                            "transcript-900x640-dark",
                                            TranscriptBody::BodyMode::Paragraphs},
                                           {{640, 520},
                                            ScreenFixture::Scheme::light,
                                            "transcript-640x520-light",
                                            TranscriptBody::BodyMode::Paragraphs},
                                           {{900, 640},
                                            ScreenFixture::Scheme::dark,
                                            "transcript-segments-900x640-dark",
                                            TranscriptBody::BodyMode::Segments}}) {
        SCOPED_TRACE(row.name);
        // Each row shows the page anew at its own size and scheme, so mode, search text and
        // playhead are set again every time.
        QQuickItem *view = fixture.show(QStringLiteral("transcript"), row.size, row.scheme,
                                        seed.transcript->persistentModelID());
        ASSERT_NE(view, nullptr);
        auto *viewModel = qobject_cast<TranscriptReadingViewModel *>(fixture.viewModel());
        ASSERT_NE(viewModel, nullptr);
        ASSERT_TRUE(settle(*viewModel));
        viewModel->body()->setBodyMode(row.mode);
        viewModel->body()->setSearchText(QStringLiteral("budget"));
        // 12 s puts the playhead in the paragraph right after the "Budget" marker, so the pictures
        // show a current paragraph along with the search for "budget".
        viewModel->player()->seek(12.0 / 60);
        // Lets the changes just made reach the view before the picture is taken.
        QCoreApplication::processEvents();
        const QImage image = fixture.grab(QString::fromLatin1(row.name));
        // The picture is in device pixels: at a ratio of 2 a 900x640 page gives 1800x1280, and the
        // division brings it back to the size asked for.
        EXPECT_EQ(image.size() / image.devicePixelRatio(), row.size);
    }
}

namespace {

// Runs of red and of blue pixels along the middle row of `image` (drawn over white).
std::pair<int, int> colourRuns(const QImage &image)
{
    // A run is counted where its colour begins, so neighbouring bars of one colour count
    // separately only if a pixel between them reads as background. Bars that touch would be
    // counted as one.
    int red = 0;
    int blue = 0;
    QChar last = u' ';
    const int y = image.height() / 2;
    for (int x = 0; x < image.width(); ++x) {
        // White has red and blue both above 200 and so reads as background. A half-covered red
        // pixel is about (255, 128, 128) and still counts as red; below roughly 22 % cover, blue
        // stays at 200 or more and the pixel is taken for a gap.
        const QColor c = image.pixelColor(x, y);
        // Over white: a red bar at any of its opacities keeps red at full and
        // blue below; a blue one the other way round.
        const QChar now = c.red() > 200 && c.blue() < 200 ? u'r' : c.blue() > 200 && c.red() < 200 ? u'b' : u' ';
        if (now != last && now == u'r')
            ++red;
        if (now != last && now == u'b')
            ++blue;
        last = now;
    }
    return {red, blue};
}

// Works for any item with a width, a height and a `paint` taking a painter, so both waveforms are
// drawn straight into an image, with no window or scene.
template<typename Item>
QImage render(Item &item)
{
    // The size is cut to whole pixels: the timeline's 1098.5 becomes 1098, which costs its last
    // bar half a pixel and not its place in the count.
    QImage image(int(item.width()), int(item.height()), QImage::Format_ARGB32_Premultiplied);
    // A new `QImage` has undefined content, and `colourRuns` depends on white behind the bars.
    image.fill(Qt::white);
    QPainter painter(&image);
    item.paint(&painter);
    return image;
}

} // namespace

TEST(ReadingWaveforms, TheTimelinePlaysEveryBarAtOrBeforeThePlayhead)
{
    TimelineWaveform timeline;
    timeline.setPeaks(QByteArray(1024, char(255)));
    timeline.setPlayedColor(Qt::red);
    timeline.setRestColor(Qt::blue);
    // 200 bars of 4 pt with 1.5 pt between them.
    timeline.setSize({200 * 5.5 - 1.5, 40});
    struct Row
    {
        double playhead;
        int played;
    };
    // Bar i is played when i / 200 is at or before the playhead. At 0 that is bar 0 alone; at 0.5
    // it is bars 0 to 100, so 101; below 0 it is none. At 1 the count stops at the 200 bars there
    // are.
    for (const Row &row : std::vector<Row>{{0, 1}, {0.5, 101}, {1, 200}, {-0.1, 0}}) {
        SCOPED_TRACE(row.playhead);
        timeline.setPlayheadFraction(row.playhead);
        EXPECT_EQ(timeline.playedBarCount(), row.played);
        // The picture is checked against the same number, so the count and the drawing cannot
        // drift apart. The sum of 200 shows that no bars merged or went missing.
        const auto [red, blue] = colourRuns(render(timeline));
        EXPECT_EQ(red, row.played);
        EXPECT_EQ(red + blue, 200);
    }
    // Without peaks: 200 placeholder bars, the same on every drawing.
    timeline.setPeaks({});
    EXPECT_EQ(timeline.barCount(), 200);
    // Compares two separate drawings pixel by pixel, which would differ if the placeholder heights
    // were picked afresh on each paint.
    EXPECT_EQ(render(timeline), render(timeline));
}

TEST(ReadingWaveforms, TheScrubberFitsItsBarsAndColoursThoseLeftOfThePlayhead)
{
    WaveformScrubber scrubber;
    scrubber.setPeaks(QByteArray(1024, char(255)));
    scrubber.setPlayedColor(Qt::red);
    scrubber.setRestColor(Qt::blue);
    scrubber.setGap(1);
    // 1 024 peaks in 600 pt: 300 buckets of 1 pt with 1 pt gaps, inside the item.
    scrubber.setSize({600, 28});
    EXPECT_EQ(scrubber.barCount(), 300);
    scrubber.setPosition(0.5);
    // Half of 300 is 150 and not 151: unlike the timeline, the scrubber leaves out the bar that
    // begins exactly at the playhead.
    EXPECT_EQ(scrubber.playedBarCount(), 150);
    // 4 pt bars to count them in the picture: 100 peaks in 500 pt.
    scrubber.setPeaks(QByteArray(100, char(255)));
    // Fewer peaks than would fit give one bar each: 500 / 100 is 5 pt a bar, of which 1 pt is the
    // gap. Bars 4 pt wide with a clear gap are what `colourRuns` can tell apart.
    scrubber.setSize({500, 28});
    for (double position : {0.0, 0.25, 0.5, 1.3}) {
        SCOPED_TRACE(position);
        scrubber.setPosition(position);
        const auto [red, blue] = colourRuns(render(scrubber));
        EXPECT_EQ(red, scrubber.playedBarCount());
        EXPECT_EQ(red + blue, 100);
    }
    EXPECT_EQ(scrubber.playedBarCount(), 100); // past the end plays everything
    // The loudest of each group survives the reduction.
    QByteArray peaks(10, '\0');
    // Ten peaks in five groups make pairs, and index 3 falls in the second pair (2 and 3), which
    // gives 200 where an average would give 100. The byte has to be read as unsigned: where `char`
    // is signed, 200 is a negative value and would lose to the zero beside it.
    peaks[3] = char(200);
    EXPECT_EQ(WaveformScrubber::reduce(peaks, 5), (std::vector<quint8>{0, 200, 0, 0, 0}));
}
