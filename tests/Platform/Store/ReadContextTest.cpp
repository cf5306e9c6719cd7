// A read context reads a store file through a connection of its own, on
// another thread: what was saved (never the main context's unsaved work),
// with the records' relationships, and one state of the store for its whole
// life. It takes no new records and does not save; an in-memory store has
// none; the container waits for one still in use before it closes.
#include "Platform/Store/StoreTestSupport.h"

#include "Models/Marker.h"
#include "Models/Recording.h"
#include "Platform/Store/SqliteDatabase.h"
#include "Platform/Store/StoreError.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

class ReadContext : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        store = openStore(path);
        recording = Recording::make();
        recording->setTitle(QStringLiteral("Saved"));
        main().insert(recording);
        for (int i = 0; i < 3; ++i)
            addMarker(i);
        main().save();
    }

    ModelContext &main() { return store->mainContext(); }

    void addMarker(int i)
    {
        auto marker = Marker::make(QUuid::createUuid(), i, QStringLiteral("Marker %1").arg(i));
        main().insert(marker);
        marker->setRecording(recording);
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    std::unique_ptr<ModelContainer> store;
    std::shared_ptr<Recording> recording;
};

} // namespace

TEST_F(ReadContext, ReadsWhatWasSavedOnAnotherThreadInOneStateOfTheStore)
{
    recording->setTitle(QStringLiteral("Unsaved"));
    auto reader = store->makeReadContext();
    QString title;
    qint64 markers = -1;
    qint64 markersAfterSave = -1;
    std::atomic<bool> read{false};
    std::atomic<bool> saved{false};
    std::thread worker([&] {
        const auto found = reader->model<Recording>(recording->persistentModelID());
        if (found) {
            title = found->title();
            markers = qint64(found->markers().size());
        }
        read = true;
        read.notify_one();
        saved.wait(false);
        markersAfterSave = reader->fetchCount(FetchDescriptor<Marker>{});
        reader.reset();
    });
    read.wait(false);
    addMarker(3);
    main().save();
    saved = true;
    saved.notify_one();
    worker.join();

    EXPECT_EQ(title, "Saved");
    EXPECT_EQ(markers, 3);
    EXPECT_EQ(markersAfterSave, 3) << "a read context keeps the state it first read";
    EXPECT_EQ(store->makeReadContext()->fetchCount(FetchDescriptor<Marker>{}), 4);
}

TEST_F(ReadContext, NeitherTakesRecordsNorSaves)
{
    auto reader = store->makeReadContext();
    EXPECT_THROW(reader->insert(Recording::make()), std::logic_error);
    const auto found = reader->model<Recording>(recording->persistentModelID());
    ASSERT_NE(found, nullptr);
    found->setTitle(QStringLiteral("Changed"));
    try {
        reader->save();
        ADD_FAILURE() << "a read context saved";
    } catch (const StoreError &error) {
        EXPECT_EQ(error.code(), StoreError::Code::savingNotAllowed);
    }
    reader.reset();
    EXPECT_EQ(readText(path, QStringLiteral(R"(SELECT "title" FROM "Recording")")), "Saved");
}

TEST_F(ReadContext, TheContainerClosesAfterAReadContextStillInUse)
{
    auto reader = store->makeReadContext();
    ASSERT_EQ(reader->fetchCount(FetchDescriptor<Marker>{}), 3);
    std::atomic<bool> closing{false};
    qint64 readWhileClosing = -1;
    std::thread worker([&] {
        closing.wait(false);
        readWhileClosing = reader->fetchCount(FetchDescriptor<Marker>{});
        reader.reset();
    });
    closing = true;
    closing.notify_one();
    store.reset(); // waits for the worker's reader
    worker.join();
    EXPECT_EQ(readWhileClosing, 3);
    // Whole and closed: every row is there for the next reader.
    EXPECT_EQ(countRows(path, QStringLiteral(R"(SELECT count(*) FROM "Marker")")), 3);
}

TEST(ReadContextInMemory, AnInMemoryStoreHasNone)
{
    ModelContainer store(CorvaneSchemaV2::schema(), CorvaneMigrationPlan::plan(), ModelConfiguration::inMemory());
    try {
        store.makeReadContext();
        ADD_FAILURE() << "an in-memory store gave a read context";
    } catch (const StoreError &error) {
        EXPECT_EQ(error.code(), StoreError::Code::cannotOpen);
    }
}

// An upkeep context (for derived tables such as a search index) holds the
// store's write lock from beginUpkeep(): it reads what was saved last, and
// what it writes stays only once it commits.
TEST_F(ReadContext, AnUpkeepContextReadsTheNewestSaveAndKeepsOnlyWhatItCommits)
{
    auto committing = store->makeUpkeepContext();
    auto abandoning = store->makeUpkeepContext();
    addMarker(3);
    main().save();
    qint64 markers = -1;
    std::thread worker([&] {
        committing->beginUpkeep();
        markers = committing->fetchCount(FetchDescriptor<Marker>{});
        committing->readConnection().execute(QStringLiteral(R"(UPDATE "Recording" SET "title" = 'Kept')"));
        committing->commitUpkeep();
        committing.reset();
        abandoning->beginUpkeep();
        abandoning->readConnection().execute(QStringLiteral(R"(UPDATE "Recording" SET "title" = 'Dropped')"));
        abandoning.reset();
    });
    worker.join();
    EXPECT_EQ(markers, 4);
    EXPECT_EQ(readText(path, QStringLiteral(R"(SELECT "title" FROM "Recording")")), "Kept");
}
