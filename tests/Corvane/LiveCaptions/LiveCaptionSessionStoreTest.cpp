// A captions session saved into a real library file, found by the library's
// full-text search, and the recovery files that keep a running session.
#include "Corvane/LiveCaptions/LiveCaptionCheckpointJournal.h"
#include "Corvane/LiveCaptions/LiveCaptionCheckpointStore.h"
#include "Corvane/LiveCaptions/LiveCaptionRecovery.h"
#include "Corvane/LiveCaptions/LiveCaptionSessionStore.h"
#include "Corvane/Pipeline/PostTranscribeHookChain.h"
#include "Integrations/Search/LexicalSearchService.h"
#include "Integrations/Search/SearchIndexer.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Models/Transcript.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"

#include "support/RunTask.h"
#include "support/StoreWriteBlock.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Stands in the hook chain to tell a save that got as far as the hooks from one that stopped
// earlier. The fixture keeps one shared pointer and gives the chain another, so the count stays
// readable after the store has run the chain.
class CountingHook final : public PostTranscribeHook
{
public:
    int runs = 0;
    QCoro::Task<void> run(PostTranscribeContext context) override
    {
        // Counted before the checks, so a run with an incomplete context still counts and fails on
        // its own line. The check has to be an EXPECT: a fatal ASSERT expands to a plain return,
        // which a coroutine may not contain.
        ++runs;
        EXPECT_TRUE(context.transcript && context.recording && context.modelContext);
        co_return;
    }
};

class LiveCaptionSessionStoreTest : public ::testing::Test
{
protected:
    // Declaration order matters from here to the hooks: path is built from dir, container is
    // opened by open(), which reads path, and the chain takes hook. Destruction runs the other
    // way, so the container is gone before the folder it lives in.
    TempDir dir;
    QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    std::unique_ptr<ModelContainer> container = open();
    std::shared_ptr<CountingHook> hook = std::make_shared<CountingHook>();
    PostTranscribeHookChain hooks{{hook}, {}};

    // Builds a new container over the same file with the same schema and migration plan. Tests
    // call it a second time, while the first container is still alive, to check what reached the
    // file instead of what the saving context holds in memory.
    std::unique_ptr<ModelContainer> open() const
    {
        return std::make_unique<ModelContainer>(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                                ModelConfiguration::file(path));
    }
    static LiveCaptionSessionStore::SessionInfo info()
    {
        return {QStringLiteral("You"), QStringLiteral("#e8b96a"), QStringLiteral("Live Captions — test"), QString()};
    }
};

} // namespace

TEST_F(LiveCaptionSessionStoreTest, ASessionBecomesOneLibraryTranscript)
{
    LiveCaptionSessionStore store(container->mainContext(), &hooks);
    // Four captions of which two are blank, one by spaces and one by a newline. Two segments must
    // be stored, and the duration must be 3.25: taking the end of the very last caption would give
    // 4.
    const TranscriptionSegmentList segments = {{0, 1.5, QStringLiteral(" Hello budget ")},
                                               {1.5, 2, QStringLiteral("  ")},
                                               {2, 3.25, QStringLiteral("world")},
                                               {3.25, 4, QStringLiteral("\n")}};
    const auto id = runTask(store.saveSession(segments, std::nullopt, info()));
    ASSERT_TRUE(id);
    // The hooks run once for the session, not once for each of its two stored segments.
    EXPECT_EQ(hook->runs, 1);

    auto reopened = open();
    auto &context = reopened->mainContext();
    const auto transcripts = context.fetch<Transcript>();
    ASSERT_EQ(transcripts.size(), 1u);
    const auto transcript = transcripts.front();
    EXPECT_EQ(transcript->id(), *id);
    EXPECT_EQ(transcript->status(), TranscriptStatus::complete);
    // Qt's comparison treats a null and an empty QString as equal, so this holds for either; it
    // fails only if some text was put in for the missing language.
    EXPECT_EQ(transcript->language(), QString()) << "no language is the empty text";
    EXPECT_EQ(transcript->engineProvider(), QStringLiteral("local-whisper"));
    const auto recordings = context.fetch<Recording>();
    ASSERT_EQ(recordings.size(), 1u);
    EXPECT_EQ(recordings.front()->durationSeconds(), 3.25) << "the end of the last non-blank caption";
    EXPECT_EQ(recordings.front()->source(), RecordingSource::microphone);
    EXPECT_EQ(recordings.front()->audioFileURL(), std::nullopt);
    EXPECT_EQ(recordings.front()->title(), QStringLiteral("Live Captions — test"));
    const auto speakers = context.fetch<Speaker>();
    ASSERT_EQ(speakers.size(), 1u);
    EXPECT_EQ(speakers.front()->role(), QStringLiteral("user"));
    auto stored = context.fetch<Segment>();
    ASSERT_EQ(stored.size(), 2u);
    // The fetch asks for no order, so the segments are sorted by start time before they are read
    // by index: 0 first, then 2.
    std::sort(stored.begin(), stored.end(), [](auto &a, auto &b) { return a->startSeconds() < b->startSeconds(); });
    EXPECT_EQ(stored[0]->text(), QStringLiteral(" Hello budget ")) << "kept untrimmed";
    for (const auto &segment : stored) {
        EXPECT_EQ(segment->isLive(), std::optional<bool>(true));
        // Ids are compared, not pointers: both segments must point at the one speaker row and the
        // one transcript that this session made.
        EXPECT_EQ(segment->speaker()->id(), speakers.front()->id());
        EXPECT_EQ(segment->transcript()->id(), *id);
    }
}

TEST_F(LiveCaptionSessionStoreTest, ASavedSessionIsFoundByTheLibrarysSearch)
{
    // The indexer the app attaches to its library keeps the search tables.
    SearchIndexer indexer(*container);
    // Saved while the indexer is attached to the container. No indexing step is called between
    // this save and the search, so the tables have to be up to date once saveSession has finished.
    LiveCaptionSessionStore store(container->mainContext(), &hooks);
    const auto id = runTask(store.saveSession(
        {{0, 2, QStringLiteral("We moved the budget review")}, {2, 4, QStringLiteral("to Thursday.")}},
        QStringLiteral("en"), info()));
    ASSERT_TRUE(id);

    const LexicalSearchService search;
    // The query differs in case from the caption, so the match must ignore case. A hit is one
    // segment with its own text: the second caption, "to Thursday.", belongs to the same
    // transcript but must not appear.
    const auto hits = search.search(QStringLiteral("BUDGET review"), container->mainContext(),
                                    LexicalSearchService::kScreenLimit);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits.front().transcriptID, *id);
    EXPECT_EQ(hits.front().text, QStringLiteral("We moved the budget review"));
    // A word that no caption contains must find nothing, which shows that the single hit above
    // came from matching and not from listing whatever is stored.
    EXPECT_TRUE(search.search(QStringLiteral("Friday"), container->mainContext(), 10).empty());
}

TEST_F(LiveCaptionSessionStoreTest, BlankSessionsSaveNothingAndAFailedSaveLeavesNoHalfSession)
{
    LiveCaptionSessionStore store(container->mainContext(), &hooks);
    // Two ways to be blank: no captions at all, and one caption holding only a space and a tab.
    // Both give an empty optional without throwing and leave no transcript behind.
    for (const TranscriptionSegmentList &blank :
         {TranscriptionSegmentList{}, TranscriptionSegmentList{{0, 1, QStringLiteral(" \t")}}}) {
        EXPECT_EQ(runTask(store.saveSession(blank, QStringLiteral("en"), info())), std::nullopt);
    }
    EXPECT_TRUE(container->mainContext().fetch<Transcript>().empty());

    {
        // Writes to the library file fail while this object lives; the closing brace lifts the
        // block, and the next save relies on that.
        StoreWriteBlock block(path);
        // A failed write comes out as an exception, so a caller can tell it from a blank session,
        // which returns nullopt.
        EXPECT_ANY_THROW(runTask(store.saveSession({{0, 1, QStringLiteral("lost?")}}, std::nullopt, info())));
    }
    // Two blank sessions and one failed save have gone by and the count is still 0: the hooks see
    // only sessions that were really stored.
    EXPECT_EQ(hook->runs, 0);
    // A later unrelated save does not carry the failed session along.
    runTask(store.saveSession({{0, 1, QStringLiteral("second try")}}, std::nullopt, info()));
    auto reopened = open();
    const auto segments = reopened->mainContext().fetch<Segment>();
    // Both saves used the same main context. Had the failed one left its objects pending there,
    // the second save would have written them too, and the file would hold two segments and two
    // transcripts.
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments.front()->text(), QStringLiteral("second try"));
    EXPECT_EQ(reopened->mainContext().fetch<Transcript>().size(), 1u);
}

TEST(LiveCaptionCheckpointStore, RecoversSessionsAndKeepsUnreadableFilesUntouched)
{
    TempDir dir;
    LiveCaptionCheckpointStore store(dir.filePath(QStringLiteral("Recovery")));
    EXPECT_TRUE(store.recover().sessions.empty()) << "no folder yet";
    // A fixed UTC time in whole seconds, so comparing checkpoints after a round trip through a
    // file depends neither on the clock nor on fractions of a second.
    const QDateTime early = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    // Written first but started 60 seconds after the other one, so the order that recover()
    // returns can come only from the start times and not from the order of writing.
    const LiveCaptionCheckpoint first{
        QUuid::createUuid(), early.addSecs(60), {{0, 1, QStringLiteral("one")}, {1, 2, QStringLiteral("two")}}};
    LiveCaptionCheckpoint second{QUuid::createUuid(), early, {{0, 1, QStringLiteral("a")}}};
    store.write(first);
    store.write(second);
    second.segments.push_back({1, 2, QStringLiteral("b")});
    store.write(second); // replaces the earlier checkpoint

    const QString corrupt = store.folder() + QStringLiteral("/broken.json");
    QFile file(corrupt);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Cut off in the middle of a key, so it is not valid JSON. It lies in the same folder as the
    // two good files, and the scan must still return both of those.
    file.write("{\"sessionID\": \"not-a-uuid\", \"segm");
    file.close();

    const auto scan = store.recover();
    ASSERT_EQ(scan.sessions.size(), 2u);
    EXPECT_EQ(scan.sessions[0], second) << "oldest first";
    EXPECT_EQ(scan.sessions[1], first);
    ASSERT_EQ(scan.unreadable.size(), 1u);
    EXPECT_EQ(scan.unreadable.front().path, corrupt);
    EXPECT_FALSE(scan.unreadable.front().reason.isEmpty());
    QFile again(corrupt);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray("{\"sessionID\": \"not-a-uuid\", \"segm")) << "nothing is lost";

    // Removal goes by session id. One readable session is left; the broken file is listed apart
    // from the sessions and never counts among them.
    store.remove(first.sessionID);
    EXPECT_EQ(store.recover().sessions.size(), 1u);

    // A folder that cannot be made fails the write with a clear error.
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A regular file stands where the parent folder should be, so creating the folder fails for
    // any user, which permission bits would not ensure for root. Constructing the store does not
    // throw; only the write does.
    LiveCaptionCheckpointStore blocked(dir.filePath(QStringLiteral("file/Recovery")));
    EXPECT_THROW(blocked.write(first), LiveCaptionCheckpointError);
}

// A session's recovery file grows by what is newly confirmed: what was
// written stays byte for byte (the file is never rewritten line by line), a
// line cut short by a crash while it was added is left out at the next
// launch, and captions that started over write the file anew.
TEST(LiveCaptionCheckpointJournal, EachConfirmedLineIsAppendedAndATornLastLineIsLeftOut)
{
    TempDir dir;
    auto store = std::make_shared<LiveCaptionCheckpointStore>(dir.filePath(QStringLiteral("Recovery")));
    const QUuid id = QUuid::createUuid();
    const QDateTime startedAt = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    LiveCaptionCheckpointJournal journal(store, id, startedAt);
    // Reads the file afresh on each call. A file that cannot be opened counts as empty, and before
    // starts out empty too, so the first round passes the prefix check whatever the journal
    // writes.
    const auto bytes = [&] {
        QFile file(store->pathFor(id));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };

    TranscriptionSegmentList confirmed;
    QByteArray before;
    for (int i = 0; i < 50; ++i) {
        confirmed.append({double(i), double(i + 1), QStringLiteral("line %1").arg(i)});
        // The journal is handed the whole list each time, not just the new line, and has to work
        // out by itself which part is not yet in the file.
        journal.record(confirmed);
        const QByteArray now = bytes();
        ASSERT_TRUE(now.startsWith(before)) << "line " << i << " rewrote what was written";
        // The file must be longer after every call, so a line may not wait in a buffer: a crash
        // right after record() would lose it.
        ASSERT_GT(now.size(), before.size());
        before = now;
    }
    auto scan = store->recover();
    ASSERT_EQ(scan.sessions.size(), 1u);
    EXPECT_EQ(scan.sessions.front().sessionID, id);
    EXPECT_EQ(scan.sessions.front().startedAt, startedAt);
    // Equality with all 50 captions also rules out lines that were written twice, which the prefix
    // and size checks would let through.
    EXPECT_EQ(scan.sessions.front().transcriptionSegments(), confirmed);

    // The program ended half way through adding a line.
    {
        // The braces close the file before recover() reads it, so the torn bytes are on disk by
        // then. Append mode keeps the 50 good lines in front of them.
        QFile file(store->pathFor(id));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
        file.write("{\"startSeconds\": 50, \"endSec");
    }
    scan = store->recover();
    ASSERT_EQ(scan.sessions.size(), 1u);
    EXPECT_TRUE(scan.unreadable.empty());
    EXPECT_EQ(scan.sessions.front().segments.size(), 50u) << "the lines before the torn one count";

    // Started over with fewer captions: the file holds those only.
    const TranscriptionSegmentList restarted{{0, 1, QStringLiteral("again")}};
    // One caption after 50 cannot be expressed by appending, so the file has to be replaced, and
    // the torn line goes with the old content.
    journal.record(restarted);
    scan = store->recover();
    ASSERT_EQ(scan.sessions.size(), 1u);
    EXPECT_EQ(scan.sessions.front().transcriptionSegments(), restarted);

    // A file of the older one-document form is still recovered, and removed
    // with its session.
    const LiveCaptionCheckpoint older{QUuid::createUuid(), startedAt.addSecs(-60), {{0, 2, QStringLiteral("older")}}};
    {
        QFile file(store->folder() + u'/' + older.sessionID.toString(QUuid::WithoutBraces) + QStringLiteral(".json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(encodeValue(older).dump()));
    }
    scan = store->recover();
    ASSERT_EQ(scan.sessions.size(), 2u);
    EXPECT_EQ(scan.sessions.front(), older);
    // The caller passes only the session id; the store has to find the file in either form.
    store->remove(older.sessionID);
    EXPECT_EQ(store->recover().sessions.size(), 1u);
}

// What a killed session left behind goes into the library at the next
// launch; a checkpoint that cannot be read, or whose save fails, stays for
// the launch after.
TEST_F(LiveCaptionSessionStoreTest, TheNextLaunchRecoversTheCaptionsOfSessionsThatNeverEnded)
{
    auto sessions = std::make_shared<LiveCaptionSessionStore>(container->mainContext(), &hooks);
    auto checkpoints = std::make_shared<LiveCaptionCheckpointStore>(dir.filePath(QStringLiteral("Recovery")));
    // Returns the number of sessions saved into the library. Each call goes through the same
    // stores, as a new launch would find them, so what one call leaves in the folder is what the
    // next one sees.
    const auto recover = [&] {
        return runTask(recoverUnfinishedCaptionSessions(sessions, checkpoints, QStringLiteral("You"),
                                                        QStringLiteral("#e8b96a")));
    };
    EXPECT_EQ(recover(), 0) << "no folder: nothing to do";

    const QDateTime startedAt = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    const LiveCaptionCheckpoint killed{
        QUuid::createUuid(), startedAt, {{0, 1.5, QStringLiteral("the budget")}, {1.5, 3, QStringLiteral("is late")}}};
    checkpoints->write(killed);
    const QString corrupt = checkpoints->folder() + QStringLiteral("/broken.json");
    QFile file(corrupt);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"sessionID\": ");
    file.close();

    // A full disk: nothing is saved and the checkpoint stays.
    {
        // Only the library file is blocked. saveSession throws in this state, but recovery turns
        // that into a count of 0, so one failed save does not stop the launch.
        StoreWriteBlock block(path);
        EXPECT_EQ(recover(), 0);
    }
    EXPECT_TRUE(container->mainContext().fetch<Transcript>().empty());
    EXPECT_TRUE(QFile::exists(checkpoints->pathFor(killed.sessionID)));

    // Counts the killed session only; the broken file is still in the folder and adds nothing.
    EXPECT_EQ(recover(), 1);
    EXPECT_FALSE(QFile::exists(checkpoints->pathFor(killed.sessionID))) << "saved, so its checkpoint goes";
    EXPECT_TRUE(QFile::exists(corrupt)) << "an unreadable checkpoint is kept as it is";
    EXPECT_EQ(recover(), 0) << "recovered once only";

    auto reopened = open();
    auto &context = reopened->mainContext();
    const auto transcripts = context.fetch<Transcript>();
    ASSERT_EQ(transcripts.size(), 1u);
    EXPECT_EQ(transcripts.front()->createdAt(), startedAt) << "dated when the session started";
    const auto recordings = context.fetch<Recording>();
    ASSERT_EQ(recordings.size(), 1u);
    // A checkpoint carries no title, so recovery makes one from the time the session started, not
    // from the time of the launch that recovered it.
    EXPECT_EQ(recordings.front()->title(), LiveCaptionSessionStore::defaultTitle(startedAt));
    EXPECT_EQ(recordings.front()->durationSeconds(), 3);
    auto stored = context.fetch<Segment>();
    ASSERT_EQ(stored.size(), 2u);
    std::sort(stored.begin(), stored.end(), [](auto &a, auto &b) { return a->startSeconds() < b->startSeconds(); });
    EXPECT_EQ(stored[0]->text(), QStringLiteral("the budget"));
    EXPECT_EQ(stored[1]->text(), QStringLiteral("is late"));
    EXPECT_EQ(context.fetch<Speaker>().front()->name(), QStringLiteral("You"));
}
