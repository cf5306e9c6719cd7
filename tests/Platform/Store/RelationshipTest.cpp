/*
 * Checks how linked records behave when they are relinked, deleted, rolled back or reopened, both
 * in a live context and in the SQLite file behind it. The delete rules run as a table of cases:
 * each builds the same small graph, removes one record, saves, compares row counts taken from the
 * file, then reopens the store to look at what stayed. The remaining tests build their own stores,
 * in memory where the file does not matter. Row counts are read through the path rather than the
 * context, so they show what was written and not what is pending. Several tests close one
 * container before opening the next, so that links are loaded from disk instead of found in
 * memory.
 */
#include "Platform/Store/StoreTestSupport.h"

#include "Models/ChatMessage.h"
#include "Models/Marker.h"
#include "Models/Meeting.h"
#include "Models/Note.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/SegmentEmbedding.h"
#include "Models/Speaker.h"
#include "Models/Take.h"
#include "Models/Transcript.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/StoreError.h"
#include "support/StoreWriteBlock.h"

#include <gtest/gtest.h>

#include <map>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// The names double as the keys of the maps that rowCounts() and counts() build. Those maps are
// compared whole, so a table added here must be added to counts() as well, or each delete case
// fails on the extra key.
const QStringList kTables = {QStringLiteral("Meeting"),    QStringLiteral("Recording"),
                             QStringLiteral("Transcript"), QStringLiteral("Segment"),
                             QStringLiteral("Speaker"),    QStringLiteral("ChatMessage"),
                             QStringLiteral("Take"),       QStringLiteral("Marker"),
                             QStringLiteral("Note"),       QStringLiteral("SegmentEmbedding")};

// A meeting with two recordings; each recording has a transcript of three
// segments (two spoken by one shared speaker), a chat message, a take, a
// marker and a note; each segment has an embedding.
struct Graph
{
    // These are strong references, so a test can still look at a record after it has been deleted
    // from the context.
    std::shared_ptr<Meeting> meeting;
    std::vector<std::shared_ptr<Recording>> recordings;
    std::shared_ptr<Speaker> speaker;
};

// Stores one meeting, two recordings, two transcripts, six segments, one speaker, six embeddings,
// and two each of chat messages, takes, markers and notes. The expected numbers in the delete
// cases and the rollback test are worked out from these totals, so a change here changes them too.
// The graph is already saved on return.
Graph buildGraph(ModelContext &context)
{
    Graph graph;
    graph.meeting = Meeting::make(QUuid::createUuid(), QStringLiteral("Weekly"));
    graph.speaker = Speaker::make(QUuid::createUuid(), QStringLiteral("Ada"));
    for (int r = 0; r < 2; ++r) {
        auto recording = Recording::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc().addSecs(r));
        recording->setMeeting(graph.meeting);
        auto transcript = Transcript::make();
        for (int s = 0; s < 3; ++s) {
            // Starts are 0, 1 and 2 seconds. The rollback test relies on this: a start below 2
            // tells it that the segment had the speaker.
            auto segment = Segment::make(QUuid::createUuid(), s, s + 1, QStringLiteral("words"));
            segment->setTranscript(transcript);
            // Two of three segments in each of two recordings gives the speaker four segments in
            // all; the third segment covers the case of having no speaker.
            if (s < 2)
                segment->setSpeaker(graph.speaker);
            // An embedding carries the identifiers of its segment and transcript instead of a
            // link, so inserting the recording would not bring it along. It has to be inserted by
            // itself.
            context.insert(SegmentEmbedding::make(QUuid::createUuid(), segment->id(), transcript->id(),
                                                  SegmentEmbedding::encodeVector({1.0f, 2.0f}), QStringLiteral("v1")));
        }
        // The returned pointer is dropped on purpose: naming the owner as the last argument links
        // the new record to it, and that link is what gets it saved. The take, marker and note
        // below work the same way.
        ChatMessage::make(QUuid::createUuid(), ChatRole::user, QStringLiteral("?"), QDateTime::currentDateTimeUtc(),
                          std::nullopt, transcript);
        recording->setTranscript(transcript);
        Take::make(QUuid::createUuid(), 1, 0.0, 1.0, recording);
        Marker::make(QUuid::createUuid(), 0.5, QStringLiteral("m"), recording);
        Note::make(QUuid::createUuid(), 0.5, QStringLiteral("n"), std::nullopt, recording);
        // The transcript, its segments, the speaker and the meeting are never inserted by name;
        // they reach the context through their links to this recording.
        context.insert(recording);
        graph.recordings.push_back(recording);
    }
    context.save();
    return graph;
}

// Asks the file and not a context, so a change that has not been saved does not show in the
// result.
std::map<QString, qint64> rowCounts(const QString &path)
{
    std::map<QString, qint64> counts;
    for (const auto &table : kTables)
        counts[table] = countRows(path, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table));
    return counts;
}

struct DeleteCase
{
    // Becomes the last part of the test's name, so it must be unique and hold only letters and
    // digits.
    const char *name;
    // Runs on the live context before the save, and may also check there that both ends of a link
    // already agree.
    std::function<void(ModelContext &, Graph &)> remove;
    // What the file must hold after the save, for the whole set of tables, so a row removed by
    // mistake in an unrelated table fails the case too.
    std::map<QString, qint64> expectedRows;
    // Checks on the records that stay, after reopening the store.
    std::function<void(ModelContext &)> check;
};

class DeleteRules : public ::testing::TestWithParam<DeleteCase>
{
};

// The inner scope matters: the graph and its container are gone before the file is opened again,
// so the final check sees links loaded from disk and not the objects the deletion touched.
TEST_P(DeleteRules, RemoveExactlyWhatTheRelationshipsSay)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    {
        auto container = openStore(path);
        auto graph = buildGraph(container->mainContext());
        GetParam().remove(container->mainContext(), graph);
        container->mainContext().save();
    }
    EXPECT_EQ(rowCounts(path), GetParam().expectedRows);
    auto container = openStore(path);
    GetParam().check(container->mainContext());
}

// The arguments are positional and easy to swap. The untouched graph would be counts(1, 2, 2, 6,
// 1, 2, 2, 2, 2, 6), so a case reads as its difference from that.
std::map<QString, qint64> counts(qint64 meeting, qint64 recording, qint64 transcript, qint64 segment, qint64 speaker,
                                 qint64 chat, qint64 take, qint64 marker, qint64 note, qint64 embedding)
{
    return {{QStringLiteral("Meeting"), meeting},
            {QStringLiteral("Recording"), recording},
            {QStringLiteral("Transcript"), transcript},
            {QStringLiteral("Segment"), segment},
            {QStringLiteral("Speaker"), speaker},
            {QStringLiteral("ChatMessage"), chat},
            {QStringLiteral("Take"), take},
            {QStringLiteral("Marker"), marker},
            {QStringLiteral("Note"), note},
            {QStringLiteral("SegmentEmbedding"), embedding}};
}

INSTANTIATE_TEST_SUITE_P(
    Store, DeleteRules,
    ::testing::Values(DeleteCase{"MeetingNullifiesItsRecordings",
                                 [](ModelContext &context, Graph &graph) {
                                     // Only the meeting row goes: 1 becomes 0 and the other nine
                                     // counts stay as built.
                                     context.deleteModel(graph.meeting);
                                     // Both ends agree at once, before the save.
                                     for (const auto &recording : graph.recordings)
                                         EXPECT_FALSE(recording->meeting());
                                 },
                                 counts(0, 2, 2, 6, 1, 2, 2, 2, 2, 6),
                                 [](ModelContext &context) {
                                     for (const auto &recording : context.fetch<Recording>()) {
                                         EXPECT_FALSE(recording->meeting());
                                         EXPECT_TRUE(recording->transcript());
                                     }
                                 }},
                      DeleteCase{"RecordingCascadesToItsTranscriptTakesMarkersAndNotes",
                                 [](ModelContext &context, Graph &graph) {
                                     // Takes one recording's half of the graph with it: one
                                     // transcript, three segments, one each of chat message, take,
                                     // marker and note, and three embeddings. The meeting and the
                                     // speaker are shared with the other recording and stay, with
                                     // shorter lists: the speaker drops from four segments to two.
                                     context.deleteModel(graph.recordings[0]);
                                     EXPECT_EQ(graph.meeting->recordings().size(), 1u);
                                     EXPECT_EQ(graph.speaker->segments().size(), 2u);
                                 },
                                 // The transcript's embeddings go with it.
                                 counts(1, 1, 1, 3, 1, 1, 1, 1, 1, 3),
                                 [](ModelContext &context) {
                                     const auto meeting = context.fetch<Meeting>().front();
                                     ASSERT_EQ(meeting->recordings().size(), 1u);
                                     EXPECT_EQ(context.fetch<Speaker>().front()->segments().size(), 2u);
                                     // The row count says that three embeddings are left, but not
                                     // which three. Comparing them with the surviving transcript's
                                     // identifier shows that the right ones went.
                                     const auto transcriptId = meeting->recordings().front()->transcript()->id();
                                     for (const auto &embedding : context.fetch<SegmentEmbedding>())
                                         EXPECT_EQ(embedding->transcriptID(), transcriptId);
                                 }},
                      DeleteCase{"TranscriptCascadesToSegmentsChatAndEmbeddingsAndLeavesTheRecording",
                                 [](ModelContext &context, Graph &graph) {
                                     // The deletion goes down from the transcript and not up: its
                                     // chat message, three segments and three embeddings go, while
                                     // the recording keeps its take, marker and note.
                                     context.deleteModel(graph.recordings[1]->transcript());
                                     EXPECT_FALSE(graph.recordings[1]->transcript());
                                 },
                                 counts(1, 2, 1, 3, 1, 1, 2, 2, 2, 3),
                                 [](ModelContext &context) {
                                     // The fetch asks for no sort order, so the check counts
                                     // recordings that still have a transcript instead of
                                     // expecting a particular one to have lost it.
                                     int withTranscript = 0;
                                     for (const auto &recording : context.fetch<Recording>()) {
                                         withTranscript += recording->transcript() ? 1 : 0;
                                         EXPECT_EQ(recording->takes().size(), 1u);
                                     }
                                     EXPECT_EQ(withTranscript, 1);
                                 }},
                      DeleteCase{"SpeakerNullifiesItsSegments",
                                 [](ModelContext &context, Graph &graph) {
                                     // The list is copied before the deletion, because afterwards
                                     // the speaker can no longer be relied on to name the segments
                                     // it had.
                                     const auto segments = graph.speaker->segments();
                                     context.deleteModel(graph.speaker);
                                     for (const auto &segment : segments)
                                         EXPECT_FALSE(segment->speaker());
                                 },
                                 counts(1, 2, 2, 6, 0, 2, 2, 2, 2, 6),
                                 [](ModelContext &context) {
                                     for (const auto &segment : context.fetch<Segment>())
                                         EXPECT_FALSE(segment->speaker());
                                 }},
                      DeleteCase{"SegmentLeavesBothOwnersLists",
                                 [](ModelContext &context, Graph &graph) {
                                     const auto transcript = graph.recordings[0]->transcript();
                                     // The numbers need this to be one of the segments with a
                                     // speaker: the transcript goes from three segments to two and
                                     // the speaker from four to three. A segment without a speaker
                                     // would leave the speaker's list at four.
                                     const auto victim = transcript->segments().front();
                                     context.deleteModel(victim);
                                     EXPECT_EQ(transcript->segments().size(), 2u);
                                     EXPECT_EQ(graph.speaker->segments().size(), 3u);
                                 },
                                 // A segment's embedding is linked by identifier only: it stays.
                                 counts(1, 2, 2, 5, 1, 2, 2, 2, 2, 6),
                                 [](ModelContext &context) {
                                     EXPECT_EQ(context.fetch<Speaker>().front()->segments().size(), 3u);
                                 }},
                      DeleteCase{"TakeLeavesItsRecording",
                                 [](ModelContext &context, Graph &graph) {
                                     context.deleteModel(graph.recordings[0]->takes().front());
                                     EXPECT_TRUE(graph.recordings[0]->takes().empty());
                                 },
                                 counts(1, 2, 2, 6, 1, 2, 1, 2, 2, 6), [](ModelContext &) {}}),
    [](const ::testing::TestParamInfo<DeleteCase> &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Both ends of a relationship stay consistent

TEST(RelationshipEnds, SettingTheToOneEndMovesTheRecordBetweenOwnersLists)
{
    auto container = ModelContainerFactory::makeInMemoryContainer();
    auto &context = container->mainContext();
    auto first = Transcript::make();
    auto second = Transcript::make();
    context.insert(first);
    context.insert(second);
    // The segment is never inserted itself. Linking it to a transcript that is in the context is
    // enough for the save and the fetch at the end to include it.
    auto segment = Segment::make();
    segment->setTranscript(first);
    EXPECT_EQ(first->segments().size(), 1u);

    // There is no step through null: assigning the new owner must also take the segment out of the
    // first owner's list, or it would be listed twice.
    segment->setTranscript(second);
    EXPECT_TRUE(first->segments().empty());
    ASSERT_EQ(second->segments().size(), 1u);
    EXPECT_EQ(second->segments().front(), segment);

    // Clearing the link does not delete the segment, so the fetch below still finds it, without a
    // transcript.
    segment->setTranscript(nullptr);
    EXPECT_TRUE(second->segments().empty());
    context.save();
    EXPECT_FALSE(context.fetch<Segment>().front()->transcript());
}

TEST(RelationshipEnds, ChangingTheOwnersListUpdatesTheToOneEnd)
{
    auto container = ModelContainerFactory::makeInMemoryContainer();
    auto &context = container->mainContext();
    auto transcript = Transcript::make();
    auto a = Segment::make();
    auto b = Segment::make();
    transcript->setSegments({a, b});
    context.insert(transcript);
    EXPECT_EQ(a->transcript(), transcript);
    EXPECT_EQ(b->transcript(), transcript);

    // Setting the list replaces it as a whole. The segment left out must have its own end cleared,
    // while the one in both lists keeps its link.
    transcript->setSegments({b});
    EXPECT_FALSE(a->transcript());
    EXPECT_EQ(b->transcript(), transcript);
    context.save();

    // Taken out of the list is not deleted: the segment row stays, unlinked.
    EXPECT_EQ(context.fetch<Segment>().size(), 2u);
}

TEST(RelationshipEnds, AOneToOneLinkMovesAsAWhole)
{
    auto container = ModelContainerFactory::makeInMemoryContainer();
    auto &context = container->mainContext();
    auto recording = Recording::make();
    auto old = Transcript::make();
    recording->setTranscript(old);
    context.insert(recording);
    EXPECT_EQ(old->recording(), recording);

    auto replacement = Transcript::make();
    // Three records change at once: the recording, its new transcript, and the old transcript,
    // which must stop pointing at a recording that has let it go.
    recording->setTranscript(replacement);
    EXPECT_EQ(replacement->recording(), recording);
    EXPECT_FALSE(old->recording());

    // Setting the inverse end links the recording too.
    auto other = Recording::make();
    context.insert(other);
    // The old transcript was left free by the replacement above, so after this each of the two
    // recordings has a transcript of its own and the loop below can follow the link without a null
    // check.
    old->setRecording(other);
    EXPECT_EQ(other->transcript(), old);
    context.save();

    for (const auto &stored : context.fetch<Recording>())
        EXPECT_EQ(stored->transcript()->recording(), stored);
}

TEST(RelationshipEnds, ARecordThatJoinsTheContextThroughOneMemberBringsEveryMember)
{
    // The speaker is already stored; only the second of the new transcript's
    // segments is linked to it, so the transcript joins the context half-way
    // through taking its list. Every segment must still be saved.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    {
        auto container = openStore(path);
        auto &context = container->mainContext();
        auto speaker = Speaker::make();
        context.insert(speaker);
        context.save();
        std::vector<std::shared_ptr<Segment>> segments;
        // With s % 2, segments 1 and 3 get the stored speaker and segments 0 and 2 get none, so
        // the list mixes records that have a tie to the context with records that have none.
        for (int s = 0; s < 4; ++s)
            segments.push_back(Segment::make(QUuid::createUuid(), s, s + 1, QStringLiteral("s%1").arg(s), false, false,
                                             false, nullptr, s % 2 ? speaker : nullptr));
        auto transcript = Transcript::make();
        transcript->setSegments(segments);
        // Checked before the save, since segments 0 and 2 can reach the context only through the
        // transcript. One that was missed here would be missing from the file later.
        for (const auto &segment : segments)
            EXPECT_EQ(segment->modelContext(), &context);
        context.save();
    }
    // Counts rows whose link is set, not just rows: a segment saved without its transcript would
    // otherwise pass.
    EXPECT_EQ(countRows(path, QStringLiteral("SELECT count(*) FROM Segment WHERE transcript IS NOT NULL")), 4);
    auto container = openStore(path);
    EXPECT_EQ(container->mainContext().fetch<Transcript>().front()->segments().size(), 4u);
}

// The inverse end holds its partner weakly: once the caller lets go of the
// partner, reading the link loads it again from the context, whatever order
// the records were linked, inserted and saved in.
TEST(RelationshipEnds, AReleasedPartnerIsFoundAgainThroughTheWeakEnd)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    auto container = openStore(path);
    auto &context = container->mainContext();
    // Another store handle writes rows first, so this context's provisional
    // row ids collide with stored ones and are moved at save.
    {
        auto other = openStore(path);
        for (int i = 0; i < 3; ++i) {
            auto recording = Recording::make();
            recording->setTranscript(Transcript::make());
            other->mainContext().insert(recording);
        }
        other->mainContext().save();
    }
    // The flags vary two things: whether the link is made before or after the records join the
    // context, and whether a save happens while the test still holds the recording.
    const struct
    {
        const char *name;
        bool linkBeforeInsert;
        bool saveBeforeRelease;
    } cases[] = {{"link_then_insert_save", true, true},
                 {"insert_then_link_save", false, true},
                 {"link_then_insert_unsaved", true, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto transcript = Transcript::make();
        QUuid recordingID;
        {
            auto recording = Recording::make();
            // Only the identifier is kept outside the scope. Keeping the recording itself would
            // hold it alive and the weak end would never have to find it again.
            recordingID = recording->id();
            if (c.linkBeforeInsert) {
                transcript->setRecording(recording);
                // Only the transcript is inserted here; the recording has to come in through the
                // link.
                context.insert(transcript);
            } else {
                context.insert(transcript);
                context.insert(recording);
                transcript->setRecording(recording);
            }
            // Without this save the recording has no row yet, so the lookup below can succeed only
            // if the context itself still has the pending record.
            if (c.saveBeforeRelease)
                context.save();
        }
        ASSERT_TRUE(transcript->recording());
        EXPECT_EQ(transcript->recording()->id(), recordingID);
        // The link is read again after this save because, in the unsaved case, this is where the
        // records get their final row ids, and the link has to follow them.
        context.save();
        ASSERT_TRUE(transcript->recording());
        EXPECT_EQ(transcript->recording()->id(), recordingID);
    }
}

TEST(RelationshipEnds, LinksSurviveReopeningFromEitherEnd)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    {
        auto container = openStore(path);
        buildGraph(container->mainContext());
    }
    auto container = openStore(path);
    auto &context = container->mainContext();
    // From the leaf up: a segment finds its transcript, recording and meeting.
    for (const auto &segment : context.fetch<Segment>()) {
        // Each step is asserted before the next one goes through it, so a missing link fails the
        // test instead of dereferencing null.
        ASSERT_TRUE(segment->transcript());
        ASSERT_TRUE(segment->transcript()->recording());
        ASSERT_TRUE(segment->transcript()->recording()->meeting());
        EXPECT_EQ(segment->transcript()->recording()->meeting()->title(), QStringLiteral("Weekly"));
        // And the owner's list contains the very same object.
        const auto siblings = segment->transcript()->segments();
        // std::find compares shared pointers by address, so a second object with equal values
        // would not count. Within a context, a row must be one object whichever way it is reached.
        EXPECT_NE(std::find(siblings.begin(), siblings.end(), segment), siblings.end());
    }
}

TEST(DeleteBeforeSave, ARecordDeletedBeforeItWasSavedWritesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    auto container = openStore(path);
    auto &context = container->mainContext();
    int notices = 0;
    QObject::connect(container.get(), &ModelContainer::didSave, [&](const QStringList &) { ++notices; });
    auto recording = Recording::make();
    auto transcript = Transcript::make();
    transcript->setSegments({Segment::make(), Segment::make()});
    recording->setTranscript(transcript);
    Note::make(QUuid::createUuid(), 1.0, QStringLiteral("n"), std::nullopt, recording);
    context.insert(recording);
    // The deletion has to reach the transcript, its two segments and the note as well. They joined
    // the context with the recording, and any of them left pending would be written by the save.
    context.deleteModel(recording);
    context.save();
    // A save that has nothing to write does not announce itself, so listeners are not told to
    // refresh for nothing.
    EXPECT_EQ(notices, 0);
    EXPECT_FALSE(context.hasChanges());
    for (const auto &table : kTables)
        EXPECT_EQ(countRows(path, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)), 0) << table.toStdString();
    EXPECT_TRUE(context.fetch<Segment>().empty());
}

// ---------------------------------------------------------------------------
// Discarding work after a failed save

TEST(Rollback, AfterAFailedSaveTheContextShowsWhatIsStoredAndTheNextSaveWritesNothingOfIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    auto container = openStore(path);
    auto &context = container->mainContext();
    Graph graph = buildGraph(context);
    // Taken from the file after the graph was saved, as the state that both the rollback and the
    // later save must leave unchanged.
    const auto before = rowCounts(path);
    const auto kept = graph.recordings.at(1);
    ASSERT_EQ(kept->notes().size(), 1u);

    // A rename, a delete that nullifies and cascades, and an insertion.
    graph.speaker->setName(QStringLiteral("Grace"));
    context.deleteModel(graph.speaker);
    context.deleteModel(graph.recordings.at(0));
    auto added = Note::make(QUuid::createUuid(), 2.0, QStringLiteral("new"), std::nullopt, kept);
    ASSERT_EQ(kept->notes().size(), 2u);
    {
        // The block lasts for this scope only. It has to be gone before the save at the end of the
        // test, which must succeed.
        StoreWriteBlock block(path);
        EXPECT_THROW(context.save(), StoreError);
    }
    context.rollback();

    EXPECT_FALSE(context.hasChanges());
    // The checks use the pointers taken before the failure: rollback restores the objects callers
    // already hold, rather than leaving them stale beside new ones.
    EXPECT_FALSE(graph.speaker->isDeleted());
    EXPECT_EQ(graph.speaker->name(), QStringLiteral("Ada"));
    EXPECT_FALSE(graph.recordings.at(0)->isDeleted());
    ASSERT_NE(graph.recordings.at(0)->transcript(), nullptr);
    EXPECT_EQ(graph.recordings.at(0)->transcript()->segments().size(), 3u);
    for (const auto &segment : kept->transcript()->segments()) {
        // Picks segments 0 and 1, which buildGraph() gave the speaker. The third never had one, so
        // asserting on it would fail.
        if (segment->startSeconds() < 2) {
            ASSERT_NE(segment->speaker(), nullptr);
            EXPECT_EQ(segment->speaker()->id(), graph.speaker->id());
        }
    }
    EXPECT_EQ(kept->notes().size(), 1u);
    // The discarded note is still held by the test, but it must no longer belong to the context,
    // or the next save could write it.
    EXPECT_EQ(added->modelContext(), nullptr);
    EXPECT_EQ(context.fetch<Recording>().size(), 2u);
    EXPECT_EQ(context.fetch<Note>().size(), 2u);

    // What was discarded stays discarded: a later save writes only new work.
    graph.meeting->setTitle(QStringLiteral("Renamed"));
    context.save();
    // The new title changes a row without adding or removing one, so the counts must equal those
    // from before the failed save. A deletion or note that survived the rollback would show here.
    EXPECT_EQ(rowCounts(path), before);
    EXPECT_EQ(readText(path, QStringLiteral("SELECT name FROM Speaker")), QStringLiteral("Ada"));
}

TEST(Rollback, ARecordRemovedElsewhereLeavesTheContextDeleted)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    auto container = openStore(path);
    auto &context = container->mainContext();
    auto speaker = Speaker::make(QUuid::createUuid(), QStringLiteral("Ada"));
    context.insert(speaker);
    context.save();
    // Leaves an unsaved change on a record whose row is about to disappear, so the rollback has no
    // stored value to go back to.
    speaker->setName(QStringLiteral("Grace"));
    {
        auto other = openStore(path);
        auto &elsewhere = other->mainContext();
        for (const auto &found : elsewhere.fetch<Speaker>())
            elsewhere.deleteModel(found);
        elsewhere.save();
    }
    context.rollback();
    EXPECT_TRUE(speaker->isDeleted());
    EXPECT_EQ(speaker->modelContext(), nullptr);
    EXPECT_TRUE(context.fetch<Speaker>().empty());
    // With the record out of the context, the pending name has no row to go to, and the save must
    // not fail over it.
    EXPECT_NO_THROW(context.save());
}

// ---------------------------------------------------------------------------
// Embeddings of deleted transcripts

TEST(EmbeddingSweep, RemovesOnlyEmbeddingsWhoseTranscriptIsGone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    QUuid kept;
    {
        auto container = openStore(path);
        auto graph = buildGraph(container->mainContext());
        kept = graph.recordings[0]->transcript()->id();
    }
    // A transcript removed by an earlier version that left its embeddings behind.
    sqlite3 *db = nullptr;
    // Plain SQL goes around the models, so the transcript disappears without its embeddings, which
    // is what the sweep needs to find.
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    // Identifiers are stored in upper case without braces, while QUuid::toString() gives lower
    // case. SQLite compares text by case here, so without toUpper() the condition would match both
    // transcripts; the check for one changed row guards against that.
    const QByteArray sql = QStringLiteral("DELETE FROM Transcript WHERE id != '%1'")
                               .arg(kept.toString(QUuid::WithoutBraces).toUpper())
                               .toUtf8();
    ASSERT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_changes(db), 1);
    sqlite3_close(db);
    ASSERT_EQ(countRows(path, QStringLiteral("SELECT count(*) FROM SegmentEmbedding")), 6);

    auto container = openStore(path);
    QStringList notice;
    QObject::connect(container.get(), &ModelContainer::didSave, [&](const QStringList &names) { notice = names; });
    // Six embeddings are stored and three belong to the transcript that was kept, so three go. The
    // second sweep at the end returns 0, which shows that it can be repeated without harm.
    EXPECT_EQ(ModelContainerFactory::sweepOrphanedEmbeddings(*container), 3);
    // The sweep reports like any other save, and names just the one kind of record it changed.
    EXPECT_EQ(notice, QStringList{QStringLiteral("SegmentEmbedding")});
    for (const auto &embedding : container->mainContext().fetch<SegmentEmbedding>())
        EXPECT_EQ(embedding->transcriptID(), kept);
    EXPECT_EQ(ModelContainerFactory::sweepOrphanedEmbeddings(*container), 0);
}

// A translation left behind by a version that deleted its source without it.
TEST(TranslationSweep, RemovesOnlyCopiesWhoseSourceIsGone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    QUuid kept;
    QUuid keptCopy;
    {
        auto container = openStore(path, ModelContainerFactory::schema());
        auto &context = container->mainContext();
        // The name is stored as the source's language and serves as a label, so that the SQL below
        // can pick one source. The copies have "fr" and are not matched by it.
        for (const char *name : {"gone", "kept"}) {
            auto source = Transcript::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc(),
                                           QString::fromLatin1(name));
            auto copy = Transcript::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), QStringLiteral("fr"));
            // The copy refers to its source by identifier and not through a relationship, so
            // removing the source's row leaves the copy in place.
            copy->setParentTranscriptID(source->id());
            copy->setSegments({Segment::make(QUuid::createUuid(), 0, 1, QStringLiteral("Bonjour"))});
            context.insert(source);
            context.insert(copy);
            if (QLatin1String(name) == QLatin1String("kept")) {
                kept = source->id();
                keptCopy = copy->id();
            }
        }
        context.save();
    }
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "DELETE FROM Transcript WHERE language = 'gone'", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_changes(db), 1);
    sqlite3_close(db);

    auto container = openStore(path, ModelContainerFactory::schema());
    // Four transcripts were stored. The SQL removed one source and the sweep removes its copy,
    // which leaves two: the kept source and its own copy. Of the two segments, one is left.
    EXPECT_EQ(ModelContainerFactory::sweepOrphanedTranslations(*container), 1);
    EXPECT_EQ(countRows(path, QStringLiteral("SELECT count(*) FROM Transcript")), 2);
    EXPECT_EQ(countRows(path, QStringLiteral("SELECT count(*) FROM Segment")), 1) << "the copy's text went with it";
    // Looks the copy up from its source, so the test shows that the remaining pair still belongs
    // together and not merely that two rows are left.
    const auto copies = Transcript::translatedCopies(container->mainContext(), kept);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies.front()->id(), keptCopy);
    EXPECT_EQ(ModelContainerFactory::sweepOrphanedTranslations(*container), 0);
}

} // namespace
