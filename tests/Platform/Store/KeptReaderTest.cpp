// A kept reader reads a store file on a thread of its own through one
// connection kept from read to read: every read sees what was saved before
// it started, between reads the log can merge in full, a cancelled read
// keeps the connection and a failed one lets it go, and the container closes
// without waiting for a reader that is kept.
#include "Platform/Store/KeptReader.h"

#include "Platform/Store/StoreTestSupport.h"

#include "Models/Recording.h"
#include "Platform/Store/SqliteDatabase.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

class KeptReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        store = openStore(path);
        addRecording(QStringLiteral("First"));
    }

    ModelContext &main() { return store->mainContext(); }

    void addRecording(const QString &title)
    {
        auto recording = Recording::make();
        recording->setTitle(title);
        main().insert(recording);
        main().save();
    }

    // The titles the reader sees, and the connection it saw them through.
    struct Seen
    {
        QStringList titles;
        const SqliteDatabase *connection = nullptr;
    };
    Seen readTitles(KeptReader &reader)
    {
        auto reading = reader.read(main(), [](ModelContext &context) {
            Seen seen;
            for (const auto &recording : context.fetch<Recording>())
                seen.titles << recording->title();
            seen.titles.sort();
            seen.connection = &context.readConnection();
            return seen;
        });
        return runTask(std::move(reading));
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    std::unique_ptr<ModelContainer> store;
};

} // namespace

TEST_F(KeptReaderTest, EachReadSeesWhatWasSavedBeforeItOnTheSameConnection)
{
    KeptReader reader(*store);
    const Seen first = readTitles(reader);
    EXPECT_EQ(first.titles, QStringList{QStringLiteral("First")});
    EXPECT_NE(first.connection, &store->database());
    EXPECT_TRUE(reader.isKeeping());

    addRecording(QStringLiteral("Second"));
    const Seen second = readTitles(reader);
    EXPECT_EQ(second.titles, (QStringList{QStringLiteral("First"), QStringLiteral("Second")}));
    EXPECT_EQ(second.connection, first.connection);
}

TEST_F(KeptReaderTest, HoldsNoStateOfTheStoreBetweenReads)
{
    KeptReader reader(*store);
    readTitles(reader);
    addRecording(QStringLiteral("Second"));
    // A reader still in a transaction would keep the log from merging in
    // full (busy is the first column).
    const auto result = store->database().query(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(std::get<qint64>(result[0][0]), 0);
    EXPECT_EQ(readTitles(reader).titles.size(), 2);
}

TEST_F(KeptReaderTest, ACancelledReadKeepsTheConnectionAndAFailedOneLetsItGo)
{
    struct Case
    {
        const char *name;
        std::function<void()> fail;
        bool keeps;
    };
    const std::vector<Case> cases{
        {"cancelled", [] { throw CancelledError(); }, true},
        {"store error", [] { throw StoreError(StoreError::Code::queryFailed, QStringLiteral("broken")); }, false},
        {"other error", [] { throw std::runtime_error("broken"); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        KeptReader reader(*store);
        const Seen before = readTitles(reader);
        auto failing = reader.read(main(), [fail = c.fail](ModelContext &) -> int {
            fail();
            return 0;
        });
        EXPECT_ANY_THROW(runTask(std::move(failing)));
        EXPECT_EQ(reader.isKeeping(), c.keeps);
        // The next read works either way, on a new connection after a failure.
        addRecording(QString::fromLatin1(c.name));
        const Seen after = readTitles(reader);
        EXPECT_TRUE(after.titles.contains(QString::fromLatin1(c.name)));
        EXPECT_TRUE(reader.isKeeping());
        if (c.keeps) {
            EXPECT_EQ(after.connection, before.connection);
        }
    }
}

TEST_F(KeptReaderTest, ReadsUnsavedWorkAndInMemoryStoresOverTheContextItself)
{
    KeptReader reader(*store);
    readTitles(reader);
    auto unsaved = Recording::make();
    unsaved->setTitle(QStringLiteral("Unsaved"));
    main().insert(unsaved);
    const Seen seen = readTitles(reader);
    EXPECT_TRUE(seen.titles.contains(QStringLiteral("Unsaved")));
    EXPECT_EQ(seen.connection, &store->database());

    ModelContainer memory(CorvaneSchemaV2::schema(), CorvaneMigrationPlan::plan(), ModelConfiguration::inMemory());
    KeptReader memoryReader(memory);
    auto reading = memoryReader.read(memory.mainContext(), [](ModelContext &context) { return &context; });
    EXPECT_EQ(runTask(std::move(reading)), &memory.mainContext());
    EXPECT_FALSE(memoryReader.isKeeping());
}

TEST_F(KeptReaderTest, TheContainerClosesWithAReaderKept)
{
    KeptReader reader(*store);
    readTitles(reader);
    ASSERT_TRUE(reader.isKeeping());
    // Would wait for ever if the kept context were not let go first.
    store.reset();
    EXPECT_FALSE(reader.isKeeping());

    // Its file closed cleanly: no connection was left open on it.
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));
    store = openStore(path);
    auto late = reader.read(main(), [](ModelContext &) { return 0; });
    EXPECT_THROW(runTask(std::move(late)), StoreError);
}
