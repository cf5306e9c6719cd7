// Speaker and favourite edits on the transcript page: renames and colours
// that are trimmed and saved only when they change, a paragraph moved to
// another speaker (or a new one) in one save, the favourites list and its
// jumps, and every failed save rolled back in memory and on disk with the
// reason shown.
#include "Corvane/Screens/Reading/TranscriptReadingViewModel.h"
#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/TextFormat.h"

#include "support/Screens/ReadingSeed.h"
#include "support/StoreWriteBlock.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"
#include "support/ViewModelTesting.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Each test starts from a two-speaker transcript saved to a SQLite file, with the page's view
// model working on the container's main context. The seeded objects belong to that same context,
// so an edit made through the view model can be read straight off `seed`, then from the list rows,
// and last from a second container opened on the file. Edits are usually followed by settle()
// before rebuilt rows are read. The list-model testers stay attached for the whole test and check
// how the models report their changes.
class SpeakerEdits : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so the tests can count on a page that
    // has settled. The seed is saved first because the view model is given the transcript by its
    // persistent id, and because reopen() sees only what reached the file.
    void SetUp() override
    {
        container = std::make_unique<ModelContainer>(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                                     ModelConfiguration::file(path));
        seed = addReadingTranscript(container->mainContext());
        container->mainContext().save();
        viewModel = std::make_unique<TranscriptReadingViewModel>(container->mainContext(), *defaults,
                                                                 seed.transcript->persistentModelID());
        ASSERT_TRUE(settle(*viewModel));
        // The testers join after the first load, so they watch the changes that the edits cause.
        // They are kept in a member because a tester stops checking once it is destroyed.
        lists.push_back(checkListModel(*viewModel->speakers()->rows()));
        lists.push_back(checkListModel(*viewModel->favorites()->rows()));
        lists.push_back(checkListModel(*viewModel->body()->blocks()));
    }

    // The same library read afresh from the file.
    std::unique_ptr<ModelContainer> reopen() const
    {
        // A container of its own shares no objects with `container`, so an edit that was made in
        // memory but not saved can't pass for a stored one.
        return std::make_unique<ModelContainer>(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                                ModelConfiguration::file(path));
    }

    // An id without a row gives an empty string, so a comparison with the expected text fails
    // instead of row -1 being read.
    QString speakerRow(const QString &id, const char *role) const
    {
        const int row = viewModel->speakers()->rows()->indexOf(id);
        return row < 0 ? QString() : viewModel->speakers()->rows()->value(row, role).toString();
    }

    // Turns positions in the seed into the text ids the view model takes, in the order given. Each
    // index has to lie within seed.segments.
    QStringList segmentIds(std::initializer_list<int> indexes) const
    {
        QStringList ids;
        for (int index : indexes)
            ids << uuidText(seed.segments[size_t(index)]->id());
        return ids;
    }

    // The order of these members matters. They are destroyed from last to first, so the testers go
    // before the models they watch, the view model before the context and defaults it was given,
    // and the container before the folder its file is in. `path` is also initialised from `dir`.
    TempDir dir;
    QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    std::unique_ptr<ModelContainer> container;
    TestUserDefaults defaults;
    ReadingSeed seed;
    std::unique_ptr<TranscriptReadingViewModel> viewModel;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> lists;
};

} // namespace

TEST_F(SpeakerEdits, RenamesAndRecoloursOnlyRealChanges)
{
    const QString ada = uuidText(seed.ada->id());
    EXPECT_EQ(speakerRow(ada, "segmentCount"), "7");
    // `rename` picks the call, `saved` is the result it should return, and `stored` is the value
    // expected afterwards whether or not anything was saved.
    struct Case
    {
        const char *name;
        bool rename;
        QString input;
        bool saved;
        QString stored;
    };
    // The cases build on each other, so their order counts: "Ada" becomes "Ada Lovelace" in the
    // first, which is what makes the second a repeat. The last values left, "ada lovelace" and
    // "#112233", are the ones looked for in the file below.
    const std::vector<Case> cases{
        {"a new name, trimmed", true, QStringLiteral("  Ada Lovelace \n"), true, QStringLiteral("Ada Lovelace")},
        {"the same name", true, QStringLiteral("Ada Lovelace"), false, QStringLiteral("Ada Lovelace")},
        {"only blanks", true, QStringLiteral(" \t "), false, QStringLiteral("Ada Lovelace")},
        {"another case counts as a change", true, QStringLiteral("ada lovelace"), true, QStringLiteral("ada lovelace")},
        {"a colour, trimmed", false, QStringLiteral(" #112233 "), true, QStringLiteral("#112233")},
        {"the same colour", false, QStringLiteral("#112233"), false, QStringLiteral("#112233")},
        {"an empty colour", false, QString(), false, QStringLiteral("#112233")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const bool saved = c.rename ? viewModel->speakers()->rename(ada, c.input) : viewModel->speakers()->recolor(ada, c.input);
        EXPECT_EQ(saved, c.saved);
        ASSERT_TRUE(settle(*viewModel));
        // The object and its row are checked separately, since a refused edit must leave both at
        // the value of the case before.
        EXPECT_EQ(c.rename ? seed.ada->name() : seed.ada->color(), c.stored);
        EXPECT_EQ(speakerRow(ada, c.rename ? "name" : "storedColor"), c.stored);
    }
    const auto reopened = reopen();
    for (const auto &speaker : reopened->mainContext().fetch<Speaker>()) {
        if (speaker->id() == seed.ada->id()) {
            EXPECT_EQ(speaker->name(), "ada lovelace");
            EXPECT_EQ(speaker->color(), "#112233");
        }
    }
    EXPECT_FALSE(viewModel->speakers()->rename(QStringLiteral("not-an-id"), QStringLiteral("X")));
}

TEST_F(SpeakerEdits, MovesAParagraphToAnotherSpeakerInOneSave)
{
    // Segments 0 and 1 are Ada's opening paragraph.
    ASSERT_TRUE(viewModel->reassignSegments(segmentIds({0, 1}), uuidText(seed.ben->id())));
    ASSERT_TRUE(settle(*viewModel));
    EXPECT_EQ(seed.segments[0]->speaker()->id(), seed.ben->id());
    EXPECT_EQ(seed.segments[1]->speaker()->id(), seed.ben->id());
    // Ben's five segments plus the two moved ones make seven.
    EXPECT_EQ(speakerRow(uuidText(seed.ben->id()), "segmentCount"), "7");
    EXPECT_EQ(viewModel->body()->blocks()->value(0, "speakerTag").toString(), "Ben");

    // Unassigning with an empty speaker.
    ASSERT_TRUE(viewModel->reassignSegments(segmentIds({0}), QString()));
    // There is no settle() here: the segment in memory has already changed when the call returns.
    EXPECT_EQ(seed.segments[0]->speaker(), nullptr);
    // Only an empty id means "no speaker". A well-formed id that belongs to nobody is refused.
    EXPECT_FALSE(
        viewModel->reassignSegments(segmentIds({0}), QStringLiteral("{00000000-0000-0000-0000-000000000001}")));
}

TEST_F(SpeakerEdits, AFailedSaveLeavesTheWholeParagraphAndTheSpeakersAsTheyWere)
{
    const QString ada = uuidText(seed.ada->id());
    {
        // Writes to the file are refused until this object goes out of scope at the closing brace,
        // so all four edits have to stay inside the block.
        StoreWriteBlock block(path);
        EXPECT_FALSE(viewModel->reassignSegments(segmentIds({0, 1}), uuidText(seed.ben->id())));
        EXPECT_EQ(viewModel->errorMessage(), qtTrId("transcript.reading.error.saveFailed"));
        EXPECT_FALSE(viewModel->reassignToNewSpeaker(segmentIds({0, 1}), QStringLiteral("Cleo")));
        EXPECT_FALSE(viewModel->speakers()->rename(ada, QStringLiteral("Adele")));
        EXPECT_FALSE(viewModel->speakers()->recolor(ada, QStringLiteral("#000000")));
        ASSERT_TRUE(settle(*viewModel));
        EXPECT_FALSE(viewModel->errorMessage().isEmpty());
        EXPECT_EQ(seed.segments[0]->speaker()->id(), seed.ada->id());
        EXPECT_EQ(seed.segments[1]->speaker()->id(), seed.ada->id());
        EXPECT_EQ(seed.ada->name(), "Ada");
        EXPECT_EQ(seed.ada->color(), "#6EA8FF");
        EXPECT_EQ(speakerRow(ada, "name"), "Ada");
        // Still two rows: the speaker made for "Cleo" was taken back together with the failed
        // move.
        EXPECT_EQ(viewModel->speakers()->rows()->count(), 2);
    }
    // The next save after the store recovers writes nothing of the failed
    // edits either: no stray speaker, no half-moved paragraph.
    viewModel->toggleFavorite(uuidText(seed.segments[3]->id()));
    // This save goes through the same context as the failed edits, so anything they had left
    // pending would be written along with it.
    EXPECT_TRUE(seed.segments[3]->isFavorite());
    const auto reopened = reopen();
    EXPECT_EQ(reopened->mainContext().fetch<Speaker>().size(), 2u);
    for (const auto &segment : reopened->mainContext().fetch<Segment>()) {
        if (segment->id() == seed.segments[0]->id() || segment->id() == seed.segments[1]->id()) {
            EXPECT_EQ(segment->speaker()->id(), seed.ada->id());
        }
        // The favourite being in the file shows that the later save did get there, so the
        // unchanged speakers above aren't merely the result of nothing being written.
        if (segment->id() == seed.segments[3]->id()) {
            EXPECT_TRUE(segment->isFavorite());
        }
    }
}

TEST_F(SpeakerEdits, MovesAParagraphToANewSpeaker)
{
    // A blank name, or no segment to give it to, creates no speaker.
    EXPECT_FALSE(viewModel->reassignToNewSpeaker(segmentIds({0, 1}), QStringLiteral(" \n\t ")));
    // The name is fine here, but the only id names no segment, so the call has to give up before
    // it adds Dora.
    EXPECT_FALSE(viewModel->reassignToNewSpeaker({QStringLiteral("not-an-id")}, QStringLiteral("Dora")));
    EXPECT_EQ(viewModel->speakers()->rows()->count(), 2);
    ASSERT_TRUE(viewModel->reassignToNewSpeaker(segmentIds({0, 1}), QStringLiteral(" Cleo ")));
    ASSERT_TRUE(settle(*viewModel));
    const auto cleo = seed.segments[0]->speaker();
    ASSERT_NE(cleo, nullptr);
    EXPECT_EQ(cleo->name(), "Cleo");
    // Both segments point to the same object: one speaker is made for the whole call, not one per
    // segment.
    EXPECT_EQ(seed.segments[1]->speaker(), cleo);
    EXPECT_EQ(speakerRow(uuidText(cleo->id()), "segmentCount"), "2");
    EXPECT_EQ(seed.segments[2]->speaker()->id(), seed.ben->id());
    EXPECT_EQ(reopen()->mainContext().fetch<Speaker>().size(), 3u);
}

TEST_F(SpeakerEdits, ListsFavouritesByTimeAndJumpsToThem)
{
    // Marked in reverse order of time, so the list can't pass by keeping the order of marking:
    // segment 2 (0:10) has to come before segment 8 (0:40).
    viewModel->toggleFavorite(uuidText(seed.segments[8]->id()));
    viewModel->toggleFavorite(uuidText(seed.segments[2]->id()));
    ASSERT_TRUE(settle(*viewModel));
    ASSERT_EQ(viewModel->favorites()->rows()->count(), 2);
    EXPECT_EQ(viewModel->favorites()->rows()->value(0, "timecode").toString(), "0:10");
    EXPECT_EQ(viewModel->favorites()->rows()->value(1, "timecode").toString(), "0:40");
    viewModel->favorites()->jumpTo(uuidText(seed.segments[8]->id()));
    // The position is a fraction of the recording's length, here 40 s out of 60 s.
    EXPECT_DOUBLE_EQ(viewModel->player()->playbackPosition(), 40.0 / 60.0);
    viewModel->toggleFavorite(uuidText(seed.segments[2]->id()));
    EXPECT_EQ(viewModel->favorites()->rows()->count(), 1);
}

TEST_F(SpeakerEdits, AFavouritesJumpSeeksTheAudioWhateverTheDisplayOffset)
{
    // The offset shifts the timecodes shown (0:40 reads 1:45), never the
    // audio: the jump lands on the segment itself, which is then current.
    ASSERT_TRUE(viewModel->setStartTimestampOffset(65.0));
    viewModel->toggleFavorite(uuidText(seed.segments[8]->id()));
    ASSERT_TRUE(settle(*viewModel));
    ASSERT_EQ(viewModel->favorites()->rows()->count(), 1);
    EXPECT_EQ(viewModel->favorites()->rows()->value(0, "timecode").toString(), "1:45");
    viewModel->favorites()->jumpTo(uuidText(seed.segments[8]->id()));
    // Had the offset been added to the seek, the target would be 40 + 65 = 105 s, past the end of
    // the 60 s recording.
    EXPECT_DOUBLE_EQ(viewModel->player()->playbackPosition(), 40.0 / 60.0);

    // The current mark is read from the segment rows, so the body is switched to them and left to
    // settle before the row is looked up.
    viewModel->body()->setBodyMode(TranscriptBody::BodyMode::Segments);
    ASSERT_TRUE(settle(*viewModel));
    const int row = viewModel->body()->segments()->indexOf(uuidText(seed.segments[8]->id()));
    ASSERT_GE(row, 0);
    EXPECT_TRUE(viewModel->body()->segments()->value(row, "isCurrent").toBool());
}
