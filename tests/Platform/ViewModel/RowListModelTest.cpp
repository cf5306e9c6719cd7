/*
 * Checks how a keyed list model gets from one set of rows to the next: with distinct keys,
 * setRows() must signal inserts, removes, moves and value changes, and never a reset. Rows are
 * written as short texts that rows() parses and shown() prints back, so tests compare plain string
 * lists. SignalMirror keeps a second copy of the list, updated only when a signal arrives, and
 * both the table of cases and the random rounds require model, mirror and expected list to agree.
 * The other tests cover role numbers, the count signal, repeated keys, single-value edits and
 * calls made from inside a signal.
 */
#include "Platform/ViewModel/RowListModel.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Corvane;

namespace {

// Rows written as "key=value" texts.
std::vector<RowListModel::Row> rows(const QStringList &items)
{
    std::vector<RowListModel::Row> out;
    for (const QString &item : items) {
        // An item without "=" uses its key as its value: "b" gives key b and value b, while "b=2"
        // gives key b and value 2.
        const QStringList parts = item.split(QLatin1Char('='));
        out.push_back({parts[0], {parts.value(1, parts[0])}});
    }
    return out;
}

// Writes the value out every time, so a row made from "b" comes back as "b=b" and expected lists
// need the full form.
QStringList shown(const RowListModel &model)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.keyAt(row) + QLatin1Char('=') + model.data(model.index(row), Qt::UserRole).toString();
    return out;
}

// The four numbers count signals, not rows: in "appendedRun" c and d arrive together and make one
// insert.
struct DiffCase
{
    const char *name;
    QStringList before;
    QStringList after;
    int inserts, removes, moves, changes;
};

class RowListModelDiff : public ::testing::TestWithParam<DiffCase>
{
};

// What a view knows of the list when it follows only the signals: rows it
// read when they were inserted or changed, moved and removed as it is told.
// After a change it must show exactly what the model shows.
class SignalMirror
{
public:
    // Starts from a copy of the model's present rows, so it has to be made before the change under
    // test.
    explicit SignalMirror(RowListModel &model)
        : m_model(model)
        , m_rows(shown(model))
    {
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &m_context,
                         [this](const QModelIndex &, int first, int last) {
                             // Goes upwards, so each row lands at its final place with the ones
                             // before it already in. The values are read during the signal, so the
                             // model must hold them by then.
                             for (int row = first; row <= last; ++row)
                                 m_rows.insert(row, read(row));
                         });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &m_context,
                         [this](const QModelIndex &, int first, int last) { m_rows.remove(first, last - first + 1); });
        QObject::connect(&model, &QAbstractItemModel::rowsMoved, &m_context,
                         [this](const QModelIndex &, int first, int last, const QModelIndex &, int destination) {
                             const QStringList moved = m_rows.mid(first, last - first + 1);
                             m_rows.remove(first, last - first + 1);
                             // Qt gives the destination as counted before the block is taken out.
                             // Moving row 0 of four to the end arrives as 4, and the row goes back
                             // in at 3 once it has been removed; a move towards the front needs no
                             // correction.
                             const int at = destination > first ? destination - int(moved.size()) : destination;
                             for (int i = 0; i < moved.size(); ++i)
                                 m_rows.insert(at + i, moved[i]);
                             // Every row reads as the mirror now has it.
                             for (int row = 0; row < m_rows.size(); ++row)
                                 EXPECT_EQ(m_rows[row].section(u'=', 0, 0), m_model.keyAt(row)) << "after a move";
                         });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &m_context,
                         [this](const QModelIndex &top, const QModelIndex &bottom) {
                             for (int row = top.row(); row <= bottom.row(); ++row)
                                 m_rows[row] = read(row);
                         });
    }

    const QStringList &rows() const { return m_rows; }

private:
    // Reads the model as it is at the time of the signal. A value that changes later without a
    // dataChanged stays old in the mirror and fails the final comparison.
    QString read(int row) const
    {
        return m_model.keyAt(row) + QLatin1Char('=') + m_model.data(m_model.index(row), Qt::UserRole).toString();
    }

    RowListModel &m_model;
    QStringList m_rows;
    // Receiver of all the connections. Declared last, it is destroyed first, which disconnects the
    // handlers before m_rows goes.
    QObject m_context;
};

} // namespace

TEST_P(RowListModelDiff, AppliesTheDifferenceByKeyWithoutAReset)
{
    const DiffCase &c = GetParam();
    RowListModel model({"value"});
    // Filled before the tester, spies and mirror exist, so they see only the step from `before` to
    // `after`.
    model.setRows(rows(c.before));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removes(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    SignalMirror mirror(model);

    model.setRows(rows(c.after));

    // Built from the parsed rows, not from c.after itself, because an item such as "a" is shown as
    // "a=a".
    QStringList expected;
    for (const auto &row : rows(c.after))
        expected << row.key + QLatin1Char('=') + row.values[0].toString();
    EXPECT_EQ(shown(model), expected);
    EXPECT_EQ(mirror.rows(), expected);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(inserts.count(), c.inserts);
    EXPECT_EQ(removes.count(), c.removes);
    EXPECT_EQ(moves.count(), c.moves);
    EXPECT_EQ(changes.count(), c.changes);
}

// In "everythingAtOnce" x is removed, n inserted, c moved ahead of a, and a changed from 1 to 2,
// one signal each. In "keptRowsRenumbered" a and c go as two separate runs, and the remaining b,
// d, e are then neighbours, so their new values share one dataChanged. The move counts pin what
// the model signals, not the fewest moves possible: in "interleaved" b and d could stay while a
// and f move, yet three are expected.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowListModelDiff,
    ::testing::Values(
        DiffCase{"same", {"a", "b", "c"}, {"a", "b", "c"}, 0, 0, 0, 0},
        DiffCase{"appendedRun", {"a", "b"}, {"a", "b", "c", "d"}, 1, 0, 0, 0},
        DiffCase{"insertedInTheMiddle", {"a", "d"}, {"a", "b", "c", "d"}, 1, 0, 0, 0},
        DiffCase{"removedRuns", {"a", "b", "c", "d", "e"}, {"a", "d"}, 0, 2, 0, 0},
        DiffCase{"valueChanged", {"a=1", "b=1"}, {"a=1", "b=2"}, 0, 0, 0, 1},
        DiffCase{"movedToTheFront", {"a", "b", "c"}, {"c", "a", "b"}, 0, 0, 1, 0},
        DiffCase{"reversed", {"a", "b", "c", "d"}, {"d", "c", "b", "a"}, 0, 0, 3, 0},
        DiffCase{"everythingAtOnce", {"a=1", "b", "c", "x"}, {"c", "n", "a=2", "b"}, 1, 1, 1, 1},
        DiffCase{"everyOtherRemoved", {"a", "b", "c", "d", "e", "f"}, {"b", "d", "f"}, 0, 3, 0, 0},
        DiffCase{"everyOtherInserted", {"b", "d", "f"}, {"a", "b", "c", "d", "e", "f"}, 3, 0, 0, 0},
        // A filter that renumbers what it keeps: one dataChanged for the run.
        DiffCase{"keptRowsRenumbered", {"a=1", "b=2", "c=3", "d=4", "e=5"}, {"b=1", "d=2", "e=3"}, 0, 2, 0, 1},
        DiffCase{"changesSplitByAnUnchangedRow", {"a=1", "b=1", "c=1", "d=1"}, {"a=2", "b=2", "c=1", "d=2"}, 0, 0,
                 0, 2},
        DiffCase{"blockMovedToTheFront", {"a", "b", "c", "d", "e"}, {"d", "e", "a", "b", "c"}, 0, 0, 1, 0},
        DiffCase{"firstMovedToTheEnd", {"a", "b", "c", "d"}, {"b", "c", "d", "a"}, 0, 0, 1, 0},
        DiffCase{"interleaved", {"a", "b", "c", "d", "e", "f"}, {"f", "x", "b", "y", "d", "a"}, 2, 2, 3, 0},
        DiffCase{"movedAndChangedBetweenNewRows", {"a=1", "b=1", "c=1"}, {"n", "c=2", "m", "a=2", "o"}, 3, 1, 1, 2},
        DiffCase{"fromEmpty", {}, {"a", "b"}, 1, 0, 0, 0},
        DiffCase{"toEmpty", {"a", "b"}, {}, 0, 1, 0, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RowListModelTest, RolesAreNumberedInOrderAndDisplayReadsTheFirst)
{
    RowListModel model({"title", "count"});
    // Values line up with the role names by position, so "count" reads the second one, 3.
    model.setRows({{QStringLiteral("k"), {QStringLiteral("Standup"), 3}}});
    EXPECT_EQ(model.role("title"), Qt::UserRole);
    EXPECT_EQ(model.role("count"), Qt::UserRole + 1);
    EXPECT_EQ(model.data(model.index(0), Qt::DisplayRole), QVariant(QStringLiteral("Standup")));
    EXPECT_EQ(model.value(0, "count"), QVariant(3));
    EXPECT_FALSE(model.value(1, "count").isValid());
    EXPECT_EQ(model.indexOf(QStringLiteral("k")), 0);
    EXPECT_EQ(model.indexOf(QStringLiteral("missing")), -1);
    EXPECT_EQ(model.roleNames().value(Qt::UserRole + 1), QByteArray("count"));
}

TEST(RowListModelTest, CountIsSignalledOnlyWhenItChanges)
{
    RowListModel model({"value"});
    QSignalSpy count(&model, &RowListModel::countChanged);
    model.setRows(rows({"a", "b"}));
    model.setRows(rows({"b", "a"}));
    model.setRows(rows({"a=2", "b"}));
    // The one signal is for going from no rows to two; the reorder and the changed value both
    // leave two.
    EXPECT_EQ(count.count(), 1);
    model.setRows(rows({"a"}));
    EXPECT_EQ(count.count(), 2);
}

TEST(RowListModelTest, RepeatedKeysReplaceTheListWhole)
{
    RowListModel model({"value"});
    model.setRows(rows({"a", "b"}));
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // With `a` there twice a key no longer names one row, so old and new rows cannot be paired and
    // a reset is expected. Both rows are kept.
    model.setRows(rows({"a=1", "a=2"}));
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(shown(model), (QStringList{QStringLiteral("a=1"), QStringLiteral("a=2")}));
}

TEST(RowListModelTest, SetValueChangesOneRoleOfOneRowAndSignalsOnlyThat)
{
    RowListModel model({"title", "isCurrent"});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    model.setRows({{QStringLiteral("a"), {QStringLiteral("One"), false}},
                   {QStringLiteral("b"), {QStringLiteral("Two"), false}}});
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    EXPECT_TRUE(model.setValue(1, "isCurrent", true));
    ASSERT_EQ(changed.count(), 1);
    // The arguments of dataChanged are first index, last index and roles, hence [0] for the row
    // and [2] for the role list.
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 1);
    EXPECT_EQ(changed[0][2].value<QList<int>>(), QList<int>{model.role("isCurrent")});
    EXPECT_EQ(model.value(1, "isCurrent"), QVariant(true));
    EXPECT_EQ(model.value(1, "title"), QVariant(QStringLiteral("Two")));

    // The same value again, an unknown role and a row outside the list
    // change nothing.
    EXPECT_TRUE(model.setValue(1, "isCurrent", true));
    EXPECT_FALSE(model.setValue(1, "missing", true));
    EXPECT_FALSE(model.setValue(2, "isCurrent", true));
    EXPECT_FALSE(model.setValue(-1, "isCurrent", true));
    // A true result means that the row and role exist, not that something changed: setting the
    // same value returned true without a second signal.
    EXPECT_EQ(changed.count(), 1);
}

// Random lists of up to 60 rows changed at random: removed, inserted, moved
// and changed in every mix, each checked by Qt's model tester and by a view
// that follows only the signals.
TEST(RowListModelTest, RandomDiffsKeepEveryViewInStep)
{
    // A fixed seed gives the same lists on every run, so a failing round can be repeated.
    QRandomGenerator random(39);
    const auto randomRows = [&random] {
        QStringList items;
        // Each key is tried once and kept three times in four, so keys never repeat, which would
        // force a reset, and successive lists share many rows to move or change.
        for (int key = 0; key < 80; ++key) {
            if (random.bounded(4) != 0)
                items << QStringLiteral("k%1=%2").arg(key).arg(random.bounded(3));
        }
        // Shuffle a few neighbours and a few far rows.
        for (int swaps = random.bounded(items.size() / 4 + 1); swaps > 0; --swaps)
            items.swapItemsAt(random.bounded(items.size()), random.bounded(items.size()));
        // bounded() leaves out its limit, so the + 1 lets the whole list through; a draw of 0
        // gives an empty list.
        return items.mid(0, random.bounded(items.size() + 1));
    };
    RowListModel model({"value"});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    SignalMirror mirror(model);
    // Each round starts from the rows the last one left, and the mirror is never filled afresh, so
    // the rounds build on each other.
    for (int round = 0; round < 300; ++round) {
        const QStringList after = randomRows();
        model.setRows(rows(after));
        ASSERT_EQ(shown(model), after) << "round " << round;
        ASSERT_EQ(mirror.rows(), after) << "round " << round;
    }
    EXPECT_EQ(resets.count(), 0);
}

TEST(RowListModelTest, ChangesFromInsideItsOwnSignalsAreRefused)
{
    RowListModel model({"value"});
    model.setRows(rows({"a", "b"}));
    QObject context;
    bool refused = false;
    // The handler runs while the outer setRows() is still at work. setValue() reports its refusal
    // by returning false; the refusal of the inner setRows() shows only in the final rows, which
    // would otherwise hold z.
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, &context, [&] {
        refused = !model.setValue(0, "value", QStringLiteral("x"));
        model.setRows(rows({"z"}));
    });
    model.setRows(rows({"a", "n", "b"}));
    // `refused` starts as false, so this also proves that the handler ran.
    EXPECT_TRUE(refused);
    EXPECT_EQ(shown(model), (QStringList{QStringLiteral("a=a"), QStringLiteral("n=n"), QStringLiteral("b=b")}));
}
