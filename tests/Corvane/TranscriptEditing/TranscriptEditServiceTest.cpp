// The edits of a stored transcript over a real SQLite file: each stored
// once and only when it changes something, refusals that change nothing,
// and a failed write (a full disk) put back in memory and on disk with the
// store's reason, never completed by a later save.
#include "Corvane/TranscriptEditing/TranscriptEditService.h"
#include "Models/Meeting.h"
#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Models/Transcript.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/TextFormat.h"

#include "support/Screens/ReadingSeed.h"
#include "support/StoreWriteBlock.h"
#include "support/TempDir.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

using Outcome = TranscriptEdit::Outcome;

// What the file holds, read through a container of its own.
struct Stored
{
    // This and the two flag vectors use the index of seed.segments, so speakerNames[4] belongs to
    // seed.segments[4].
    std::vector<QString> speakerNames; // by segment, empty for none
    std::vector<bool> favorites;
    std::vector<bool> ignored;
    // A speaker without a colour keeps the separating space, which is why a newly added Dora is
    // looked up as "Dora ".
    QStringList speakers; // "name color", sorted
    bool meetingFavorite = false;
};

class TranscriptEdits : public ::testing::Test
{
public:
    // Everything is saved here, so a test begins with no pending changes and any later save comes
    // from the edit it makes.
    void SetUp() override
    {
        auto &context = container.mainContext();
        seed = addReadingTranscript(context);
        meeting = Meeting::make(QUuid::createUuid(), QStringLiteral("Studio"));
        context.insert(meeting);
        seed.recording->setMeeting(meeting);
        context.save();
    }

    // Reading through a second container on the same path shows only what reached the file. The
    // main context would also show values that were changed in memory and never written.
    Stored stored() const
    {
        ModelContainer reopened(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                ModelConfiguration::file(path));
        auto &context = reopened.mainContext();
        Stored out;
        // Fetches one segment at a time by id, in seed order, because a single fetch of all
        // segments would not by itself tie the results to the seed's indexes.
        for (const auto &original : seed.segments) {
            const auto found = context.fetch<Segment>({Segment::Keys::id == original->id(), {}, {}, {}});
            EXPECT_EQ(found.size(), 1u);
            const auto speaker = found.front()->speaker();
            out.speakerNames.push_back(speaker ? speaker->name() : QString());
            out.favorites.push_back(found.front()->isFavorite());
            out.ignored.push_back(found.front()->isIgnored());
        }
        for (const auto &speaker : context.fetch<Speaker>())
            out.speakers << speaker->name() + u' ' + speaker->color();
        out.speakers.sort();
        out.meetingFavorite = context.fetch<Meeting>().front()->isFavorite();
        return out;
    }

    // Returns the shared records of the seed, not copies, so an edit made through them is visible
    // in seed.segments as well.
    TranscriptEditService::Segments pick(std::initializer_list<int> indexes) const
    {
        TranscriptEditService::Segments out;
        for (int index : indexes)
            out.push_back(seed.segments[size_t(index)]);
        return out;
    }

    // The declaration order of these members matters: path is built from dir, container opens
    // path, and edits works on the container's main context. Destruction runs the other way, so
    // the container goes before the directory does.
    TempDir dir;
    QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    ModelContainer container{ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                             ModelConfiguration::file(path)};
    TranscriptEditService edits{container.mainContext()};
    ReadingSeed seed;
    std::shared_ptr<Meeting> meeting;
};

struct EditCase
{
    const char *name;
    // Takes the fixture as an argument and runs only when the loop reaches its row, so it sees the
    // state left by the rows before it.
    std::function<TranscriptEdit(TranscriptEdits &)> edit;
    Outcome outcome;
    // What the file holds after it (the seed: segments 0,1,4,6,7,9,11 Ada,
    // the others Ben; segment 6 ignored; no favourites).
    std::function<void(const Stored &)> check;
};

} // namespace

TEST_F(TranscriptEdits, EachEditIsStoredOnceAndOnlyWhenItChangesSomething)
{
    // Listens to the container, not the service, so it counts a save whichever call made it.
    QSignalSpy saves(&container, &ModelContainer::didSave);
    // The rows share one store and build on each other, so their order is part of the test. "The
    // same speaker again" is unchanged only because the row before it already gave segments 0 and
    // 1 to Ben, and "the same name" relies on the rename to Adele.
    const std::vector<EditCase> cases{
        {"a paragraph to another speaker",
         [](TranscriptEdits &t) { return t.edits.assignSpeaker(t.pick({0, 1}), t.seed.ben); }, Outcome::saved,
         [](const Stored &s) {
             EXPECT_EQ(s.speakerNames[0], "Ben");
             EXPECT_EQ(s.speakerNames[1], "Ben");
             // Segment 4 is also Ada's but was not picked, so it shows that the edit moves the
             // given segments and not all of the speaker's.
             EXPECT_EQ(s.speakerNames[4], "Ada");
         }},
        {"the same speaker again",
         [](TranscriptEdits &t) { return t.edits.assignSpeaker(t.pick({0, 1}), t.seed.ben); }, Outcome::unchanged,
         [](const Stored &s) { EXPECT_EQ(s.speakerNames[0], "Ben"); }},
        {"no speaker", [](TranscriptEdits &t) { return t.edits.assignSpeaker(t.pick({0}), nullptr); },
         Outcome::saved, [](const Stored &s) { EXPECT_EQ(s.speakerNames[0], ""); }},
        {"no segments", [](TranscriptEdits &t) { return t.edits.assignSpeaker({}, t.seed.ada); }, Outcome::refused,
         [](const Stored &s) { EXPECT_EQ(s.speakerNames[0], ""); }},
        {"a new person, trimmed, for two segments",
         [](TranscriptEdits &t) { return t.edits.assignNewSpeaker(t.pick({2, 3}), QStringLiteral("  Cleo \n")); },
         Outcome::saved,
         [](const Stored &s) {
             EXPECT_EQ(s.speakerNames[2], "Cleo");
             EXPECT_EQ(s.speakerNames[3], "Cleo");
             // Ada, Ben and one Cleo: the two segments share a single new person. One person per
             // segment would make four.
             EXPECT_EQ(s.speakers.size(), 3);
         }},
        {"a blank new person", [](TranscriptEdits &t) { return t.edits.assignNewSpeaker(t.pick({5}), QStringLiteral(" \t ")); },
         Outcome::refused, [](const Stored &s) { EXPECT_EQ(s.speakers.size(), 3); }},
        {"a person who speaks nothing yet", [](TranscriptEdits &t) { return t.edits.addSpeaker(QStringLiteral("Dora")); },
         Outcome::saved, [](const Stored &s) { EXPECT_TRUE(s.speakers.contains("Dora ")); }},
        {"a rename, trimmed", [](TranscriptEdits &t) { return t.edits.renameSpeaker(t.seed.ada, QStringLiteral(" Adele ")); },
         Outcome::saved, [](const Stored &s) { EXPECT_EQ(s.speakerNames[4], "Adele"); }},
        {"the same name", [](TranscriptEdits &t) { return t.edits.renameSpeaker(t.seed.ada, QStringLiteral("Adele")); },
         Outcome::unchanged, [](const Stored &s) { EXPECT_EQ(s.speakerNames[4], "Adele"); }},
        {"a blank name", [](TranscriptEdits &t) { return t.edits.renameSpeaker(t.seed.ada, QStringLiteral("  ")); },
         Outcome::refused, [](const Stored &s) { EXPECT_EQ(s.speakerNames[4], "Adele"); }},
        {"a colour", [](TranscriptEdits &t) { return t.edits.recolorSpeaker(t.seed.ben, QStringLiteral(" #112233 ")); },
         Outcome::saved, [](const Stored &s) { EXPECT_TRUE(s.speakers.contains("Ben #112233")); }},
        {"favourites over a paragraph, one already a favourite",
         [](TranscriptEdits &t) {
             // Marks segment 8 first, so the second call gets a mixed pair, 8 already set and 9
             // not, and must still report saved. With two calls this row can count two saves,
             // hence the lower bound of one in the check below instead of an exact count.
             t.edits.setFavorite(t.pick({8}), true);
             return t.edits.setFavorite(t.pick({8, 9}), true);
         },
         Outcome::saved,
         [](const Stored &s) {
             EXPECT_TRUE(s.favorites[8]);
             EXPECT_TRUE(s.favorites[9]);
             EXPECT_FALSE(s.favorites[10]);
         }},
        {"ignored off where it is off", [](TranscriptEdits &t) { return t.edits.setIgnored(t.pick({5}), false); },
         Outcome::unchanged, [](const Stored &s) { EXPECT_TRUE(s.ignored[6]); }},
        {"ignored off", [](TranscriptEdits &t) { return t.edits.setIgnored(t.pick({6}), false); }, Outcome::saved,
         [](const Stored &s) { EXPECT_FALSE(s.ignored[6]); }},
        {"the meeting's favourite", [](TranscriptEdits &t) { return t.edits.setMeetingFavorite(t.meeting, true); },
         Outcome::saved, [](const Stored &s) { EXPECT_TRUE(s.meetingFavorite); }},
        {"no meeting", [](TranscriptEdits &t) { return t.edits.setMeetingFavorite(nullptr, true); },
         Outcome::refused, [](const Stored &s) { EXPECT_TRUE(s.meetingFavorite); }},
    };
    for (const EditCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the signals of the earlier rows, so the count belongs to this edit alone.
        saves.clear();
        const TranscriptEdit edit = c.edit(*this);
        EXPECT_EQ(edit.outcome, c.outcome);
        EXPECT_TRUE(edit.failure.isEmpty());
        // Every saved edit is one save the other pages hear of; nothing else saves.
        if (c.outcome == Outcome::saved)
            EXPECT_GE(saves.count(), 1);
        else
            EXPECT_EQ(saves.count(), 0);
        // Holds for refused and unchanged edits too: a change left pending in the context would be
        // written by the next row's save.
        EXPECT_FALSE(container.mainContext().hasChanges());
        c.check(stored());
    }
}

TEST_F(TranscriptEdits, ANewPersonIsHandedBackOnlyOnceStored)
{
    const TranscriptEdit made = edits.assignNewSpeaker(pick({0}), QStringLiteral("Cleo"));
    ASSERT_TRUE(made.isSaved());
    ASSERT_NE(made.speaker, nullptr);
    // Compares pointers: the returned speaker, the one on the segment and the one found by id are
    // the same object, not equal copies.
    EXPECT_EQ(seed.segments[0]->speaker(), made.speaker);
    EXPECT_EQ(edits.speaker(uuidText(made.speaker->id())), made.speaker);
    // Text that is no UUID and a well-formed UUID that nobody has both give null.
    EXPECT_EQ(edits.speaker(QStringLiteral("not-an-id")), nullptr);
    EXPECT_EQ(edits.speaker(uuidText(QUuid::createUuid())), nullptr);
}

TEST_F(TranscriptEdits, SegmentsAreFoundByIdInTheTranscriptsOrder)
{
    // Asks for segment 3 before segment 1, with two ids between them that match nothing. The
    // result has to skip those two and follow the transcript's order instead of the order of the
    // request.
    const auto found = TranscriptEditService::segments(
        *seed.transcript, {uuidText(seed.segments[3]->id()), QStringLiteral("junk"), uuidText(QUuid::createUuid()),
                           uuidText(seed.segments[1]->id())});
    ASSERT_EQ(found.size(), 2u);
    // Kept in one local list because at() returns iterators, and comparing two of them is only
    // valid within the same container.
    const auto ordered = seed.transcript->segments();
    const auto at = [&](const std::shared_ptr<Segment> &s) { return std::find(ordered.begin(), ordered.end(), s); };
    EXPECT_LT(at(found[0]), at(found[1]));
    EXPECT_TRUE(TranscriptEditService::segments(*seed.transcript, {}).empty());
}

TEST_F(TranscriptEdits, AFailedWriteIsPutBackAndSaysWhy)
{
    const Stored before = stored();
    // Each of these edits would change the seed, so none can end as unchanged without trying to
    // write; segment 6, for example, starts out ignored. They also rely on each failure being
    // undone, since each one is chosen against the seed's values.
    const std::vector<std::pair<const char *, std::function<TranscriptEdit()>>> failing{
        {"speaker", [&] { return edits.assignSpeaker(pick({0, 1}), seed.ben); }},
        {"new person", [&] { return edits.assignNewSpeaker(pick({0, 1}), QStringLiteral("Cleo")); }},
        {"added person", [&] { return edits.addSpeaker(QStringLiteral("Dora")); }},
        {"rename", [&] { return edits.renameSpeaker(seed.ada, QStringLiteral("Adele")); }},
        {"colour", [&] { return edits.recolorSpeaker(seed.ada, QStringLiteral("#000000")); }},
        {"favourite", [&] { return edits.setFavorite(pick({2, 3}), true); }},
        {"ignored", [&] { return edits.setIgnored(pick({6}), false); }},
        {"meeting favourite", [&] { return edits.setMeetingFavorite(meeting, true); }},
    };
    {
        // Writes to the file fail while this object lives, so the inner braces set how long the
        // fault lasts. The lambdas above were only stored, and first run inside this scope.
        StoreWriteBlock block(path);
        for (const auto &[name, edit] : failing) {
            SCOPED_TRACE(name);
            const TranscriptEdit result = edit();
            EXPECT_EQ(result.outcome, Outcome::failed);
            EXPECT_TRUE(result.failure.contains(u"disk full")) << result.failure.toStdString();
            // The two edits that create a person must not hand out a record that was never stored.
            EXPECT_EQ(result.speaker, nullptr);
            EXPECT_FALSE(container.mainContext().hasChanges());
        }
        // In memory, every record shows its stored value again.
        EXPECT_EQ(seed.segments[0]->speaker()->id(), seed.ada->id());
        EXPECT_EQ(seed.ada->name(), "Ada");
        EXPECT_EQ(seed.ada->color(), "#6EA8FF");
        EXPECT_FALSE(seed.segments[2]->isFavorite());
        EXPECT_TRUE(seed.segments[6]->isIgnored());
        EXPECT_FALSE(meeting->isFavorite());
        // Only Ada and Ben remain; the Cleo and Dora of the failed edits are gone from the context
        // as well.
        EXPECT_EQ(container.mainContext().fetch<Speaker>().size(), 2u);
    }
    // The next edit after the disk recovers stores only itself.
    ASSERT_TRUE(edits.setFavorite(pick({10}), true).isSaved());
    // Had a failed edit stayed pending, the successful save just above would have carried it to
    // disk, and it would show in this comparison with the state before the failures.
    const Stored after = stored();
    EXPECT_EQ(after.speakerNames, before.speakerNames);
    EXPECT_EQ(after.speakers, before.speakers);
    EXPECT_EQ(after.ignored, before.ignored);
    EXPECT_FALSE(after.meetingFavorite);
    // Favourites are checked by segment because the list as a whole now differs from before: 10
    // was just set, while 2 belongs to the failed edit and must still be off.
    EXPECT_FALSE(after.favorites[2]);
    EXPECT_TRUE(after.favorites[10]);
}
