#include "Platform/ViewModel/RowListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Corvane;

namespace {

// Rows written as "key=value" texts.
std::vector<RowListModel::Row> rows(const QStringList &items)
{
    std::vector<RowListModel::Row> out;
    for (const QString &item : items) {
        const QStringList parts = item.split(QLatin1Char('='));
        out.push_back({parts[0], {parts.value(1, parts[0])}});
    }
    return out;
}

QStringList shown(const RowListModel &model)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.keyAt(row) + QLatin1Char('=') + model.data(model.index(row), Qt::UserRole).toString();
    return out;
}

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

} // namespace

TEST_P(RowListModelDiff, AppliesTheDifferenceByKeyWithoutAReset)
{
    const DiffCase &c = GetParam();
    RowListModel model({"value"});
    model.setRows(rows(c.before));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removes(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    model.setRows(rows(c.after));

    QStringList expected;
    for (const auto &row : rows(c.after))
        expected << row.key + QLatin1Char('=') + row.values[0].toString();
    EXPECT_EQ(shown(model), expected);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(inserts.count(), c.inserts);
    EXPECT_EQ(removes.count(), c.removes);
    EXPECT_EQ(moves.count(), c.moves);
    EXPECT_EQ(changes.count(), c.changes);
}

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
        DiffCase{"fromEmpty", {}, {"a", "b"}, 1, 0, 0, 0},
        DiffCase{"toEmpty", {"a", "b"}, {}, 0, 1, 0, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RowListModelTest, RolesAreNumberedInOrderAndDisplayReadsTheFirst)
{
    RowListModel model({"title", "count"});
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
    EXPECT_EQ(count.count(), 1);
    model.setRows(rows({"a"}));
    EXPECT_EQ(count.count(), 2);
}

TEST(RowListModelTest, RepeatedKeysReplaceTheListWhole)
{
    RowListModel model({"value"});
    model.setRows(rows({"a", "b"}));
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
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
    EXPECT_EQ(changed.count(), 1);
}
