// The meeting page and the transcript page of one meeting, open together
// over one store file: an edit made on either page is stored once and shows
// on the other, and a write that fails leaves both pages showing what the
// file holds, the editing one saying why.
#include "Corvane/Screens/Meeting/MeetingDetailViewModel.h"
#include "Corvane/Screens/Reading/TranscriptReadingViewModel.h"
#include "Models/Meeting.h"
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

// Seeds one store file with a transcript tied to an ended meeting, opens a view model for each
// page over the same main context, and lets the tests edit through one page and read through the
// other. Rows are looked up by segment id, so a check does not depend on how a page orders them.
// What was written is read through a second container opened on the same file. Edits on the
// transcript page need a settle before either page is read.
class BothPages : public ::testing::Test
{
public:
    void SetUp() override
    {
        auto &context = container.mainContext();
        seed = addReadingTranscript(context);
        meeting = Meeting::make(QUuid::createUuid(), QStringLiteral("Studio"));
        meeting->setEndedAt(QDateTime::currentDateTimeUtc());
        context.insert(meeting);
        seed.recording->setMeeting(meeting);
        // Saved before the pages are built: each is given only a persistent id, and the second
        // container in storedFavorite sees just what has reached the file.
        context.save();
        MeetingDetailViewModel::Services services{context, *defaults};
        // Has to be set before services is moved into the page below; the meeting seeded here
        // already has an end time and a transcript.
        services.opensCompletedTranscript = false;
        meetingPage = std::make_unique<MeetingDetailViewModel>(std::move(services), meeting->persistentModelID());
        transcriptPage = std::make_unique<TranscriptReadingViewModel>(context, *defaults,
                                                                      seed.transcript->persistentModelID());
        // transcriptRow reads the body's segment list, so this mode is chosen before the wait that
        // lets the page load.
        transcriptPage->body()->setBodyMode(TranscriptBody::BodyMode::Segments);
        ASSERT_TRUE(settle(*transcriptPage));
        ASSERT_TRUE(meetingPage->hasTranscript());
    }

    QString id(int index) const { return uuidText(seed.segments[size_t(index)]->id()); }

    // A segment the page does not list gives an invalid QVariant, which reads as false and as an
    // empty string. A check for true or for a name therefore also proves that the row is there.
    QVariant meetingRow(int index, const char *role) const
    {
        const int row = meetingPage->segments()->indexOf(id(index));
        return row < 0 ? QVariant() : meetingPage->segments()->value(row, role);
    }

    QVariant transcriptRow(int index, const char *role) const
    {
        const int row = transcriptPage->body()->segments()->indexOf(id(index));
        return row < 0 ? QVariant() : transcriptPage->body()->segments()->value(row, role);
    }

    // Opens the file afresh, so the answer cannot come from objects the pages' own context holds
    // in memory. A segment missing from the file counts as not favourite.
    bool storedFavorite(int index) const
    {
        ModelContainer reopened(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                ModelConfiguration::file(path));
        const auto found = reopened.mainContext().fetch<Segment>(
            {Segment::Keys::id == seed.segments[size_t(index)]->id(), {}, {}, {}});
        return !found.empty() && found.front()->isFavorite();
    }

    // Members are destroyed in reverse order: the pages go before the defaults and the container
    // they were built on, and the directory goes last, after the container has let go of its file.
    TempDir dir;
    QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    ModelContainer container{ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                             ModelConfiguration::file(path)};
    TestUserDefaults defaults;
    ReadingSeed seed;
    std::shared_ptr<Meeting> meeting;
    std::unique_ptr<MeetingDetailViewModel> meetingPage;
    std::unique_ptr<TranscriptReadingViewModel> transcriptPage;
};

} // namespace

TEST_F(BothPages, AnEditOnEitherPageShowsOnTheOther)
{
    struct Case
    {
        const char *name;
        // Edit and check are kept apart so that the loop can settle the transcript page between
        // them.
        std::function<void(BothPages &)> edit;
        std::function<void(BothPages &)> check;
    };
    // The cases share one fixture and run in this order, each on top of the edits before it. The
    // count of one favourite holds because segment 2 is marked only in the next case, and the
    // rename looks at segment 1 because segment 0 has gone to Ben by then.
    const std::vector<Case> cases{
        {"a favourite from the meeting page", [](BothPages &t) { t.meetingPage->toggleFavorite(t.id(8)); },
         [](BothPages &t) {
             EXPECT_EQ(t.transcriptPage->favorites()->rows()->count(), 1);
             EXPECT_TRUE(t.transcriptRow(8, "isFavorite").toBool());
             EXPECT_TRUE(t.storedFavorite(8));
         }},
        {"a favourite from the transcript page", [](BothPages &t) { t.transcriptPage->toggleFavorite(t.id(2)); },
         [](BothPages &t) {
             EXPECT_TRUE(t.meetingRow(2, "isFavorite").toBool());
             EXPECT_TRUE(t.storedFavorite(2));
         }},
        {"a speaker from the meeting page",
         [](BothPages &t) { t.meetingPage->reassignSpeaker(t.id(0), uuidText(t.seed.ben->id())); },
         [](BothPages &t) {
             EXPECT_EQ(t.transcriptRow(0, "speakerName").toString(), "Ben");
             EXPECT_EQ(t.meetingRow(0, "speakerName").toString(), "Ben");
         }},
        {"a rename from the transcript page",
         [](BothPages &t) { t.transcriptPage->speakers()->rename(uuidText(t.seed.ada->id()), QStringLiteral("Adele")); },
         [](BothPages &t) { EXPECT_EQ(t.meetingRow(1, "speakerName").toString(), "Adele"); }},
        {"a person added on the meeting page, given a segment on the transcript page",
         [](BothPages &t) {
             const auto cleo = t.meetingPage->createSpeaker(QStringLiteral("Cleo"));
             // A failed assertion here leaves only this lambda; it keeps the null speaker from
             // being used on the next line.
             ASSERT_NE(cleo, nullptr);
             t.transcriptPage->reassignSpeaker(t.id(5), uuidText(cleo->id()));
         },
         [](BothPages &t) {
             EXPECT_EQ(t.transcriptRow(5, "speakerName").toString(), "Cleo");
             EXPECT_EQ(t.meetingRow(5, "speakerName").toString(), "Cleo");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.edit(*this);
        ASSERT_TRUE(settle(*transcriptPage));
        c.check(*this);
        EXPECT_TRUE(meetingPage->errorMessage().isEmpty());
        EXPECT_TRUE(transcriptPage->errorMessage().isEmpty());
    }
}

TEST_F(BothPages, AFailedWriteLeavesBothPagesShowingTheFile)
{
    {
        // The block lasts to the end of this scope, so the reads below, including those that
        // reopen the file, run after it is gone.
        StoreWriteBlock block(path);
        meetingPage->toggleFavorite(id(8));
        // Read straight after the call, with no wait, while the transcript page's message is read
        // only after settling.
        EXPECT_EQ(meetingPage->errorMessage(), qtTrId("meeting.error.saveFailed"));
        transcriptPage->toggleFavorite(id(3));
        ASSERT_TRUE(settle(*transcriptPage));
        EXPECT_EQ(transcriptPage->errorMessage(), qtTrId("transcript.reading.error.saveFailed"));
    }
    // Segment 8 was tried on the meeting page and segment 3 on the transcript page; each is
    // checked on both pages and in the file, so neither a local leftover nor a change passed to
    // the other page goes unseen.
    EXPECT_FALSE(meetingRow(8, "isFavorite").toBool());
    EXPECT_FALSE(meetingRow(3, "isFavorite").toBool());
    EXPECT_FALSE(transcriptRow(8, "isFavorite").toBool());
    EXPECT_FALSE(transcriptRow(3, "isFavorite").toBool());
    EXPECT_EQ(transcriptPage->favorites()->rows()->count(), 0);
    EXPECT_FALSE(storedFavorite(8));
    EXPECT_FALSE(storedFavorite(3));
}
