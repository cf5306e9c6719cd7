// The store's write-ahead log is merged into its file by a worker with a
// connection of its own, never inside the writer's commits: the log stays
// bounded, readers keep their snapshot, and stopping the worker at any moment
// leaves a file the writer closes cleanly.
#include "Platform/Store/StoreTestSupport.h"

#include "Models/Recording.h"
#include "Platform/Store/SqliteDatabase.h"
#include "Platform/Store/WalCheckpointer.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <gtest/gtest.h>

#include <thread>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

constexpr auto kPatience = 120s; // a state the worker reaches, not a speed

// A WAL file with one table of page-sized rows.
struct LogFile
{
    LogFile()
    {
        SqliteDatabase setup(path, SqliteDatabase::OpenMode::createIfMissing);
        setup.execute(QStringLiteral("PRAGMA journal_mode = WAL"));
        setup.execute(QStringLiteral("CREATE TABLE item (id INTEGER PRIMARY KEY, version INTEGER, body BLOB)"));
    }

    std::unique_ptr<SqliteDatabase> open() const
    {
        return std::make_unique<SqliteDatabase>(path, SqliteDatabase::OpenMode::existingOnly);
    }

    qint64 logBytes() const { return QFileInfo(path + QStringLiteral("-wal")).size(); }

    // How many times the log was started again from its beginning (the
    // checkpoint sequence in its header).
    quint32 logRestarts() const
    {
        QFile log(path + QStringLiteral("-wal"));
        if (!log.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray header = log.read(16);
        return header.size() == 16 ? qFromBigEndian<quint32>(header.constData() + 12) : 0;
    }

    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("log.sqlite"));
};

// One transaction of `rows` new rows of about a page each.
void insertRows(SqliteDatabase &db, int rows)
{
    db.query(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                            "INSERT INTO item (version, body) SELECT 0, randomblob(3000) FROM n"),
             {qint64(rows)});
}

qint64 single(SqliteDatabase &db, const QString &sql)
{
    return std::get<qint64>(db.query(sql).front().front());
}

QString quickCheck(const QString &path)
{
    SqliteDatabase db(path, SqliteDatabase::OpenMode::existingOnly);
    return std::get<QString>(db.query(QStringLiteral("PRAGMA quick_check")).front().front());
}

} // namespace

TEST(WalCheckpointer, KeepsTheLogBoundedWhileAnotherThreadCommitsWithoutPause)
{
    LogFile file;
    constexpr int kTransactions = 400;
    constexpr int kRowsPerTransaction = 8;
    const WalCheckpointer::Limits limits{64, 256};
    int passes = 0;
    int writerCheckpoints = 0;
    quint32 restarts = 0;
    qint64 largestLog = 0;
    // The writer and its hook live on a thread of their own, as the GUI
    // thread is to the app's worker.
    std::thread writerThread([&] {
        auto writer = file.open();
        WalCheckpointer checkpointer(*writer, file.path, limits);
        for (int t = 0; t < kTransactions; ++t) {
            insertRows(*writer, kRowsPerTransaction);
            largestLog = std::max(largestLog, file.logBytes());
        }
        checkpointer.waitUntilIdle(kPatience);
        passes = checkpointer.finishedPasses();
        writerCheckpoints = checkpointer.writerCheckpoints();
        restarts = file.logRestarts(); // the writer's close removes the log
    });
    writerThread.join();

    const qint64 written = qint64(kTransactions) * kRowsPerTransaction * 4096;
    EXPECT_GT(passes, 0);
    // The log was started again many times, so it never held more than a
    // fraction of what was written (without checkpoints it would hold all).
    EXPECT_GE(restarts, 3u);
    EXPECT_LT(largestLog, written / 3) << "passes " << passes << ", writer checkpoints " << writerCheckpoints;
    EXPECT_EQ(countRows(file.path, QStringLiteral("SELECT count(*) FROM item")),
              kTransactions * kRowsPerTransaction);
    EXPECT_EQ(quickCheck(file.path), QStringLiteral("ok"));
}

TEST(WalCheckpointer, WorkerMergesAfterTheWriterStopsAndTheNextCommitRestartsTheLog)
{
    LogFile file;
    auto writer = file.open();
    // The writer never merges itself here: everything is the worker's.
    WalCheckpointer checkpointer(*writer, file.path, {64, 1'000'000});
    EXPECT_EQ(single(*writer, QStringLiteral("PRAGMA wal_autocheckpoint")), 0);
    for (int t = 0; t < 20; ++t)
        insertRows(*writer, 8);
    insertRows(*writer, 80); // past the threshold alone: a pass follows it, whenever the log restarted before
    ASSERT_TRUE(checkpointer.waitUntilIdle(kPatience));
    EXPECT_GT(checkpointer.finishedPasses(), 0);
    EXPECT_EQ(checkpointer.writerCheckpoints(), 0);
    const qint64 logBefore = file.logBytes();
    const quint32 restartsBefore = file.logRestarts();

    // Everything was merged while the writer was idle: its next transaction
    // writes from the start of the log instead of growing it.
    insertRows(*writer, 8);
    EXPECT_EQ(file.logRestarts(), restartsBefore + 1);
    EXPECT_EQ(file.logBytes(), logBefore);
    EXPECT_EQ(single(*writer, QStringLiteral("SELECT count(*) FROM item")), 21 * 8 + 80);
}

TEST(WalCheckpointer, ReaderKeepsItsSnapshotWhileTheWorkerMerges)
{
    LogFile file;
    auto writer = file.open();
    WalCheckpointer checkpointer(*writer, file.path, {16, 1'000'000});
    for (int t = 0; t < 30; ++t)
        insertRows(*writer, 4);
    ASSERT_TRUE(checkpointer.waitUntilIdle(kPatience));

    const QString view = QStringLiteral("SELECT count(*), total(version), max(id), total(length(body)) FROM item");
    auto reader = file.open();
    reader->execute(QStringLiteral("BEGIN"));
    const auto snapshot = reader->query(view);

    // Rows the reader sees are changed and deleted, more are added, and the
    // worker merges what it may meanwhile.
    const int passesBefore = checkpointer.finishedPasses();
    for (int t = 0; t < 30; ++t) {
        writer->execute(QStringLiteral("BEGIN"));
        writer->execute(QStringLiteral("UPDATE item SET version = version + 1, body = randomblob(2000) "
                                       "WHERE id % 3 = %1").arg(t % 3));
        writer->execute(QStringLiteral("DELETE FROM item WHERE id % 17 = %1").arg(t % 17));
        writer->execute(QStringLiteral("COMMIT"));
        insertRows(*writer, 4);
    }
    ASSERT_TRUE(checkpointer.waitUntilIdle(kPatience));
    EXPECT_GT(checkpointer.finishedPasses(), passesBefore);

    EXPECT_EQ(reader->query(view), snapshot);
    reader->execute(QStringLiteral("COMMIT"));
    const auto now = reader->query(view);
    EXPECT_NE(now, snapshot);
    EXPECT_EQ(now, writer->query(view));
    EXPECT_EQ(quickCheck(file.path), QStringLiteral("ok"));
}

TEST(WalCheckpointer, StoppingDuringAPassLeavesTheWriterAFileItClosesCleanly)
{
    // Each round stops the worker at a different point of its pass over a
    // large log (woken, merging, or done).
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        LogFile file;
        auto writer = file.open();
        {
            WalCheckpointer checkpointer(*writer, file.path, {1, 1'000'000});
            insertRows(*writer, 3000); // asks for a pass over about 12 MB
            if (round == 1)
                std::this_thread::yield();
            if (round == 2) {
                ASSERT_TRUE(checkpointer.waitUntilIdle(kPatience));
            }
        }
        // The writer has SQLite's automatic checkpoint back, and goes on.
        EXPECT_EQ(single(*writer, QStringLiteral("PRAGMA wal_autocheckpoint")), 1000);
        insertRows(*writer, 1);
        writer.reset();
        // The last connection merged the log and removed it.
        EXPECT_FALSE(QFileInfo::exists(file.path + QStringLiteral("-wal")));
        EXPECT_EQ(countRows(file.path, QStringLiteral("SELECT count(*) FROM item")), 3001);
        EXPECT_EQ(quickCheck(file.path), QStringLiteral("ok"));
    }
}

TEST(WalCheckpointer, OnlyAStoreFileHasAWorker)
{
    struct Case
    {
        const char *name;
        ModelConfiguration configuration;
        bool hasWorker;
        qint64 writerAutomaticCheckpoint;
    };
    QTemporaryDir dir;
    const Case cases[] = {
        {"file", ModelConfiguration::file(dir.filePath(QStringLiteral("store.sqlite"))), true, 0},
        {"memory", ModelConfiguration::inMemory(), false, 1000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ModelContainer container(CorvaneSchemaV2::schema(), CorvaneMigrationPlan::plan(), c.configuration);
        EXPECT_EQ(container.findChild<WalCheckpointer *>() != nullptr, c.hasWorker);
        EXPECT_EQ(single(container.database(), QStringLiteral("PRAGMA wal_autocheckpoint")),
                  c.writerAutomaticCheckpoint);
    }
}

TEST(WalCheckpointer, StoreSavesPastTheThresholdAreMergedByTheWorkerAndTheLogIsGoneAfterClosing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("store.sqlite"));
    constexpr int kSaves = 30;
    constexpr int kPerSave = 100;
    const QString longTitle(1500, QLatin1Char('t'));
    {
        auto container = openStore(path);
        auto *worker = container->findChild<WalCheckpointer *>();
        ASSERT_NE(worker, nullptr);
        // About 150 pages a save: the log passes the worker's threshold
        // several times, and every save checks the file first, while the
        // worker grows it.
        for (int s = 0; s < kSaves; ++s) {
            auto &context = container->mainContext();
            for (int i = 0; i < kPerSave; ++i)
                context.insert(Recording::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), 1.0,
                                               std::nullopt, RecordingSource::microphone,
                                               longTitle + QString::number(s * kPerSave + i)));
            ASSERT_NO_THROW(context.save()) << "save " << s;
        }
        ASSERT_TRUE(worker->waitUntilIdle(kPatience));
        EXPECT_GT(worker->finishedPasses(), 0);
    }
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));
    EXPECT_EQ(countRows(path, QStringLiteral("SELECT count(*) FROM \"Recording\"")), kSaves * kPerSave);
    EXPECT_EQ(quickCheck(path), QStringLiteral("ok"));
}

// Every save checks the file's header and size while the worker may be
// merging into it. Many small saves make a merge fall between the two reads
// often: taken in the wrong order they saw a header counting pages the file
// did not hold yet, and refused a sound save as a truncated file.
TEST(WalCheckpointer, NoSaveIsRefusedAsATruncatedFileWhileTheWorkerGrowsTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("store.sqlite"));
    constexpr int kSaves = 1500;
    const QString longTitle(1500, QLatin1Char('t'));
    auto container = openStore(path);
    auto &context = container->mainContext();
    for (int s = 0; s < kSaves; ++s) {
        for (int i = 0; i < 3; ++i)
            context.insert(Recording::make(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), 1.0, std::nullopt,
                                           RecordingSource::microphone, longTitle + QString::number(s * 3 + i)));
        ASSERT_NO_THROW(context.save()) << "save " << s;
    }
    EXPECT_GT(container->findChild<WalCheckpointer *>()->finishedPasses(), 0);
}
