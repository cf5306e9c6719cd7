#include "Platform/Store/StoreTestSupport.h"

#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/StoreError.h"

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
#include "Models/VaultChatMessage.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

const QDateTime kRoundTripCreated = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, Qt::UTC);
const QUuid kRecordingId = QUuid::fromString(QStringLiteral("11111111-2222-3333-4444-555555555555"));

// meeting -> recording -> transcript -> 3 segments (2 by one speaker), a chat
// message, two takes, a marker and a note.
void writeGraph(ModelContext &context)
{
    auto meeting = Meeting::make(QUuid::createUuid(), QStringLiteral("Standup"), std::nullopt, kRoundTripCreated, std::nullopt,
                                 QStringLiteral("zoom"));
    auto recording = Recording::make(kRecordingId, kRoundTripCreated, 61.5, QByteArray("bookmark"), RecordingSource::mixed,
                                     QStringLiteral("Standup"), std::nullopt, QByteArray(""), std::nullopt,
                                     QStringLiteral("a.meta.json"), true);
    recording->setMeeting(meeting);
    context.insert(recording);

    auto speaker = Speaker::make(QUuid::createUuid(), QStringLiteral("Ada"), QStringLiteral("#4A90E2"),
                                 QStringLiteral("mic.fill"), QByteArray("\x00\x01\xff", 3), std::nullopt,
                                 QStringLiteral("user"));
    std::vector<std::shared_ptr<Segment>> segments;
    for (int i = 0; i < 3; ++i) {
        segments.push_back(Segment::make(QUuid::createUuid(), i, i + 0.5, QStringLiteral("words %1").arg(i), false,
                                         i == 1, false, nullptr, i < 2 ? speaker : nullptr,
                                         i == 0 ? std::optional(AudioSource::systemAudio) : std::nullopt,
                                         i == 2 ? std::optional(true) : std::nullopt));
    }
    auto transcript = Transcript::make(
        QUuid::createUuid(), kRoundTripCreated, QStringLiteral("en"), QStringLiteral("base"), TranscriptStatus::complete,
        QStringLiteral("Summary"), QStringList{QStringLiteral("one"), QStringLiteral("two")},
        std::vector<ActionItem>{{QUuid::createUuid(), QStringLiteral("Ship"), QStringLiteral("Bo"), kRoundTripCreated, false}},
        std::vector<Decision>{{QUuid::createUuid(), QStringLiteral("Go"), std::nullopt}});
    transcript->setSegments(segments);
    transcript->setStartTimestampOffset(12.5);
    recording->setTranscript(transcript);
    ChatMessage::make(QUuid::createUuid(), ChatRole::assistant, QStringLiteral("Hi"), kRoundTripCreated, QUuid::createUuid(),
                      transcript);
    Take::make(QUuid::createUuid(), 2, 10.0, 0.0, recording);
    Take::make(QUuid::createUuid(), 1, 0.0, 0.0, recording);
    Marker::make(QUuid::createUuid(), 4.0, QString(), recording);
    Note::make(QUuid::createUuid(), 5.0, QStringLiteral("remember"), QUuid::createUuid(), recording);
    context.save();
}

} // namespace

TEST(StoreRoundTrip, EveryValueAndLinkReadsBackAfterReopening)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("store.sqlite"));
    {
        auto container = openStore(path);
        writeGraph(container->mainContext());
    }

    auto container = openStore(path);
    auto &context = container->mainContext();
    const auto recordings = context.fetch<Recording>();
    ASSERT_EQ(recordings.size(), 1u);
    const auto recording = recordings.front();
    EXPECT_EQ(recording->id(), kRecordingId);
    EXPECT_EQ(recording->createdAt(), kRoundTripCreated);
    EXPECT_EQ(recording->durationSeconds(), 61.5);
    EXPECT_EQ(recording->audioFileURL(), QByteArray("bookmark"));
    EXPECT_EQ(recording->source(), RecordingSource::mixed);
    // Present but empty stays present: the waveform hook treats it as computed.
    ASSERT_TRUE(recording->waveformPeaks().has_value());
    EXPECT_TRUE(recording->waveformPeaks()->isEmpty());
    EXPECT_FALSE(recording->videoFileURL().has_value());
    EXPECT_EQ(recording->mixedSidecarFileName(), QStringLiteral("a.meta.json"));
    EXPECT_TRUE(recording->transcriptionPending());
    ASSERT_TRUE(recording->meeting());
    EXPECT_EQ(recording->meeting()->platform(), QStringLiteral("zoom"));
    EXPECT_EQ(recording->meeting()->recordings().size(), 1u);
    EXPECT_EQ(recording->takes().size(), 2u);
    ASSERT_EQ(recording->markers().size(), 1u);
    EXPECT_EQ(recording->markers().front()->label(), QString()); // "" stays a string
    ASSERT_EQ(recording->notes().size(), 1u);
    EXPECT_TRUE(recording->notes().front()->takeID().has_value());

    const auto transcript = recording->transcript();
    ASSERT_TRUE(transcript);
    EXPECT_EQ(transcript->recording(), recording);
    EXPECT_EQ(transcript->status(), TranscriptStatus::complete);
    EXPECT_EQ(transcript->highlights(), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    ASSERT_TRUE(transcript->actionItems());
    EXPECT_EQ(transcript->actionItems()->front().dueDate, kRoundTripCreated);
    EXPECT_EQ(transcript->actionItems()->front().assigneeName, QStringLiteral("Bo"));
    ASSERT_TRUE(transcript->decisions());
    EXPECT_FALSE(transcript->decisions()->front().madeBy.has_value());
    EXPECT_FALSE(transcript->findReplaceAuditLog().has_value());
    EXPECT_EQ(transcript->startTimestampOffset(), 12.5);
    EXPECT_EQ(transcript->chatMessages().size(), 1u);
    EXPECT_EQ(transcript->chatMessages().front()->role(), ChatRole::assistant);

    auto segments = transcript->segments();
    ASSERT_EQ(segments.size(), 3u);
    std::sort(segments.begin(), segments.end(),
              [](const auto &a, const auto &b) { return a->startSeconds() < b->startSeconds(); });
    EXPECT_EQ(segments[0]->audioSource(), AudioSource::systemAudio);
    EXPECT_FALSE(segments[1]->audioSource().has_value());
    EXPECT_TRUE(segments[1]->isFavorite());
    EXPECT_EQ(segments[2]->isLive(), true);
    EXPECT_FALSE(segments[0]->isLive().has_value());
    ASSERT_TRUE(segments[0]->speaker());
    EXPECT_EQ(segments[0]->speaker(), segments[1]->speaker()); // one object per row
    EXPECT_FALSE(segments[2]->speaker());
    EXPECT_EQ(segments[0]->speaker()->fingerprint(), QByteArray("\x00\x01\xff", 3));
    EXPECT_TRUE(segments[0]->speaker()->isUser());
    EXPECT_EQ(segments[0]->speaker()->segments().size(), 2u);

    // Enumerations are stored as their raw values, readable by any SQLite tool.
    EXPECT_EQ(readText(path, QStringLiteral("SELECT source FROM Recording")), QStringLiteral("mixed"));
    EXPECT_EQ(readText(path, QStringLiteral("SELECT status FROM Transcript")), QStringLiteral("complete"));
    EXPECT_EQ(readText(path, QStringLiteral("SELECT id FROM Recording")),
              QStringLiteral("11111111-2222-3333-4444-555555555555"));
}

TEST(StoreRoundTrip, SameRowFetchedTwiceIsTheSameObject)
{
    auto container = std::make_unique<ModelContainer>(CorvaneSchemaV2::schema(), CorvaneMigrationPlan::plan(),
                                                      ModelConfiguration::inMemory());
    auto &context = container->mainContext();
    context.insert(Recording::make());
    context.save();
    const auto first = context.fetch<Recording>();
    const auto second = context.fetch<Recording>();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first.front().get(), second.front().get());
    const auto byIdentity = context.model<Recording>(first.front()->persistentModelID());
    EXPECT_EQ(byIdentity.get(), first.front().get());
}

TEST(StoreRoundTrip, DuplicateIdsAreBothStored)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("store.sqlite"));
    const QUuid shared = QUuid::createUuid();
    {
        auto container = openStore(path);
        auto &context = container->mainContext();
        auto a = Recording::make(shared);
        auto b = Recording::make(shared);
        context.insert(a);
        context.insert(b);
        EXPECT_FALSE(*a == *b);
        context.save();
    }
    EXPECT_EQ(countRows(path, QStringLiteral("SELECT count(*) FROM Recording")), 2);
    auto container = openStore(path);
    FetchDescriptor<Recording> byId;
    byId.predicate = Recording::Keys::id == shared;
    EXPECT_EQ(container->mainContext().fetch(byId).size(), 2u);
}

// A save the store refuses for a key it holds already (a change that makes
// two embeddings of one segment and model) leaves the context as the store
// has it: the refused change does not stay pending, so the context's next
// save works; a busy or full store is another matter (its work stays).
TEST(StoreRoundTrip, ASaveRefusedForAStoredKeyLeavesTheContextAsStored)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("store.sqlite"));
    auto container = openStore(path, ModelContainerFactory::schema());
    auto &context = container->mainContext();
    const QUuid segment = QUuid::createUuid();
    auto recording = Recording::make(QUuid::createUuid());
    recording->setTitle(QStringLiteral("stored"));
    context.insert(recording);
    context.insert(SegmentEmbedding::make(QUuid::createUuid(), segment, QUuid::createUuid(), QByteArray("v"),
                                          QStringLiteral("m1")));
    auto second = SegmentEmbedding::make(QUuid::createUuid(), segment, QUuid::createUuid(), QByteArray("v"),
                                         QStringLiteral("m2"));
    context.insert(second);
    context.save();

    recording->setTitle(QStringLiteral("unsaved"));
    context.insert(Recording::make(QUuid::createUuid()));
    second->setModelVersion(QStringLiteral("m1"));
    try {
        context.save();
        FAIL() << "the store took a second embedding of one segment and model";
    } catch (const StoreError &error) {
        EXPECT_EQ(error.code(), StoreError::Code::saveFailed);
        EXPECT_TRUE(error.message().contains(QStringLiteral("discarded"))) << error.message().toStdString();
    }
    EXPECT_FALSE(context.hasChanges());
    EXPECT_EQ(recording->title(), QStringLiteral("stored"));
    EXPECT_EQ(second->modelVersion(), QStringLiteral("m2"));
    EXPECT_EQ(context.fetch<Recording>().size(), 1u);

    // The next save of the same context stores what it is given.
    recording->setTitle(QStringLiteral("renamed"));
    context.save();
    EXPECT_EQ(countRows(path, QStringLiteral("SELECT count(*) FROM SegmentEmbedding WHERE modelVersion = 'm2'")), 1);
    EXPECT_EQ(countRows(path, QStringLiteral("SELECT count(*) FROM Recording")), 1);
    EXPECT_EQ(readText(path, QStringLiteral("SELECT title FROM Recording")), QStringLiteral("renamed"));
}

// A stored JSON value beyond what a read accepts (here nested ten thousand
// deep) is left out of its record, not the record out of results: the
// transcript and its segments read as before, without that one value, which
// stays on disk until the property is written again.
TEST(StoreRoundTrip, AJsonPropertyBeyondTheReadingLimitsIsLeftOutNotItsRecord)
{
    QTemporaryDir dir;
    const QByteArray deep = QByteArray(10000, '[') + QByteArray(10000, ']');
    for (const QByteArray &column : {QByteArray("highlights"), QByteArray("actionItems")}) {
        SCOPED_TRACE(column.toStdString());
        const bool highlights = column == "highlights";
        const QString path = dir.filePath(QString::fromLatin1(column) + QStringLiteral(".sqlite"));
        {
            auto container = openStore(path);
            writeGraph(container->mainContext());
        }
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        const QByteArray sql = "UPDATE Transcript SET " + column + " = '" + deep + "'";
        ASSERT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        const QString stored = QStringLiteral("SELECT %1 FROM Transcript").arg(QString::fromLatin1(column));

        auto container = openStore(path);
        auto &context = container->mainContext();
        const auto transcripts = context.fetch<Transcript>();
        ASSERT_EQ(transcripts.size(), 1u);
        const auto &transcript = transcripts.front();
        EXPECT_EQ(transcript->segments().size(), 3u);
        EXPECT_EQ(transcript->summary(), QStringLiteral("Summary"));
        EXPECT_EQ(transcript->highlights().has_value(), !highlights);
        EXPECT_EQ(transcript->actionItems().has_value(), highlights);

        // Saving another change keeps the stored value ...
        transcript->setSummary(QStringLiteral("Edited"));
        context.save();
        EXPECT_EQ(readText(path, stored).toUtf8(), deep);
        EXPECT_EQ(readText(path, QStringLiteral("SELECT summary FROM Transcript")), QStringLiteral("Edited"));
        // ... and writing the property replaces it.
        if (highlights)
            transcript->setHighlights(QStringList{QStringLiteral("new")});
        else
            transcript->setActionItems(std::vector<ActionItem>{});
        context.save();
        auto reopened = openStore(path);
        const auto again = reopened->mainContext().fetch<Transcript>();
        ASSERT_EQ(again.size(), 1u);
        if (highlights)
            EXPECT_EQ(again.front()->highlights(), QStringList{QStringLiteral("new")});
        else
            EXPECT_EQ(again.front()->actionItems(), std::vector<ActionItem>{});
    }
}
