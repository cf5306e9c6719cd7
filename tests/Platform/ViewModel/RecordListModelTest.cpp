/*
 * Checks that a list model over stored recordings keeps up with what is saved. The fixture tests
 * save into an in-memory container and then compare the list's titles and the signals it sent;
 * without a settle time they expect the list to be up to date as soon as save() returns. The
 * settle-time test and the last one wait with qWaitFor instead, because there the rows may arrive
 * later. The last test also builds its list from a function that reads rows in a context handed to
 * it, and records which thread that function ran on.
 */
#include "RecordingTitleList.h"

#include "Models/Speaker.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/CorvaneSchemaV2.h"
#include "Platform/Store/ModelContainer.h"
#include "support/TempDir.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

class RecordListModelTest : public ::testing::Test
{
protected:
    ModelContainer container{CorvaneSchemaV2::schema(), CorvaneMigrationPlan::plan(), ModelConfiguration::inMemory()};

    // Saves once per call, which the insert and fetch counts in the tests rely on.
    void store(ModelContext &context, const QString &title)
    {
        auto recording = Recording::make();
        recording->setTitle(title);
        context.insert(recording);
        context.save();
    }

    static QStringList titles(const QAbstractItemModel &model)
    {
        QStringList out;
        for (int row = 0; row < model.rowCount(); ++row)
            out << model.data(model.index(row, 0), Qt::UserRole).toString();
        return out;
    }
};

} // namespace

TEST_F(RecordListModelTest, FetchesAtOnceAndRefetchesAfterEverySaveOfItsRecords)
{
    store(container.mainContext(), QStringLiteral("Standup"));
    RecordingTitleList list(container.mainContext());
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The spies start after the constructor's own fetch, so the row for "Standup" is in none of
    // their counts.
    QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&list, &QAbstractItemModel::rowsInserted);
    QSignalSpy changes(&list, &QAbstractItemModel::dataChanged);
    QSignalSpy countChanged(&list, &RecordListModel::countChanged);
    EXPECT_EQ(titles(list), QStringList{QStringLiteral("Standup")});
    EXPECT_EQ(list.count(), 1);

    // Saved through the same context, and through another one.
    store(container.mainContext(), QStringLiteral("Interview"));
    // This context is not the one the list fetches through, so its save has to reach the list by
    // way of the container.
    auto other = container.makeContext();
    store(*other, QStringLiteral("Retro"));
    EXPECT_EQ(titles(list),
              (QStringList{QStringLiteral("Interview"), QStringLiteral("Retro"), QStringLiteral("Standup")}));
    // One insert for each save: "Interview" goes in before "Standup", then "Retro" between the
    // two, since the fetch sorts by title.
    EXPECT_EQ(inserts.count(), 2);
    EXPECT_EQ(countChanged.count(), 2);

    // An edit that is saved shows (the list had answered from what it
    // fetched, not from the changed record); one that is not yet saved does
    // not. The row keeps its place in the model and changes its value.
    auto first = list.recordAt(0);
    ASSERT_TRUE(first);
    first->setTitle(QStringLiteral("Board meeting"));
    EXPECT_EQ(titles(list).first(), QStringLiteral("Interview"));
    EXPECT_EQ(changes.count(), 0);
    container.mainContext().save();
    // "Board meeting" still sorts before "Retro", so row 0 stays where it is and only its value is
    // signalled.
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(countChanged.count(), 2) << "same number of rows";
    EXPECT_EQ(titles(list).first(), QStringLiteral("Board meeting"));

    // Deleted records leave the list.
    container.mainContext().deleteModel(list.recordAt(2));
    container.mainContext().save();
    // Row 2 was "Standup", the last by title.
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(titles(list), (QStringList{QStringLiteral("Board meeting"), QStringLiteral("Retro")}));
    EXPECT_EQ(resets.count(), 0) << "a refetch applies its differences, never a reset";
}

TEST_F(RecordListModelTest, AFailedFetchKeepsTheRowsUntilTheNextSave)
{
    store(container.mainContext(), QStringLiteral("Standup"));
    RecordingTitleList list(container.mainContext());
    // The flag clears itself when the fetch throws, so only the fetch after saving "Retro" fails.
    // It throws before the list's records are replaced, so records and rows still match.
    list.failNextFetch = true;
    store(container.mainContext(), QStringLiteral("Retro"));
    EXPECT_EQ(titles(list), QStringList{QStringLiteral("Standup")});
    store(container.mainContext(), QStringLiteral("Interview"));
    // The next fetch reads the whole store, so "Retro" turns up together with "Interview".
    EXPECT_EQ(titles(list),
              (QStringList{QStringLiteral("Interview"), QStringLiteral("Retro"), QStringLiteral("Standup")}));
}

TEST_F(RecordListModelTest, SavesOfOtherRecordClassesLeaveTheListAlone)
{
    RecordingTitleList list(container.mainContext());
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
    // The list was given only the entity name of Recording, so a saved Speaker is not one of its
    // records.
    auto speaker = Speaker::make();
    container.mainContext().insert(speaker);
    container.mainContext().save();
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(list.count(), 0);
}

TEST_F(RecordListModelTest, OutOfRangeRowsAndChildIndexesHoldNothing)
{
    store(container.mainContext(), QStringLiteral("Only"));
    RecordingTitleList list(container.mainContext());
    // With one row stored, index(1, 0) is past the end and gives an invalid index, for which
    // data() must return an empty QVariant.
    EXPECT_FALSE(list.data(list.index(1, 0), Qt::UserRole).isValid());
    // A flat list must report no rows under a valid parent, or a view would take its rows for a
    // tree.
    EXPECT_EQ(list.rowCount(list.index(0, 0)), 0);
    EXPECT_EQ(list.recordAt(-1), nullptr);
    EXPECT_EQ(list.recordAt(1), nullptr);
    EXPECT_EQ(list.roleNames().value(list.role("title")), QByteArray("title"));
    EXPECT_EQ(list.role("missing"), -1);
}

// A burst of saves (the pipeline storing segments one by one) costs a list
// with a settle time one fetch, made when the time has run out; an explicit
// refetch is still at once and drops the pending one.
TEST_F(RecordListModelTest, WithASettleTimeABurstOfSavesIsFetchedOnce)
{
    RecordingTitleList list(container.mainContext());
    list.setSettleTime(std::chrono::milliseconds(50));
    // Read after the constructor's fetch, so the later checks count only what the saves cause.
    const int initial = list.fetches;
    for (int i = 0; i < 5; ++i)
        store(container.mainContext(), QStringLiteral("Take %1").arg(i));
    EXPECT_EQ(list.fetches, initial) << "nothing fetched while saves come in";
    EXPECT_EQ(list.count(), 0);
    // Waiting this way processes events, which gives the held refetch its chance to run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.count() == 5; }, 5000));
    EXPECT_EQ(list.fetches, initial + 1);

    store(container.mainContext(), QStringLiteral("Later"));
    list.refetch();
    EXPECT_EQ(list.count(), 6);
    const int afterRefetch = list.fetches;
    // Three times the settle time, long enough for a refetch that was still held to show up in the
    // counter.
    QTest::qWait(150);
    EXPECT_EQ(list.fetches, afterRefetch) << "the held refetch was dropped";
}

// A list that reads much reads on a worker through a connection of its own,
// over a stored file, and applies only its newest read; a store in memory has
// no second connection and is read at once on the GUI thread.
TEST(RecordListModelReadTest, AReadFetchRunsOffTheGuiThreadOverAFileAndAtOnceInMemory)
{
    // Declared outside the loop, so the directory outlives the container that keeps its file
    // there.
    TempDir dir;
    struct Row
    {
        const char *name;
        ModelConfiguration configuration;
        bool onWorker;
    };
    for (const Row &row : {Row{"file", ModelConfiguration::file(dir.filePath(QStringLiteral("Corvane.sqlite"))), true},
                           Row{"memory", ModelConfiguration::inMemory(), false}}) {
        SCOPED_TRACE(row.name);
        ModelContainer container{CorvaneSchemaV2::schema(), CorvaneMigrationPlan::plan(), row.configuration};
        auto recording = Recording::make();
        recording->setTitle(QStringLiteral("Standup"));
        container.mainContext().insert(recording);
        container.mainContext().save();

        // Atomic because the read may run on a worker while the test thread looks at the counts.
        // Both are declared before the list, as the read function holds them by reference.
        std::atomic<int> offThread{0};
        std::atomic<int> reads{0};
        QThread *gui = QThread::currentThread();
        RecordListModel list(container, {Recording::entity().name}, {QByteArrayLiteral("title")},
                             RecordListModel::ReadFetchMaker([&] {
                                 return [&](ModelContext &context) {
                                     ++reads;
                                     if (QThread::currentThread() != gui)
                                         ++offThread;
                                     // The rows carry only texts, so no record fetched on a worker
                                     // reaches the list's thread.
                                     std::vector<RowListModel::Row> rows;
                                     for (const auto &stored : context.fetch<Recording>())
                                         rows.push_back({stored->id().toString(), {stored->title()}});
                                     return rows;
                                 };
                             }));
        list.refetch();
        list.refetch(); // the first read is dropped for the newer one
        ASSERT_TRUE(QTest::qWaitFor([&] { return list.count() == 1; }, 10000));
        EXPECT_EQ(list.value(0, "title").toString(), QStringLiteral("Standup"));
        // Compared with the number of reads rather than a fixed count, since a dropped read may or
        // may not have run: over the file each one must be off the GUI thread, in memory none.
        EXPECT_EQ(offThread.load(), row.onWorker ? reads.load() : 0);

        recording->setTitle(QStringLiteral("Retro"));
        container.mainContext().save();
        EXPECT_TRUE(QTest::qWaitFor([&] { return list.value(0, "title").toString() == u"Retro"; }, 10000));
    }
}
