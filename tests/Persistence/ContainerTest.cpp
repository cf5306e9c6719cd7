/*
 * Exercises the record store against SQLite files in temporary folders, and in a few tests in
 * memory. The usual path is to write through one container, close it by ending its scope, and
 * judge the result through a second connection or a reopened container, so that what is checked is
 * what reached the disk. Scopes and reset() calls are therefore part of the tests: a container
 * that is still open holds its log and leaves no close record. Here openStore without a schema
 * works at version 2.0.0 while the factory works at 8.0.0, so 3.0.0 can count as newer in one test
 * and as old in another.
 */
#include "Platform/Store/StoreTestSupport.h"

#include "Models/ChatMessage.h"
#include "Models/Marker.h"
#include "Models/Meeting.h"
#include "Models/Note.h"
#include "Models/ProviderConfig.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/SegmentEmbedding.h"
#include "Models/Speaker.h"
#include "Models/Take.h"
#include "Models/Transcript.h"
#include "Models/VocabularyTerm.h"
#include "Persistence/CorvaneSchemaV1.h"
#include "Persistence/CorvaneSchemaV3.h"
#include "Persistence/CorvaneSchemaV4.h"
#include "Persistence/CorvaneSchemaV5.h"
#include "Persistence/CorvaneSchemaV6.h"
#include "Persistence/CorvaneSchemaV7.h"
#include "Persistence/CorvaneSchemaV8.h"
#include "Models/IgnoredSegmentMark.h"
#include "Models/MeetingAutoRecordRule.h"
#include "Models/SegmentRewrite.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/SqliteDatabase.h"
#include "Platform/Store/StoreCloseRecord.h"
#include "Platform/Store/StoreError.h"
#include "support/TempDir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Gives the SHA-256 of the whole file, or an empty array when it cannot be opened. A file of zero
// bytes still has a 32-byte digest, so isEmpty() tells an unreadable file from one without
// content. Two failed reads compare as equal, so a test that needs the file to exist has to check
// the first digest for emptiness.
QByteArray fileDigest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Replaces the file's content; the bytes are flushed when QFile closes at the end. A failed ASSERT
// in a void helper like this leaves just the helper, so the calling test records the failure and
// goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Runs SQL on a store file as another program would.
void runSql(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char *error = nullptr;
    // One call runs the statements in the text one after another, split at the semicolons, and
    // stops at the first that fails.
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    // The message is copied and the connection closed before the result is asserted. An ASSERT
    // returns at once, and doing so earlier would leave the file open, perhaps with locks that
    // disturb the rest of the test.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    // When this is the last connection to a file in WAL mode, closing it also folds the log into
    // the file, so the change ends up in the store file itself.
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Points the user's data folder at a private folder for one test.
class ScopedDataHome
{
public:
    // The old value is read in the initializer list, before the body overwrites the variable. The
    // environment belongs to the whole process, so a lookup of the data folder made while this
    // object lives gets the private one.
    ScopedDataHome()
        : m_previous(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", m_dir.path().toLocal8Bit());
    }
    // Runs before m_dir is destroyed, so the variable no longer names the folder when it goes.
    // Tests declare this object ahead of their containers: locals are destroyed in reverse order,
    // and the store has to be closed before its folder is removed.
    ~ScopedDataHome() { qputenv("XDG_DATA_HOME", m_previous); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
};

} // namespace

// ---------------------------------------------------------------------------
// The factory and the store's place on disk

TEST(ModelContainerFactory, FirstLaunchCreatesTheFolderAndAStoreAtTheCurrentVersion)
{
    ScopedDataHome home;
    const QString folder = home.path() + QStringLiteral("/Corvane");
    // Without this the check for the folder below would prove nothing: it has to be the factory
    // that makes it.
    ASSERT_FALSE(QFileInfo::exists(folder));

    auto container = ModelContainerFactory::makePersistentContainer();
    EXPECT_TRUE(QFileInfo(folder).isDir());
    const QString store = folder + QStringLiteral("/Corvane.sqlite");
    EXPECT_EQ(ModelContainerFactory::storePath(), store);
    EXPECT_TRUE(QFileInfo(store).isFile());
    // The container is still open, so this reads through a second connection what the first has
    // committed, including what is still in the log.
    EXPECT_EQ(readText(store, QStringLiteral("SELECT value FROM _store_metadata WHERE key = 'schemaVersion'")),
              QStringLiteral("8.0.0"));
    // WAL mode is recorded in the database file, so another connection that asks without setting a
    // mode still reads it.
    EXPECT_EQ(readText(store, QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
    // The search tables of the current version sit beside the record tables.
    EXPECT_EQ(countRows(store,
                        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN "
                                       "('TranscriptSearchIndex', 'SegmentFoldedText', 'SegmentTrigramIndex', "
                                       "'SegmentEmbeddingChanges')")),
              4);
    // Every record class of the current version has its table.
    for (const auto *entity : ModelContainerFactory::schema().entities()) {
        // The names come from the schema object itself, so a record class added to the current
        // version is covered without a change here.
        EXPECT_EQ(countRows(store,
                            QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = '%1'")
                                .arg(entity->name)),
                  1)
            << entity->name.toStdString();
    }
}

TEST(ModelContainerFactory, SecondLaunchOpensTheSameStoreWithItsRecords)
{
    ScopedDataHome home;
    QString identifier;
    {
        // The inner scope closes the first container, so the second start has to read the file.
        // The identifier is carried out of the scope as a plain string, to be compared with the
        // one the reopened store reports.
        auto container = ModelContainerFactory::makePersistentContainer();
        container->mainContext().insert(Recording::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), 3.0,
                                                        std::nullopt, RecordingSource::imported,
                                                        QStringLiteral("Kept")));
        container->mainContext().save();
        identifier = container->storeIdentifier();
    }
    auto container = ModelContainerFactory::makePersistentContainer();
    EXPECT_EQ(container->storeIdentifier(), identifier);
    const auto recordings = container->mainContext().fetch<Recording>();
    ASSERT_EQ(recordings.size(), 1u);
    EXPECT_EQ(recordings.front()->title(), QStringLiteral("Kept"));
}

TEST(ModelContainerFactory, AFileInTheWayOfTheFolderIsAClearErrorAndStaysAsItIs)
{
    ScopedDataHome home;
    const QString blocker = home.path() + QStringLiteral("/Corvane");
    writeFile(blocker, "not a folder");
    try {
        ModelContainerFactory::makePersistentContainer();
        // FAIL() does not throw a StoreError, so the handler below cannot mistake a missing error
        // for the expected one.
        FAIL() << "expected a StoreError";
    } catch (const StoreError &error) {
        EXPECT_EQ(error.code(), StoreError::Code::cannotOpen);
        EXPECT_TRUE(error.message().contains(blocker)) << error.message().toStdString();
    }
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("not a folder"));
}

TEST(ModelContainerFactory, OpeningTheStoreSweepsEmbeddingsOfTranscriptsThatAreGone)
{
    ScopedDataHome home;
    QUuid kept;
    {
        auto container = ModelContainerFactory::makePersistentContainer();
        auto &context = container->mainContext();
        auto transcript = Transcript::make();
        context.insert(transcript);
        kept = transcript->id();
        // Of the three embeddings this one names a transcript that exists, while the other two
        // name random ids. The next opening should take the count from 3 to 1.
        context.insert(SegmentEmbedding::make(QUuid::createUuid(), QUuid::createUuid(), kept));
        // Left behind by a transcript deleted before embeddings went with it.
        context.insert(SegmentEmbedding::make(QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid()));
        context.insert(SegmentEmbedding::make(QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid()));
        context.save();
    }
    const QString store = ModelContainerFactory::storePath();
    // Counted in the file while no container is open. Three rows here show that the save let the
    // orphans through, and so that it is the next opening that removes them.
    ASSERT_EQ(countRows(store, QStringLiteral("SELECT count(*) FROM SegmentEmbedding")), 3);
    auto container = ModelContainerFactory::makePersistentContainer();
    const auto embeddings = container->mainContext().fetch<SegmentEmbedding>();
    ASSERT_EQ(embeddings.size(), 1u);
    EXPECT_EQ(embeddings.front()->transcriptID(), kept);
}

TEST(ModelContainerFactory, InMemoryContainersShareTheSchemaAndNoRecords)
{
    auto first = ModelContainerFactory::makeInMemoryContainer();
    auto second = ModelContainerFactory::makeInMemoryContainer();
    // Addresses are compared, not contents: the containers have to refer to one shared schema
    // object.
    EXPECT_EQ(&first->schema(), &second->schema());
    EXPECT_EQ(&first->schema(), &ModelContainerFactory::schema());
    first->mainContext().insert(Recording::make());
    first->mainContext().save();
    EXPECT_EQ(first->mainContext().fetch<Recording>().size(), 1u);
    EXPECT_TRUE(second->mainContext().fetch<Recording>().empty());
    // Sharing the schema must not make two containers pass for the same store.
    EXPECT_NE(first->storeIdentifier(), second->storeIdentifier());
}

TEST(ModelContainerFactory, ThePreviewContainerIsAWorkingInMemoryStore)
{
    auto preview = ModelContainerFactory::makePreviewContainer();
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->configuration().isStoredInMemoryOnly);
    preview->mainContext().insert(Recording::make());
    preview->mainContext().save();
    EXPECT_EQ(preview->mainContext().fetch<Recording>().size(), 1u);
}

TEST(SchemaVersions, ListTheirRecordClassesInOrder)
{
    // The lists are in schema order, and comparing string lists takes order into account. The
    // order matters beyond this test, since didSave names the changed classes in it. Version 1 has
    // 17 classes, version 2 adds 3 to make 20, version 5 makes 21 and version 7 makes 22.
    const QStringList v1 = {
        QStringLiteral("Recording"),
        QStringLiteral("Transcript"),
        QStringLiteral("Segment"),
        QStringLiteral("Speaker"),
        QStringLiteral("Meeting"),
        QStringLiteral("ChatMessage"),
        QStringLiteral("AIPrompt"),
        QStringLiteral("InstalledModel"),
        QStringLiteral("MeetingAutoRecordRule"),
        QStringLiteral("ProviderConfig"),
        QStringLiteral("SegmentEmbedding"),
        QStringLiteral("VaultChatMessage"),
        QStringLiteral("FindReplaceRule"),
        QStringLiteral("VocabularyTerm"),
        QStringLiteral("IgnoredRule"),
        QStringLiteral("NotionIntegrationConfig"),
        QStringLiteral("LocalAICommandRecord"),
    };
    const QStringList v2 = v1 + QStringList{QStringLiteral("Take"), QStringLiteral("Marker"), QStringLiteral("Note")};
    auto names = [](const Schema &schema) {
        QStringList result;
        for (const auto *entity : schema.entities())
            result.append(entity->name);
        return result;
    };
    EXPECT_EQ(names(CorvaneSchemaV1::schema()), v1);
    EXPECT_EQ(names(CorvaneSchemaV2::schema()), v2);
    EXPECT_EQ(names(CorvaneSchemaV3::schema()), v2);
    EXPECT_EQ(names(CorvaneSchemaV4::schema()), v2);
    EXPECT_EQ(names(CorvaneSchemaV5::schema()), v2 + QStringList{QStringLiteral("SegmentRewrite")});
    EXPECT_EQ(CorvaneSchemaV5::versionIdentifier().toString(), QStringLiteral("5.0.0"));
    EXPECT_EQ(CorvaneSchemaV5::schema().auxiliaryStatements(), CorvaneSchemaV4::schema().auxiliaryStatements());
    EXPECT_EQ(CorvaneSchemaV3::versionIdentifier().toString(), QStringLiteral("3.0.0"));
    EXPECT_EQ(CorvaneSchemaV4::versionIdentifier().toString(), QStringLiteral("4.0.0"));
    // These comparisons pin which versions change record classes and which change the statements
    // run beside them. Versions 3 and 4 keep the classes of version 2 and grow the statements;
    // version 5 does the reverse, adding a class and keeping the statements of version 4.
    EXPECT_TRUE(CorvaneSchemaV2::schema().auxiliaryStatements().empty());
    EXPECT_FALSE(CorvaneSchemaV3::schema().auxiliaryStatements().empty());
    EXPECT_GT(CorvaneSchemaV4::schema().auxiliaryStatements().size(),
              CorvaneSchemaV3::schema().auxiliaryStatements().size());
    EXPECT_EQ(CorvaneSchemaV1::versionIdentifier().toString(), QStringLiteral("1.0.0"));
    EXPECT_EQ(CorvaneSchemaV2::versionIdentifier().toString(), QStringLiteral("2.0.0"));
    const auto &plan = CorvaneMigrationPlan::plan();
    EXPECT_EQ(names(CorvaneSchemaV6::schema()), names(CorvaneSchemaV5::schema()));
    EXPECT_EQ(CorvaneSchemaV6::versionIdentifier().toString(), QStringLiteral("6.0.0"));
    EXPECT_EQ(names(CorvaneSchemaV7::schema()), names(CorvaneSchemaV6::schema()) + QStringList{QStringLiteral("IgnoredSegmentMark")});
    EXPECT_EQ(CorvaneSchemaV7::versionIdentifier().toString(), QStringLiteral("7.0.0"));
    EXPECT_EQ(CorvaneSchemaV7::schema().auxiliaryStatements(), CorvaneSchemaV6::schema().auxiliaryStatements());
    EXPECT_EQ(names(CorvaneSchemaV8::schema()), names(CorvaneSchemaV7::schema()));
    EXPECT_EQ(CorvaneSchemaV8::versionIdentifier().toString(), QStringLiteral("8.0.0"));
    // Three more statements and no new class: the migration test from 7.0.0 below counts three new
    // indexes in the file.
    EXPECT_EQ(CorvaneSchemaV8::schema().auxiliaryStatements().size(),
              CorvaneSchemaV7::schema().auxiliaryStatements().size() + 3);
    // The factory has to follow the last version. If a version were added to the plan and not
    // here, the application would go on writing stores of the one before it.
    EXPECT_EQ(&ModelContainerFactory::schema(), &CorvaneSchemaV8::schema());
    // The plan runs from oldest to newest, so index n holds version n + 1; index 7 holds 8.0.0.
    // The size is asserted first because the lines after it read up to index 7.
    ASSERT_EQ(plan.schemas.size(), 8u);
    EXPECT_EQ(plan.schemas[7], &CorvaneSchemaV8::schema());
    EXPECT_EQ(plan.schemas[6], &CorvaneSchemaV7::schema());
    EXPECT_EQ(plan.schemas[5], &CorvaneSchemaV6::schema());
    EXPECT_EQ(plan.schemas[4], &CorvaneSchemaV5::schema());
    EXPECT_EQ(plan.schemas[0], &CorvaneSchemaV1::schema());
    EXPECT_EQ(plan.schemas[1], &CorvaneSchemaV2::schema());
    EXPECT_EQ(plan.schemas[2], &CorvaneSchemaV3::schema());
    EXPECT_EQ(plan.schemas[3], &CorvaneSchemaV4::schema());
    // Stores upgrade under this plan without a stage being listed, so a version that needs one
    // will have to change this expectation.
    EXPECT_TRUE(plan.stages.empty());
}

// ---------------------------------------------------------------------------
// Migration from a store written at 1.0.0

TEST(StoreMigration, AVersionOneStoreOpensAtVersionTwoWithEveryRecordIntact)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    const QDateTime created = QDateTime::fromMSecsSinceEpoch(1'690'000'000'000, Qt::UTC);
    std::vector<QUuid> recordingIds;
    {
        // Written through the 1.0.0 schema: no take, marker or note tables.
        auto container = openStore(path, CorvaneSchemaV1::schema());
        auto &context = container->mainContext();
        auto speaker = Speaker::make(QUuid::createUuid(), QStringLiteral("Ada"), QStringLiteral("#112233"));
        for (int r = 0; r < 3; ++r) {
            // The ids are kept in creation order, and createdAt grows by one second per recording.
            // Sorting by that date after the migration therefore brings the same recording back to
            // index r.
            const QUuid id = QUuid::createUuid();
            recordingIds.push_back(id);
            auto recording = Recording::make(id, created.addSecs(r), 10.0 + r, QByteArray("bm"),
                                             RecordingSource::systemAudio, QStringLiteral("Recording %1").arg(r));
            auto transcript = Transcript::make(QUuid::createUuid(), created, QStringLiteral("de"),
                                               QStringLiteral("large"), TranscriptStatus::complete,
                                               QStringLiteral("Summary %1").arg(r));
            // Each transcript gets 4 segments, and those with s = 1 and s = 3 get the shared
            // speaker. Over 3 recordings that makes 12 segments, 6 of them the speaker's, which
            // are the counts expected after the migration.
            std::vector<std::shared_ptr<Segment>> segments;
            for (int s = 0; s < 4; ++s)
                segments.push_back(Segment::make(QUuid::createUuid(), s, s + 1, QStringLiteral("r%1 s%2").arg(r).arg(s),
                                                 false, false, false, nullptr, s % 2 ? speaker : nullptr));
            transcript->setSegments(segments);
            recording->setTranscript(transcript);
            // The recording alone is inserted. Its transcript, the segments and the speaker come
            // along through their links, as the counts after the reopening show.
            context.insert(recording);
        }
        // This record hangs on no recording, so it needs an insert of its own and shows that
        // records outside the graph are carried over too.
        context.insert(VocabularyTerm::make(QUuid::createUuid(), QStringLiteral("Corvane")));
        context.save();
    }
    // The container is closed by now. This pins the starting point: a store already stamped 2.0.0,
    // or one that had the new tables, would let the test pass without a migration.
    EXPECT_EQ(readText(path, QStringLiteral("SELECT value FROM _store_metadata WHERE key = 'schemaVersion'")),
              QStringLiteral("1.0.0"));
    EXPECT_EQ(
        countRows(path, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN ('Take','Marker','Note')")),
        0);

    auto container = openStore(path); // the current version, 2.0.0
    EXPECT_EQ(readText(path, QStringLiteral("SELECT value FROM _store_metadata WHERE key = 'schemaVersion'")),
              QStringLiteral("2.0.0"));
    auto &context = container->mainContext();
    // A fetch without a sort promises no order, and the loop below compares by index.
    FetchDescriptor<Recording> byCreation;
    byCreation.sortBy = {SortDescriptor<Recording>::forward(Recording::Keys::createdAt)};
    const auto recordings = context.fetch(byCreation);
    ASSERT_EQ(recordings.size(), 3u);
    for (int r = 0; r < 3; ++r) {
        const auto &recording = recordings[size_t(r)];
        EXPECT_EQ(recording->id(), recordingIds[size_t(r)]);
        EXPECT_EQ(recording->title(), QStringLiteral("Recording %1").arg(r));
        EXPECT_EQ(recording->durationSeconds(), 10.0 + r);
        EXPECT_EQ(recording->source(), RecordingSource::systemAudio);
        EXPECT_EQ(recording->audioFileURL(), QByteArray("bm"));
        // Recordings from before these tables existed have nothing linked to them, and must read
        // as having empty lists, not as broken.
        EXPECT_TRUE(recording->takes().empty());
        EXPECT_TRUE(recording->markers().empty());
        EXPECT_TRUE(recording->notes().empty());
        ASSERT_TRUE(recording->transcript());
        EXPECT_EQ(recording->transcript()->summary(), QStringLiteral("Summary %1").arg(r));
        EXPECT_EQ(recording->transcript()->language(), QStringLiteral("de"));
        ASSERT_EQ(recording->transcript()->segments().size(), 4u);
    }
    EXPECT_EQ(context.fetch<Segment>().size(), 12u);
    ASSERT_EQ(context.fetch<Speaker>().size(), 1u);
    EXPECT_EQ(context.fetch<Speaker>().front()->segments().size(), 6u);
    EXPECT_EQ(context.fetch<VocabularyTerm>().size(), 1u);
    EXPECT_TRUE(context.fetch<Take>().empty());

    // The new record classes work at once.
    Take::make(QUuid::createUuid(), 1, 0.0, 5.0, recordings.front());
    // Neither the take nor the marker is inserted by hand. Naming a stored recording as the owner
    // is enough for the save to write them, as the counts after the reopening show.
    Marker::make(QUuid::createUuid(), 2.0, QStringLiteral("here"), recordings.front());
    context.save();
    // Closes the file so that the next opening reads from disk. The context reference was taken
    // from this container and must not be used after this line.
    container.reset();
    container = openStore(path);
    const auto reopened = container->mainContext().fetch(byCreation);
    EXPECT_EQ(reopened.front()->takes().size(), 1u);
    EXPECT_EQ(reopened.front()->markers().size(), 1u);
}

// A 4.0.0 store (before runs over the library could be undone) gains the
// empty rewrite table and keeps its records.
TEST(StoreMigration, AVersionFourStoreOpensAtVersionFiveWithTheRewriteTable)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    const QUuid segmentId = QUuid::createUuid();
    {
        // The version is named outright, because openStore without a schema would create a 2.0.0
        // store.
        auto container = openStore(path, CorvaneSchemaV4::schema());
        auto &context = container->mainContext();
        auto transcript = Transcript::make();
        context.insert(transcript);
        auto segment = Segment::make(segmentId, 0, 1, QStringLiteral("the cat sat"));
        context.insert(segment);
        segment->setTranscript(transcript);
        context.save();
    }
    // With no such table in the file before the upgrade, its presence afterwards can come from the
    // opening alone.
    EXPECT_EQ(countRows(path, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'SegmentRewrite'")), 0);

    auto container = openStore(path, CorvaneSchemaV5::schema());
    EXPECT_EQ(readText(path, QStringLiteral("SELECT value FROM _store_metadata WHERE key = 'schemaVersion'")),
              QStringLiteral("5.0.0"));
    auto &context = container->mainContext();
    ASSERT_EQ(context.fetch<Segment>().size(), 1u);
    EXPECT_EQ(context.fetch<Segment>().front()->text(), QStringLiteral("the cat sat"));
    EXPECT_EQ(context.fetchCount<SegmentRewrite>(), 0);
    // The new table has to take a row in the same session that created it. The row must also
    // survive a close, which the end of the test checks through a short-lived second container.
    context.insert(SegmentRewrite::make(QUuid::createUuid(), segmentId, QUuid::createUuid(), QStringLiteral("a"),
                                        QStringLiteral("b")));
    context.save();
    container.reset();
    EXPECT_EQ(openStore(path, CorvaneSchemaV5::schema())->mainContext().fetchCount<SegmentRewrite>(), 1);
}

// A 5.0.0 store let auto-record rules share a key. Opening it keeps the rule
// stored first for each application and calendar (the one every look-up
// already returned), leaves rules with an empty key alone, and from then on
// the store refuses a second rule for a key.
TEST(StoreMigration, AVersionFiveStoreKeepsOneAutoRecordRulePerApplicationAndCalendar)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    const QString zoom = QStringLiteral("us.zoom.Zoom");
    const QString work = QStringLiteral("work");
    QUuid firstZoom;
    QUuid firstWork;
    {
        auto container = openStore(path, CorvaneSchemaV5::schema());
        auto &context = container->mainContext();
        // Of the three rules for this application, this one alone is made to always record, and of
        // the two for the calendar the first alone is enabled. Checking these flags together with
        // the ids shows that the first row was kept whole and not mixed with a later one.
        auto zoomRule = MeetingAutoRecordRule::make(QUuid::createUuid(), std::nullopt, zoom, true, true);
        firstZoom = zoomRule->id();
        context.insert(zoomRule);
        auto workRule = MeetingAutoRecordRule::make(QUuid::createUuid(), work, std::nullopt, true, false);
        firstWork = workRule->id();
        context.insert(workRule);
        context.insert(MeetingAutoRecordRule::make(QUuid::createUuid(), std::nullopt, zoom, false, false));
        context.insert(MeetingAutoRecordRule::make(QUuid::createUuid(), work, std::nullopt, false, false));
        context.insert(MeetingAutoRecordRule::make(QUuid::createUuid(), std::nullopt, zoom, true, false));
        context.insert(MeetingAutoRecordRule::make(QUuid::createUuid(), std::nullopt, QString(), true, false));
        context.insert(MeetingAutoRecordRule::make(QUuid::createUuid(), std::nullopt, QString(), false, false));
        context.insert(MeetingAutoRecordRule::make(QUuid::createUuid(), QStringLiteral("home"), std::nullopt));
        context.save();
        // Three rules for the application, two for the calendar, two with an empty key and one for
        // another calendar make 8. The upgrade drops two of the first three and one of the next
        // two, which leaves 1 + 1 + 2 + 1 = 5.
        ASSERT_EQ(context.fetchCount<MeetingAutoRecordRule>(), 8);
    }

    auto container = openStore(path, CorvaneSchemaV6::schema());
    EXPECT_EQ(readText(path, QStringLiteral("SELECT value FROM _store_metadata WHERE key = 'schemaVersion'")),
              QStringLiteral("6.0.0"));
    auto &context = container->mainContext();
    EXPECT_EQ(context.fetchCount<MeetingAutoRecordRule>(), 5);
    const auto zoomRule = MeetingAutoRecordRule::forApplication(context, zoom);
    ASSERT_NE(zoomRule, nullptr);
    EXPECT_EQ(zoomRule->id(), firstZoom);
    EXPECT_TRUE(zoomRule->alwaysRecord());
    const auto workRule = MeetingAutoRecordRule::forCalendar(context, work);
    ASSERT_NE(workRule, nullptr);
    EXPECT_EQ(workRule->id(), firstWork);
    EXPECT_TRUE(workRule->enabled());

    // A second rule for a key is refused, and the refused insert can be undone.
    context.insert(MeetingAutoRecordRule::make(QUuid::createUuid(), std::nullopt, zoom, true, true));
    // The rule is refused at the save, not at the insert. It stays pending after the failure, so
    // without the rollback that follows the next save would run into it again.
    EXPECT_THROW(context.save(), StoreError);
    context.rollback();
    EXPECT_EQ(context.fetchCount<MeetingAutoRecordRule>(), 5);
}

// ---------------------------------------------------------------------------
// Files that are not stores of this version

struct BadStoreCase
{
    // Becomes the suffix of the test's name, so it must be unique in the list and made of letters,
    // digits and underscores.
    const char *name;
    StoreError::Code expected;
    // Builds the file from nothing. It runs once per pass, each time in a new empty folder, and
    // has to close what it opens, because the file is digested right afterwards.
    std::function<void(const QString &path)> make;
};

// Has no setup of its own; it carries the case to the test body, which reads it with GetParam().
class BadStoreFile : public ::testing::TestWithParam<BadStoreCase>
{
};

// Opened at once, and opened as the application does: the integrity check
// first (on a worker there), then the opening, which skips the check only
// when it passed. Both ways give the same error and leave the same files.
TEST_P(BadStoreFile, IsAClearErrorAndTheFileIsLeftUntouched)
{
    for (const bool checkedFirst : {false, true}) {
        SCOPED_TRACE(checkedFirst ? "integrity checked first" : "opened at once");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
        GetParam().make(path);
        // Digest and file list are taken after the case has built its file, so a log left on
        // purpose counts as part of the starting state.
        const QByteArray before = fileDigest(path);
        ASSERT_FALSE(before.isEmpty());
        const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files);

        try {
            // In the first pass no check runs and an empty verdict takes its place. In the second
            // a case may pass the check or fail it; whichever branch follows, the opening itself
            // has to throw.
            const auto checked = checkedFirst ? ModelContainer::checkIntegrity(path) : ModelContainer::Integrity{};
            if (checked.passed)
                ModelContainer(CorvaneSchemaV2::schema(), CorvaneMigrationPlan::plan(),
                               ModelConfiguration::checkedFile(path, checked.lastFullCheck));
            else
                openStore(path);
            FAIL() << "expected a StoreError";
        } catch (const StoreError &error) {
            EXPECT_EQ(error.code(), GetParam().expected) << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(path)) << error.message().toStdString();
        }
        // Compared when no container exists any more, so a write made while closing would show as
        // well. The file may belong to another program, or be a damaged store that can still be
        // rescued, and a refusal must not alter it.
        EXPECT_EQ(fileDigest(path), before);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), filesBefore); // no journal or side files left behind
    }
}

// Opens or creates a store at 2.0.0, adds the recordings and closes it on return, so the caller
// gets a file with its log merged and a close record beside it. The titles of 200 characters give
// it size: 400 of them are 80,000 characters, about 20 blocks of 4,096 bytes, so a cut at half or
// damage near the start hits real content.
void writeRealStore(const QString &path, int recordings)
{
    auto container = openStore(path);
    for (int i = 0; i < recordings; ++i)
        container->mainContext().insert(Recording::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), i,
                                                        std::nullopt, RecordingSource::microphone,
                                                        QString(200, QLatin1Char('x'))));
    container->mainContext().save();
}

INSTANTIATE_TEST_SUITE_P(
    Store, BadStoreFile,
    ::testing::Values(
        BadStoreCase{"GarbageBytes", StoreError::Code::notAStore,
                     [](const QString &path) { writeFile(path, QByteArray(8192, '\x5a')); }},
        BadStoreCase{"TextFile", StoreError::Code::notAStore,
                     [](const QString &path) { writeFile(path, "recording notes\nnot a database\n"); }},
        BadStoreCase{"TruncatedStore", StoreError::Code::damaged,
                     [](const QString &path) {
                         writeRealStore(path, 400);
                         QFile file(path);
                         // The half that stays still has the SQLite header, so the file is
                         // recognisable as a database and the error has to be damaged, not
                         // notAStore.
                         ASSERT_TRUE(file.resize(file.size() / 2));
                     }},
        BadStoreCase{"OverwrittenPages", StoreError::Code::damaged,
                     [](const QString &path) {
                         writeRealStore(path, 400);
                         QFile file(path);
                         ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                         // Bytes 8,192 to 20,479 are overwritten. The first two blocks of 4,096
                         // bytes, with the SQLite header in them, stay as they were, so the file
                         // still passes for a database at first sight and keeps its length.
                         file.seek(4096 * 2);
                         file.write(QByteArray(4096 * 3, '\x7f'));
                     }},
        BadStoreCase{"NewerSchemaVersion", StoreError::Code::newerVersion,
                     [](const QString &path) {
                         writeRealStore(path, 1);
                         // Newer than the 2.0.0 that both ways of opening use, although the plan
                         // goes on to 8.0.0. What counts is the schema a container is opened with,
                         // not the last entry of the plan.
                         runSql(path, "UPDATE _store_metadata SET value = '3.0.0' WHERE key = 'schemaVersion'");
                     }},
        BadStoreCase{"UnreadableVersion", StoreError::Code::notAStore,
                     [](const QString &path) {
                         writeRealStore(path, 1);
                         // This text cannot be placed before or after a version, so the file is
                         // treated as not being a store at all and not as an old or new one.
                         runSql(path, "UPDATE _store_metadata SET value = 'two' WHERE key = 'schemaVersion'");
                     }},
        BadStoreCase{"UnknownOlderVersion", StoreError::Code::unknownVersion,
                     [](const QString &path) {
                         writeRealStore(path, 1);
                         // Older than 1.0.0, the first version in the plan, so there is no known
                         // starting point to upgrade from.
                         runSql(path, "UPDATE _store_metadata SET value = '0.9.0' WHERE key = 'schemaVersion'");
                     }},
        BadStoreCase{"AnotherProgramsDatabase", StoreError::Code::notAStore,
                     [](const QString &path) {
                         // A sound SQLite file without the store's metadata table, which must not
                         // be filled with the store's tables. The cases after it thin the content
                         // down to a view, then a bare setting, then a journal mode. They come
                         // ever closer to an empty file, yet only one of zero bytes may become a
                         // store.
                         runSql(path, "CREATE TABLE contacts (name TEXT); INSERT INTO contacts VALUES ('Ada')");
                     }},
        BadStoreCase{"AnotherProgramsDatabaseWithOnlyAView", StoreError::Code::notAStore,
                     [](const QString &path) { runSql(path, "CREATE VIEW answer AS SELECT 42 AS value"); }},
        BadStoreCase{"AnotherProgramsDatabaseWithNoObjects", StoreError::Code::notAStore,
                     [](const QString &path) { runSql(path, "PRAGMA user_version = 7"); }},
        BadStoreCase{"AnotherProgramsEmptyDatabaseWithALog", StoreError::Code::notAStore,
                     [](const QString &path) { runSql(path, "PRAGMA journal_mode = WAL"); }},
        BadStoreCase{"NewerVersionWithALeftoverLog", StoreError::Code::newerVersion,
                     [](const QString &path) {
                         // Another process committed the newer version into the
                         // log and ended without merging it into the file.
                         writeRealStore(path, 1);
                         sqlite3 *db = nullptr;
                         ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
                         // Has to be set before the close, since closing the last connection would
                         // otherwise merge the log into the file and delete it.
                         sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
                         // Afterwards the file itself still says 2.0.0 while the log says 3.0.0,
                         // so the version has to be read through the log. The refusal must not
                         // merge that log either: the digest or the file list would show it.
                         ASSERT_EQ(sqlite3_exec(db,
                                                "PRAGMA journal_mode = WAL; UPDATE _store_metadata SET value = '3.0.0' "
                                                "WHERE key = 'schemaVersion'",
                                                nullptr, nullptr, nullptr),
                                   SQLITE_OK);
                         sqlite3_close(db);
                         // Proves the premise. Without content in the log the update would already
                         // be in the file, and this would be the plain newer-version case again.
                         ASSERT_GT(QFileInfo(path + QStringLiteral("-wal")).size(), 0);
                     }},
        BadStoreCase{"DroppedColumn", StoreError::Code::damaged,
                     [](const QString &path) {
                         writeRealStore(path, 2);
                         // The file stays sound as SQLite and keeps the right version. To notice
                         // the lost column, opening has to compare the tables with the schema.
                         runSql(path, "ALTER TABLE Segment DROP COLUMN text");
                     }},
        BadStoreCase{"RenamedColumn", StoreError::Code::damaged,
                     [](const QString &path) {
                         writeRealStore(path, 2);
                         // The number of columns is unchanged here, so counting them is not enough
                         // and their names have to be compared.
                         runSql(path, "ALTER TABLE Recording RENAME COLUMN title TO heading");
                     }}),
    [](const ::testing::TestParamInfo<BadStoreCase> &info) { return std::string(info.param.name); });

// The check the application runs before it opens the store: a damaged file
// never passes it (so the opening checks again and refuses it), an intact
// one does, and checking merges no log left beside the file.
TEST(StoreOpening, TheIntegrityCheckBeforeTheOpeningPassesOnlyAnIntactStoreAndWritesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    // Without a file there is nothing to vouch for. The caller then takes the ordinary opening,
    // which creates the store.
    EXPECT_FALSE(ModelContainer::checkIntegrity(path).passed) << "no file";
    writeRealStore(path, 400);
    EXPECT_TRUE(ModelContainer::checkIntegrity(path).passed);
    {
        // Committed into the log by a process that ended without merging it.
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        // The file still holds 400 recordings and the log deletes them, so a reader that ignores
        // the log sees 400 and one that uses it sees none. The difference shows below which of the
        // two the container is.
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode = WAL; DELETE FROM Recording", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    const QByteArray file = fileDigest(path);
    const QByteArray log = fileDigest(path + QStringLiteral("-wal"));
    // An empty digest would mean that there is no log file, and the comparisons after the check
    // would then say nothing.
    ASSERT_FALSE(log.isEmpty());
    const auto verdict = ModelContainer::checkIntegrity(path);
    EXPECT_TRUE(verdict.passed);
    EXPECT_TRUE(verdict.fullCheckRan) << "a log beside the file is an unclean end";
    EXPECT_EQ(fileDigest(path), file);
    EXPECT_EQ(fileDigest(path + QStringLiteral("-wal")), log);
    {
        // The configuration tells the container that the check is already done and passes on when
        // the last full one ran. The log is still unmerged at this point, so the opening has to
        // read it.
        ModelContainer checked(CorvaneSchemaV2::schema(), CorvaneMigrationPlan::plan(),
                               ModelConfiguration::checkedFile(path, verdict.lastFullCheck));
        EXPECT_TRUE(checked.mainContext().fetch<Recording>().empty()) << "the log's deletion is read";
    }

    QFile damaged(path);
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    // The container above has closed, so the damage goes into the store it left. The first 8,192
    // bytes are spared, which means that the check has to look past the header to find it.
    damaged.seek(4096 * 2);
    damaged.write(QByteArray(4096 * 3, '\x7f'));
    damaged.close();
    EXPECT_FALSE(ModelContainer::checkIntegrity(path).passed);
}

// ---------------------------------------------------------------------------
// The full check runs only when it can find something

// The file's modification time set back to `modified` (what a copy that
// keeps times, or damage that hides itself, leaves).
void setModified(const QString &path, const struct timespec &modified)
{
    // The first entry is the access time, which UTIME_OMIT leaves alone; the second is the
    // modification time, given down to the nanosecond.
    const struct timespec times[2] = {{0, UTIME_OMIT}, modified};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// Keeps the nanoseconds, so that setModified can put back exactly the same value. A rounded time
// would differ from the one at the close and give the change away.
struct timespec modifiedOf(const QString &path)
{
    // The struct keyword is needed because stat is also the name of the function called below,
    // which hides the type. The zeroed start means that a failed call gives a zero time.
    struct stat status
    {
    };
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_mtim;
}

// Changes content but not length: writing ends at byte 20,480, and the stores of 400 recordings it
// is used on are longer. The file is closed on return, so a caller can restore the modification
// time afterwards without a later write moving it again.
void overwritePages(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(4096 * 2);
    file.write(QByteArray(4096 * 3, '\x7f'));
}

// One change made between a clean close and the next launch, with the two answers expected of the
// check. They are independent: a full check may run and still find a sound store, as when just the
// record is gone.
struct CloseRecordCase
{
    const char *name;
    // What happens to the store after its clean close.
    std::function<void(const QString &path)> change;
    // Added to the close time and handed to the check as the present, so no test has to wait. A
    // negative number is a clock that was set back.
    int daysLater; // when the next launch checks it
    bool fullCheck;
    // True when the store should pass the check and open with its 400 recordings; false when
    // opening must fail as damaged.
    bool sound;
};

class CheckAfterACleanClose : public ::testing::TestWithParam<CloseRecordCase>
{
};

// The store is closed cleanly, then changed (or not), then checked and opened
// as the application does. The full check is skipped only for the file the
// close left, untouched, and a damaged file is refused as it always was.
TEST_P(CheckAfterACleanClose, SkipsTheFullCheckOnlyForTheUntouchedFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    writeRealStore(path, 400);
    // Taken right after the close, and the store was created moments before, so this time can
    // serve for both events below.
    const QDateTime closed = QDateTime::currentDateTimeUtc();
    ASSERT_TRUE(StoreCloseRecord::read(path)) << "a clean close leaves a record";
    GetParam().change(path);

    // The second argument takes the place of the clock. With 8 days the week since the last full
    // check is over, and with -1 that check seems to lie in the future, which also has to bring on
    // a full one.
    const auto checked = ModelContainer::checkIntegrity(path, closed.addDays(GetParam().daysLater));
    EXPECT_EQ(checked.fullCheckRan, GetParam().fullCheck);
    EXPECT_EQ(checked.passed, GetParam().sound);
    // The date is looked at just for a skipped check, which has to hand on the old one. The 60
    // seconds allow for a slow machine between creation and close.
    if (checked.passed && !checked.fullCheckRan) {
        EXPECT_LE(qAbs(checked.lastFullCheck.secsTo(closed)), 60) << "counted from the store's creation";
    }
    try {
        // After a pass the configuration spares the container a second check. After a failure the
        // plain file configuration makes it check again, and it has to refuse the store by itself.
        ModelContainer container(CorvaneSchemaV2::schema(), CorvaneMigrationPlan::plan(),
                                 checked.passed ? ModelConfiguration::checkedFile(path, checked.lastFullCheck)
                                                : ModelConfiguration::file(path));
        // Reached when the opening did not throw. With the mirrored expectation in the handler
        // this covers both mistakes: a damaged store that opens and a sound one that is refused.
        EXPECT_TRUE(GetParam().sound) << "a damaged store was opened";
        // The changes that leave a store sound touch titles, the record or the file's identity but
        // not the number of recordings, so a lower count would mean lost data.
        EXPECT_EQ(container.mainContext().fetchCount<Recording>(), 400);
    } catch (const StoreError &error) {
        EXPECT_FALSE(GetParam().sound) << error.message().toStdString();
        EXPECT_EQ(error.code(), StoreError::Code::damaged) << error.message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Store, CheckAfterACleanClose,
    ::testing::Values(
        CloseRecordCase{"Untouched", [](const QString &) {}, 0, false, true},
        CloseRecordCase{"RecordMissing", [](const QString &path) { StoreCloseRecord::remove(path); }, 0, true, true},
        CloseRecordCase{"RecordUnreadable",
                        [](const QString &path) { writeFile(StoreCloseRecord::pathFor(path), "{\"format\": 1, \"si"); },
                        0, true, true},
        CloseRecordCase{"ChangedByAnotherProgram",
                        [](const QString &path) { runSql(path, "UPDATE Recording SET title = 'renamed elsewhere'"); },
                        0, true, true},
        CloseRecordCase{"UncleanEnd",
                        [](const QString &path) {
                            // A process that ended with its last writes still in the log.
                            sqlite3 *db = nullptr;
                            ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
                            // Holds the update back in the log when the connection closes. No
                            // journal mode is set first, so the statement runs in the mode the
                            // store file already has.
                            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
                            ASSERT_EQ(sqlite3_exec(db, "UPDATE Recording SET title = 'unmerged'", nullptr, nullptr,
                                                   nullptr),
                                      SQLITE_OK);
                            sqlite3_close(db);
                        },
                        0, true, true},
        CloseRecordCase{"ReplacedByACopyWithTheSameTimes",
                        [](const QString &path) {
                            // The copy gets the same bytes, length and modification time, yet it
                            // is another file on disk. The case expects a full check although the
                            // content is sound, so length and time alone must not be enough to
                            // recognise the file the close left.
                            const auto modified = modifiedOf(path);
                            const QString copy = path + QStringLiteral(".copy");
                            ASSERT_TRUE(QFile::copy(path, copy));
                            setModified(copy, modified);
                            // The system call replaces an existing target in one step, whereas
                            // QFile::rename would refuse because the store is there.
                            ASSERT_EQ(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()),
                                      0);
                        },
                        0, true, true},
        CloseRecordCase{"Truncated",
                        [](const QString &path) {
                            QFile file(path);
                            ASSERT_TRUE(file.resize(file.size() / 2));
                        },
                        0, true, false},
        CloseRecordCase{"OverwrittenPages", overwritePages, 0, true, false},
        CloseRecordCase{"TruncatedWithItsTimeRestored",
                        [](const QString &path) {
                            const auto modified = modifiedOf(path);
                            QFile file(path);
                            // The time is put back below, but the file is 4,096 bytes shorter than
                            // at the close, and that difference has to bring on the full check.
                            ASSERT_TRUE(file.resize(file.size() - 4096));
                            // Closed before the time is restored, so that nothing this object
                            // still does can move the time again.
                            file.close();
                            setModified(path, modified);
                        },
                        0, true, false},
        // Damage that leaves the file's size and times as they were is found
        // by the next full check, which a week after the last one runs anyway.
        CloseRecordCase{"OverwrittenPagesWithTheirTimeRestoredAWeekLater",
                        [](const QString &path) {
                            // Has to be read before the pages are overwritten, because that write
                            // moves the time.
                            const auto modified = modifiedOf(path);
                            overwritePages(path);
                            setModified(path, modified);
                        },
                        8, true, false},
        CloseRecordCase{"LastFullCheckAWeekAgo", [](const QString &) {}, 8, true, true},
        CloseRecordCase{"ClockSetBack", [](const QString &) {}, -1, true, true}),
    [](const ::testing::TestParamInfo<CloseRecordCase> &info) { return std::string(info.param.name); });

// A launch that skipped the full check does not renew its date: the next
// full check still comes a week after the last one. While a container has
// the file open there is no record, and a close that leaves the log to
// another connection leaves none either.
TEST(StoreOpening, TheRecordOfACleanCloseKeepsTheDateOfTheLastFullCheck)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    writeRealStore(path, 3);
    const QDateTime created = QDateTime::currentDateTimeUtc();

    // Six days is inside the week, so the check is skipped and hands on the date of the last full
    // one, here that of the store's creation.
    const auto skipped = ModelContainer::checkIntegrity(path, created.addDays(6));
    ASSERT_TRUE(skipped.passed);
    ASSERT_FALSE(skipped.fullCheckRan);
    {
        ModelContainer container(CorvaneSchemaV2::schema(), CorvaneMigrationPlan::plan(),
                                 ModelConfiguration::checkedFile(path, skipped.lastFullCheck));
        EXPECT_FALSE(QFileInfo::exists(StoreCloseRecord::pathFor(path))) << "no record while open";
        container.mainContext().insert(Recording::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), 1,
                                                       std::nullopt, RecordingSource::microphone, QString()));
        // Changes the file after the skipped check. The close at the end of the scope then leaves
        // a record that fits the changed file, which is why the next check can be skipped again.
        container.mainContext().save();
    }
    const auto record = StoreCloseRecord::read(path);
    ASSERT_TRUE(record);
    // The old date has to come through unchanged. Were it moved to day 6, the check on day 8 would
    // find it two days old and be skipped, and a store opened every few days would never be
    // checked in full.
    EXPECT_EQ(record->lastFullCheck(), skipped.lastFullCheck);
    EXPECT_FALSE(ModelContainer::checkIntegrity(path, created.addDays(6)).fullCheckRan) << "the save is the close's";
    EXPECT_TRUE(ModelContainer::checkIntegrity(path, created.addDays(8)).fullCheckRan);

    {
        auto first = openStore(path);
        {
            // The second container closes while the first still has the file open. The first then
            // closes as the last one at the end of the outer scope, and that is the close that may
            // leave a record.
            auto second = openStore(path);
        }
        EXPECT_FALSE(QFileInfo::exists(StoreCloseRecord::pathFor(path))) << "the first still holds the log";
    }
    EXPECT_TRUE(StoreCloseRecord::read(path)) << "the last to close leaves one";
    EXPECT_FALSE(ModelContainer::checkIntegrity(path).fullCheckRan);
}

// Only a missing or empty file becomes a new store (a first launch, or one
// cut short before anything was written); a new store is whole from its
// first write.
TEST(StoreOpening, AMissingOrEmptyFileBecomesANewStore)
{
    for (const bool emptyFileFirst : {false, true}) {
        SCOPED_TRACE(emptyFileFirst ? "empty file" : "no file");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
        if (emptyFileFirst)
            writeFile(path, QByteArray());
        writeRealStore(path, 3);
        // A second opening shows that the first left a complete store on disk, and not just tables
        // that worked while it was open.
        auto reopened = openStore(path);
        EXPECT_EQ(reopened->mainContext().fetch<Recording>().size(), 3u);
    }
}

TEST(StoreOpening, AFolderAtTheStorePathIsAnError)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    ASSERT_TRUE(QDir().mkdir(path));
    EXPECT_THROW(openStore(path), StoreError);
    // The folder must not be removed or replaced to make room for a store.
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST(StoreOpening, AStoreLockedByAnotherProcessIsReportedAsInUseNotAsDamaged)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    writeRealStore(path, 3);
    // A second connection in this process plays the other program; SQLite keeps separate
    // connections apart by the same locking rules.
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
    // In WAL mode BEGIN EXCLUSIVE alone still lets readers in. The exclusive locking mode keeps
    // them out as well, so the store cannot even be read.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
              SQLITE_OK);
    try {
        openStore(path);
        ADD_FAILURE() << "expected a StoreError";
    } catch (const StoreError &error) {
        // The code has to differ from damaged and notAStore, because a locked store is intact and
        // just has to be tried again later.
        EXPECT_EQ(error.code(), StoreError::Code::cannotOpen);
        EXPECT_TRUE(error.message().contains(QStringLiteral("locked"))) << error.message().toStdString();
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    // In exclusive locking mode the lock outlasts the transaction, so it is this close and not the
    // rollback that lets the next opening in.
    sqlite3_close(other);
    // Once the other process lets go, the store opens with its records.
    EXPECT_EQ(openStore(path)->mainContext().fetch<Recording>().size(), 3u);
}

TEST(StoreOpening, AnUnwritableStoreFileIsAnErrorNotACrash)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind root";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    writeRealStore(path, 2);
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    const QByteArray before = fileDigest(path);
    try {
        auto container = openStore(path);
        // Opening read-only may succeed; saving then must fail clearly and keep the records pending.
        container->mainContext().insert(Recording::make());
        EXPECT_THROW(container->mainContext().save(), StoreError);
        EXPECT_TRUE(container->mainContext().hasChanges());
    } catch (const StoreError &error) {
        EXPECT_TRUE(error.message().contains(path)) << error.message().toStdString();
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Holds for both outcomes allowed above. The container of the try block is closed by now, so
    // neither the refused save nor the close has changed the file.
    EXPECT_EQ(fileDigest(path), before);
}

// ---------------------------------------------------------------------------
// Saving: one transaction, one notice

TEST(StoreSaving, AProcessKilledMidSaveLeavesTheStoreAsItWasBeforeThatSave)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    writeRealStore(path, 5);

    // No container is open at this point, since writeRealStore has closed its own. SQLite
    // connections must not be carried across a fork, so parent and child each open the store after
    // it.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The child saves a large graph and is killed after a few hundred rows.
        auto container = openStore(path);
        // The observer is called during the save with the rows written so far. The work below is 5
        // changed recordings, 1 new one, 1 transcript and 1,000 segments, so row 300 falls well
        // inside the transaction. SIGKILL cannot be caught, so no destructor, rollback or flush
        // runs.
        container->setSaveProgressObserver([](int rows) {
            if (rows == 300)
                ::raise(SIGKILL);
        });
        auto &context = container->mainContext();
        for (const auto &recording : context.fetch<Recording>())
            recording->setTitle(QStringLiteral("changed"));
        auto transcript = Transcript::make();
        std::vector<std::shared_ptr<Segment>> segments;
        for (int i = 0; i < 1000; ++i)
            segments.push_back(Segment::make(QUuid::createUuid(), i, i + 1, QStringLiteral("text")));
        transcript->setSegments(segments);
        auto recording = Recording::make();
        recording->setTranscript(transcript);
        context.insert(recording);
        // No exception may leave the child's branch, or the child would carry on as a second copy
        // of the test run.
        try {
            context.save();
        } catch (...) {
        }
        // Skips the exit handlers and stream buffers inherited from the parent. The code 3 shows
        // up in the message below if the kill did not happen.
        _exit(3); // not reached: the save was killed
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);

    // Opening has to recover without help: SQLite ignores rows in the log that have no commit
    // after them.
    auto container = openStore(path);
    auto &context = container->mainContext();
    const auto recordings = context.fetch<Recording>();
    EXPECT_EQ(recordings.size(), 5u);
    // The titles were changed in the same save that brought the new graph. A single changed title
    // would mean that the save was not one transaction.
    for (const auto &recording : recordings)
        EXPECT_NE(recording->title(), QStringLiteral("changed"));
    EXPECT_TRUE(context.fetch<Segment>().empty());
    EXPECT_TRUE(context.fetch<Transcript>().empty());
    EXPECT_EQ(readText(path, QStringLiteral("PRAGMA quick_check")), QStringLiteral("ok"));

    // And the store takes new saves after the crash.
    context.insert(Recording::make());
    context.save();
    EXPECT_EQ(context.fetch<Recording>().size(), 6u);
}

TEST(StoreSaving, AFailedSaveWritesNothingAndKeepsTheChangesPending)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    writeRealStore(path, 1);
    auto container = openStore(path);
    auto &context = container->mainContext();
    // One update and one insert are pending, so both kinds can be followed: 1 row in the file
    // after the failed save, 2 after the retry, one of them with the new title.
    context.fetch<Recording>().front()->setTitle(QStringLiteral("new title"));
    context.insert(Recording::make());
    // Another connection holds the write lock: the save cannot start its transaction.
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock but still allows reading, so other connections can read the
    // file while the save is refused.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    int signals = 0;
    // The lambda is called directly when the signal is emitted, so the counter is right as soon as
    // save() returns.
    QObject::connect(container.get(), &ModelContainer::didSave, [&](const QStringList &) { ++signals; });

    try {
        context.save();
        ADD_FAILURE() << "expected a StoreError";
    } catch (const StoreError &error) {
        EXPECT_EQ(error.code(), StoreError::Code::saveFailed);
        EXPECT_TRUE(error.message().contains(path));
    }
    EXPECT_EQ(signals, 0);
    // The changes have to stay pending, because the retry below makes none of them again.
    EXPECT_TRUE(context.hasChanges());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(countRows(path, QStringLiteral("SELECT count(*) FROM Recording")), 1);

    // Once the lock is gone the same changes save.
    context.save();
    // One signal for the retry, and none left over from the failed attempt.
    EXPECT_EQ(signals, 1);
    EXPECT_EQ(countRows(path, QStringLiteral("SELECT count(*) FROM Recording")), 2);
    EXPECT_EQ(countRows(path, QStringLiteral("SELECT count(*) FROM Recording WHERE title = 'new title'")), 1);
}

TEST(StoreSaving, AFullDiskFailsTheSaveClearlyAndLosesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    writeRealStore(path, 3);
    auto container = openStore(path);
    auto &context = container->mainContext();
    // The file may not grow: SQLite reports the disk as full.
    const qint64 pages = std::get<qint64>(
        container->database().query(QStringLiteral("PRAGMA page_count")).front().front());
    // The limit belongs to a connection and is not stored in the file, so it has to be set through
    // the container's own. At the present page count it lets free space be used but allows no
    // growth.
    container->database().query(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
    auto transcript = Transcript::make();
    std::vector<std::shared_ptr<Segment>> segments;
    // 2,000 texts of 100 characters are 200,000 characters, far more than the free space in a
    // store of three recordings can take.
    for (int i = 0; i < 2000; ++i)
        segments.push_back(Segment::make(QUuid::createUuid(), i, i + 1, QString(100, QLatin1Char('w'))));
    transcript->setSegments(segments);
    context.insert(transcript);
    try {
        context.save();
        ADD_FAILURE() << "expected a StoreError";
    } catch (const StoreError &error) {
        EXPECT_EQ(error.code(), StoreError::Code::saveFailed);
        EXPECT_TRUE(error.message().contains(QStringLiteral("full"))) << error.message().toStdString();
    }
    EXPECT_TRUE(context.hasChanges());
    // Read through another connection, so this is the committed state. Rows that went in before
    // the limit was hit must be gone as well.
    EXPECT_EQ(countRows(path, QStringLiteral("SELECT count(*) FROM Segment")), 0);
    EXPECT_EQ(countRows(path, QStringLiteral("SELECT count(*) FROM Recording")), 3);

    // With room again, the same pending work saves whole.
    container->database().query(QStringLiteral("PRAGMA max_page_count = 1073741823"));
    context.save();
    // The full 2,000 arrive, which shows that the failed attempt did not mark a part of them as
    // saved.
    EXPECT_EQ(countRows(path, QStringLiteral("SELECT count(*) FROM Segment")), 2000);
}

TEST(StoreSaving, EachSaveSignalsOnceWithTheChangedRecordClassesInSchemaOrder)
{
    auto container = ModelContainerFactory::makeInMemoryContainer();
    auto &context = container->mainContext();
    std::vector<QStringList> notices;
    QObject::connect(container.get(), &ModelContainer::didSave,
                     [&](const QStringList &names) { notices.push_back(names); });

    // A graph of four classes, inserted in an order unlike the schema's.
    auto recording = Recording::make();
    Note::make(QUuid::createUuid(), 1.0, QStringLiteral("n"), std::nullopt, recording);
    auto transcript = Transcript::make();
    // Two segments, so that the notice below shows a class being named once however many of its
    // rows were written.
    transcript->setSegments({Segment::make(), Segment::make()});
    recording->setTranscript(transcript);
    context.insert(recording);
    context.save();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices.back(),
              (QStringList{QStringLiteral("Recording"), QStringLiteral("Transcript"), QStringLiteral("Segment"),
                           QStringLiteral("Note")}));

    // Nothing pending: no signal.
    context.save();
    // A save without changes has to stay silent, or listeners would reload for nothing.
    EXPECT_EQ(notices.size(), 1u);

    // A change of one property names only its class.
    transcript->segments().front()->setIsStarred(true);
    context.save();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices.back(), QStringList{QStringLiteral("Segment")});

    // A cascade names every class it removed rows of.
    context.deleteModel(recording);
    // The recording alone was deleted by hand. Its transcript, segments and note go with it, and a
    // listener that shows just one of those has to hear of it too.
    context.save();
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices.back(),
              (QStringList{QStringLiteral("Recording"), QStringLiteral("Transcript"), QStringLiteral("Segment"),
                           QStringLiteral("Note")}));
}

TEST(StoreSaving, SavesOfTwoContextsOverOneFileSeeEachOther)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    auto container = openStore(path);
    auto background = container->makeContext();
    background->insert(Recording::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), 1.0, std::nullopt,
                                       RecordingSource::dictation, QStringLiteral("from the worker")));
    background->save();
    // The main context was told nothing of the new record, so its fetch has to find what the other
    // context saved.
    const auto seen = container->mainContext().fetch<Recording>();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.front()->title(), QStringLiteral("from the worker"));
    // Row identities never collide between contexts of one container.
    container->mainContext().insert(Recording::make());
    // Both inserts are pending at once, so neither context can learn from the file which row
    // number the other will use. The count of 1 + 1 + 1 = 3 distinct numbers shows that no row was
    // overwritten.
    background->insert(Recording::make());
    container->mainContext().save();
    background->save();
    EXPECT_EQ(countRows(path, QStringLiteral("SELECT count(DISTINCT rowid) FROM Recording")), 3);
}

TEST(StoreSaving, TwoContainersOverOneFileNeverOverwriteEachOthersNewRows)
{
    // As when the application runs twice: each container numbered its new
    // records before the other saved.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    auto first = openStore(path);
    auto second = openStore(path);
    auto mine = Recording::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), 1.0, std::nullopt,
                                RecordingSource::microphone, QStringLiteral("first"));
    auto transcript = Transcript::make();
    transcript->setSegments({Segment::make(), Segment::make()});
    mine->setTranscript(transcript);
    first->mainContext().insert(mine);
    auto theirs = Recording::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), 2.0, std::nullopt,
                                  RecordingSource::microphone, QStringLiteral("second"));
    auto theirTranscript = Transcript::make();
    theirTranscript->setSegments({Segment::make()});
    theirs->setTranscript(theirTranscript);
    second->mainContext().insert(theirs);

    // The second container saves first and takes the row numbers it had counted on. Where the
    // first had planned the same ones, it has to give its rows others and move the links between
    // them along; writing the old numbers would collide.
    second->mainContext().save();
    ASSERT_NO_THROW(first->mainContext().save());

    EXPECT_EQ(countRows(path, QStringLiteral("SELECT count(*) FROM Recording")), 2);
    EXPECT_EQ(countRows(path, QStringLiteral("SELECT count(*) FROM Segment")), 3);
    // Each side's links point at its own rows, and identities resolve.
    auto third = openStore(path);
    auto &context = third->mainContext();
    for (const auto &recording : context.fetch<Recording>()) {
        ASSERT_TRUE(recording->transcript());
        // The title tells the two sides apart: 2 segments for the first, 1 for the second. A link
        // left on an old number would show the other side's segments or none.
        EXPECT_EQ(recording->transcript()->segments().size(), recording->title() == QLatin1String("first") ? 2u : 1u);
    }
    // The identity is asked of the object after its save, and has to lead to the same record in a
    // container that was opened later and does not know the object.
    auto again = context.model<Recording>(mine->persistentModelID());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->title(), QStringLiteral("first"));
}

TEST(StoreOpening, AFifoOrDeviceAtTheStorePathIsAnErrorWithoutWaiting)
{
    TempDir dir;
    // A plain open of a FIFO waits for someone at the other end. Code that did not look at the
    // kind of file first would hang this test instead of failing it.
    for (const auto &special : dir.makeSpecialFiles(QStringLiteral(".sqlite"))) {
        SCOPED_TRACE(special.kind);
        try {
            openStore(special.path);
            ADD_FAILURE() << "expected a StoreError";
        } catch (const StoreError &error) {
            EXPECT_EQ(error.code(), StoreError::Code::cannotOpen);
        }
    }
}

// A 6.0.0 store (before hidden segments remembered the rule that hid them)
// gains the empty mark table and keeps its records, hidden segments included.
TEST(StoreMigration, AVersionSixStoreOpensAtVersionSevenWithTheMarkTable)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    const QUuid segmentId = QUuid::createUuid();
    {
        auto container = openStore(path, CorvaneSchemaV6::schema());
        auto &context = container->mainContext();
        auto transcript = Transcript::make();
        context.insert(transcript);
        auto segment = Segment::make(segmentId, 0, 1, QStringLiteral("um"));
        context.insert(segment);
        segment->setTranscript(transcript);
        // Hidden before the table of marks exists, so the upgraded store has a hidden segment
        // without a mark. That state has to be accepted: the segment stays hidden and no mark is
        // made up for it.
        segment->setIsIgnored(true);
        context.save();
    }
    EXPECT_EQ(countRows(path, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'IgnoredSegmentMark'")),
              0);

    auto container = openStore(path, CorvaneSchemaV7::schema());
    EXPECT_EQ(readText(path, QStringLiteral("SELECT value FROM _store_metadata WHERE key = 'schemaVersion'")),
              QStringLiteral("7.0.0"));
    auto &context = container->mainContext();
    ASSERT_EQ(context.fetch<Segment>().size(), 1u);
    EXPECT_TRUE(context.fetch<Segment>().front()->isIgnored());
    EXPECT_EQ(context.fetchCount<IgnoredSegmentMark>(), 0);
    context.insert(IgnoredSegmentMark::make(segmentId, QUuid::createUuid(), QUuid::createUuid()));
    context.save();
    container.reset();
    // The container is a temporary and closes at the end of this statement; the fetched marks stay
    // readable after it.
    const auto marks = openStore(path, CorvaneSchemaV7::schema())->mainContext().fetch<IgnoredSegmentMark>();
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks.front()->segmentID(), segmentId);
}

// A 7.0.0 store gains the indexes by creation date and of the translated
// copies over the rows it has, and keeps them and their segments.
TEST(StoreMigration, AVersionSevenStoreOpensAtVersionEightWithTheCreationDateIndexes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    const QDateTime base = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    {
        auto container = openStore(path, CorvaneSchemaV7::schema());
        auto &context = container->mainContext();
        for (int t = 0; t < 3; ++t) {
            // The language field serves as a label here: t0, t1 and t2, each created a day after
            // the one before.
            auto transcript = Transcript::make(QUuid::createUuid(), base.addDays(t), QStringLiteral("t%1").arg(t));
            context.insert(transcript);
            auto segment = Segment::make(QUuid::createUuid(), 0, 1, QStringLiteral("line %1").arg(t));
            context.insert(segment);
            segment->setTranscript(transcript);
        }
        context.save();
    }
    // Name and table are compared as a pair, so an index with the right name on another table does
    // not count. The same query runs before and after the upgrade and has to go from 0 to 3.
    const auto indexCount = [&path] {
        return countRows(path, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND "
                                              "(name, tbl_name) IN (VALUES ('Transcript_createdAt', 'Transcript'), "
                                              "('Recording_createdAt', 'Recording'), "
                                              "('Transcript_parentTranscriptID', 'Transcript'))"));
    };
    ASSERT_EQ(indexCount(), 0);

    auto container = openStore(path, CorvaneSchemaV8::schema());
    EXPECT_EQ(readText(path, QStringLiteral("SELECT value FROM _store_metadata WHERE key = 'schemaVersion'")),
              QStringLiteral("8.0.0"));
    EXPECT_EQ(indexCount(), 3);
    auto &context = container->mainContext();
    FetchDescriptor<Transcript> newest;
    newest.sortBy = {SortDescriptor<Transcript>::reverse(Transcript::Keys::createdAt)};
    // Newest first with a limit of 2 gives t2 and t1 and cuts off t0. The sort uses a column that
    // has just been indexed, over rows written before the index existed, so an index that left
    // them out would show here.
    newest.fetchLimit = 2;
    QStringList languages;
    for (const auto &transcript : context.fetch(newest)) {
        languages << transcript->language();
        EXPECT_EQ(transcript->segments().size(), 1u);
    }
    EXPECT_EQ(languages, (QStringList{"t2", "t1"}));
    EXPECT_EQ(context.fetchCount<Segment>(), 3);
    container.reset();
    EXPECT_EQ(openStore(path, CorvaneSchemaV8::schema())->mainContext().fetchCount<Transcript>(), 3);
}

// Another program (here the sqlite3 shell) that reads the library while
// Corvane has it open and then closes it must find Corvane still holding the
// file: were Corvane's locks gone, that program's close would take itself for
// the last one, fold the log into the file and remove it, and what Corvane
// saved next would go to a log nobody else reads.
TEST(StoreConcurrency, AnotherProgramClosingTheStoreLeavesCorvanesLogInPlace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    // Asks through a separate process, because POSIX file locks work between processes and a
    // connection in this one could not show whether they still hold. The result is text, so that a
    // shell that cannot start, takes over 20 seconds or fails puts its error into the comparison
    // where the number should be.
    const auto countFromOutside = [&path] {
        QProcess shell;
        shell.start(QStringLiteral("sqlite3"), {path, QStringLiteral("SELECT count(*) FROM \"Recording\";")});
        if (!shell.waitForFinished(20'000) || shell.exitCode() != 0)
            return QStringLiteral("sqlite3 failed: ") + QString::fromUtf8(shell.readAllStandardError());
        return QString::fromUtf8(shell.readAllStandardOutput()).trimmed();
    };
    // Stays open to the end of the test. A close would merge the log and remove it, and the checks
    // for the log file would fail for that reason alone.
    auto container = openStore(path, ModelContainerFactory::schema());
    auto &context = container->mainContext();
    context.insert(Recording::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), 1.0, std::nullopt,
                                   RecordingSource::microphone, QStringLiteral("first")));
    context.save();
    EXPECT_EQ(countFromOutside(), QStringLiteral("1"));
    EXPECT_TRUE(QFileInfo::exists(path + QStringLiteral("-wal"))) << "the log Corvane writes to is still there";

    context.insert(Recording::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), 1.0, std::nullopt,
                                   RecordingSource::microphone, QStringLiteral("second")));
    context.save();
    EXPECT_EQ(countFromOutside(), QStringLiteral("2")) << "the second save is seen from outside";

    // A connection of Corvane's own beside the first (as the search reads
    // vectors on a worker) opens and closes: the first keeps its locks too.
    {
        // With POSIX locks, closing one descriptor of a file drops the locks the whole process
        // holds on it. A connection that opened and closed the file behind SQLite's back could
        // therefore take the container's locks away while the container goes on using it.
        SqliteDatabase own(path, SqliteDatabase::OpenMode::existingOnly);
        EXPECT_EQ(std::get<qint64>(own.query(QStringLiteral("SELECT count(*) FROM \"Recording\"")).front().front()), 2);
    }
    // The shell closes the file again after the inner connection has gone. If that connection had
    // cost the container its locks, this close would remove the log, and the third save would not
    // be seen from outside.
    EXPECT_EQ(countFromOutside(), QStringLiteral("2"));
    context.insert(Recording::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), 1.0, std::nullopt,
                                   RecordingSource::microphone, QStringLiteral("third")));
    context.save();
    EXPECT_EQ(countFromOutside(), QStringLiteral("3"));
    EXPECT_TRUE(QFileInfo::exists(path + QStringLiteral("-wal")));
}
