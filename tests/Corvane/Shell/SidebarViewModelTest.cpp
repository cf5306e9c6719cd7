// The sidebar's rows and shortcuts over the shared coordinator: selection
// marks follow it, flags gate dictations and askVault (coming soon, choices
// ignored), the table's Ctrl+1…6 pick the Go destinations, and the detail
// column follows.
#include "Corvane/App/AppSettings.h"
#include "Corvane/App/ScreenTable.h"
#include "Corvane/AppState/AppCoordinator.h"
#include "Corvane/Shell/DetailRouterViewModel.h"
#include "Corvane/Shell/SidebarViewModel.h"

#include "support/TestUserDefaults.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using Case = SidebarDestination::Case;

namespace {

// Reads one role from column 0 of each row, in row order, as text. A bool role comes out as "true"
// or "false", so the tests compare flags as strings.
QStringList sidebarColumn(const QAbstractItemModel &model, int role)
{
    QStringList values;
    for (int row = 0; row < model.rowCount(); ++row)
        values.append(model.index(row, 0).data(role).toString());
    return values;
}

// The row whose destination role equals the name, or -1 when no row has it, because indexOf
// reports a miss that way.
int rowOf(const QAbstractItemModel &model, const QString &destination)
{
    return sidebarColumn(model, SidebarNavListModel::DestinationRole).indexOf(destination);
}

} // namespace

TEST(Sidebar, RowsInOrderWithSectionsAndLooks)
{
    TestUserDefaults defaults;
    AppCoordinator coordinator;
    SidebarViewModel sidebar(coordinator, *defaults, ScreenTable::routes());
    const auto &items = *sidebar.navigationItems();
    // Watches the model's signals and indexes for as long as it lives; in Fatal mode a broken
    // model rule aborts the run instead of failing one check. It is declared after the sidebar, so
    // it is destroyed before the model it watches.
    QAbstractItemModelTester tester(sidebar.navigationItems(), QAbstractItemModelTester::FailureReportingMode::Fatal);

    EXPECT_EQ(sidebarColumn(items, SidebarNavListModel::DestinationRole),
              (QStringList{"home", "queue", "transcriptions", "dictations", "search", "askVault", "recentlyDeleted"}));
    EXPECT_EQ(sidebarColumn(items, SidebarNavListModel::SectionRole),
              (QStringList{"primary", "primary", "history", "history", "history", "history", "history"}));
    EXPECT_EQ(sidebarColumn(items, SidebarNavListModel::TitleIdRole)[2], QStringLiteral("sidebar.destination.transcriptions"));
    EXPECT_EQ(sidebarColumn(items, SidebarNavListModel::IsDimRole),
              (QStringList{"false", "false", "false", "false", "false", "false", "true"}));
    // Nothing has been selected yet: a new coordinator starts at Home, so row 0 carries the mark.
    EXPECT_EQ(sidebarColumn(items, SidebarNavListModel::IsSelectedRole)[0], QStringLiteral("true"));
}

TEST(Sidebar, ShortcutsPickTheGoDestinationsUnlessTheirFlagIsOff)
{
    struct Row
    {
        int number;
        const char *expected; // the selection after the shortcut; "home" when ignored
        bool dictationsOn;
        bool askVaultOn;
    };
    // The first six rows have both flags on. Then each flag is switched off against its own
    // shortcut, and both against Ctrl+5, which no flag gates. Numbers 0 and 7 lie just outside the
    // table and find no shortcut.
    const std::vector<Row> cases{
        {1, "home", true, true},       {2, "queue", true, true},  {3, "transcriptions", true, true},
        {4, "dictations", true, true}, {5, "search", true, true}, {6, "askVault", true, true},
        {4, "home", false, true},      {6, "home", true, false},  {5, "search", false, false},
        {0, "home", true, true},       {7, "home", true, true},
    };
    for (const Row &row : cases) {
        SCOPED_TRACE(row.number);
        TestUserDefaults defaults;
        // Both flags are written before the sidebar is built, so this checks the values it starts
        // with; a change under a living sidebar is tested below.
        defaults->setValue(AppSettings::dictationsEnabled, row.dictationsOn);
        defaults->setValue(AppSettings::askVaultEnabled, row.askVaultOn);
        AppCoordinator coordinator;
        SidebarViewModel sidebar(coordinator, *defaults, ScreenTable::routes());
        // What the window's shortcut for Ctrl+<number> does: choose its route.
        const auto &shortcuts = *sidebar.shortcuts();
        // Row {4, "dictations"} looks for "Ctrl+4" and selects the route found beside it. For 0
        // and 7 no sequence matches, select is not called and the selection stays at home.
        const QString sequence = QStringLiteral("Ctrl+%1").arg(row.number);
        for (int i = 0; i < shortcuts.rowCount(); ++i) {
            if (shortcuts.value(i, "sequence").toString() == sequence)
                sidebar.select(shortcuts.value(i, "route").toString());
        }
        EXPECT_EQ(sidebar.selectedDestination(), QString::fromLatin1(row.expected));
    }
}

TEST(Sidebar, AFlagSwitchedOffMarksTheRowAndIgnoresItsChoice)
{
    TestUserDefaults defaults;
    AppCoordinator coordinator;
    SidebarViewModel sidebar(coordinator, *defaults, ScreenTable::routes());
    auto &items = *sidebar.navigationItems();
    QAbstractItemModelTester tester(&items, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Looked up by name rather than written as 3, so a reordered sidebar does not break this test.
    const int dictations = rowOf(items, QStringLiteral("dictations"));
    // Attached before the flag changes, so the count below covers exactly what that write causes.
    QSignalSpy changed(&items, &QAbstractItemModel::dataChanged);

    EXPECT_FALSE(items.index(dictations).data(SidebarNavListModel::IsComingSoonRole).toBool());
    defaults->setValue(AppSettings::dictationsEnabled, false);
    // Read straight after the write with no event loop in between: the model has to follow the
    // defaults synchronously.
    EXPECT_TRUE(items.index(dictations).data(SidebarNavListModel::IsComingSoonRole).toBool());
    // An assertion, not an expectation, because the next line takes the first recorded signal and
    // needs one to exist.
    ASSERT_EQ(changed.count(), 1) << "only the row that changed";
    EXPECT_EQ(changed.first().at(0).value<QModelIndex>().row(), dictations);
    EXPECT_FALSE(sidebar.isEnabled(QStringLiteral("dictations")));
    // This flag was not written here and still reads as enabled, so switching one destination off
    // leaves the other alone.
    EXPECT_TRUE(sidebar.isEnabled(QStringLiteral("askVault")));
    EXPECT_FALSE(sidebar.select(QStringLiteral("dictations")));
    EXPECT_EQ(sidebar.selectedDestination(), QStringLiteral("home"));
}

// A page pushed over a destination (a transcript over Transcriptions, the
// booth over Home): that destination's row goes back to its root.
TEST(Sidebar, TheSelectedRowReturnsFromAPushedPageToItsRoot)
{
    TestUserDefaults defaults;
    AppCoordinator coordinator;
    SidebarViewModel sidebar(coordinator, *defaults, ScreenTable::routes());
    // Home is selected from the start, so for it the first select below changes nothing and its
    // result is not checked. Both rounds share one coordinator; the first must leave the path
    // empty for the size check of the second to hold.
    for (const char *destination : {"home", "transcriptions"}) {
        SCOPED_TRACE(destination);
        const QString name = QString::fromLatin1(destination);
        sidebar.select(name);
        coordinator.pushDetail({QStringLiteral("transcript"), std::nullopt});
        ASSERT_EQ(coordinator.detailPath().size(), 1);
        // True although the selected destination stays the same: select reports that something
        // changed, here the pushed page being taken off.
        EXPECT_TRUE(sidebar.select(name));
        EXPECT_TRUE(coordinator.detailPath().isEmpty());
        EXPECT_EQ(sidebar.selectedDestination(), name);
        EXPECT_FALSE(sidebar.select(name)) << "at the root already";
    }
}

TEST(Sidebar, SelectionMarksAndTheDetailColumnFollowTheCoordinator)
{
    TestUserDefaults defaults;
    AppCoordinator coordinator;
    SidebarViewModel sidebar(coordinator, *defaults, ScreenTable::routes());
    // The router and the sidebar are given the same coordinator and not each other, so whatever
    // the detail column shows below has travelled through it.
    DetailRouterViewModel detail(coordinator, ScreenTable::routes(), nullptr);
    auto &items = *sidebar.navigationItems();
    QAbstractItemModelTester tester(&items, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy destination(&detail, &DetailRouterViewModel::destinationChanged);

    EXPECT_EQ(detail.destination(), QStringLiteral("home"));
    EXPECT_TRUE(sidebar.select(QStringLiteral("search")));
    EXPECT_FALSE(sidebar.select(QStringLiteral("search"))) << "already selected";
    // "person" is a real destination, set further down with its record, but a bare name cannot
    // supply that record.
    EXPECT_FALSE(sidebar.select(QStringLiteral("person"))) << "needs a record";
    EXPECT_FALSE(sidebar.select(QStringLiteral("nowhere")));
    // Four calls, one signal: the repeated and the two refused choices must not announce a change.
    EXPECT_EQ(destination.count(), 1);
    EXPECT_EQ(detail.destination(), QStringLiteral("search"));
    EXPECT_EQ(detail.titleId(), QStringLiteral("sidebar.destination.search"));
    EXPECT_FALSE(detail.hasScreen());
    EXPECT_EQ(sidebarColumn(items, SidebarNavListModel::IsSelectedRole).count(QStringLiteral("true")), 1);
    EXPECT_TRUE(items.index(rowOf(items, QStringLiteral("search"))).data(SidebarNavListModel::IsSelectedRole).toBool());

    // Support is a destination without a row in the list, so the mark leaves "search" and lands
    // nowhere.
    sidebar.selectSupport();
    EXPECT_EQ(detail.destination(), QStringLiteral("support"));
    EXPECT_EQ(sidebarColumn(items, SidebarNavListModel::IsSelectedRole).count(QStringLiteral("true")), 0);
    // Set on the coordinator directly, past the sidebar's select, which refuses this destination
    // by name.
    coordinator.setSelection(SidebarDestination::person({QStringLiteral("s"), QStringLiteral("Speaker"), 3}));
    EXPECT_EQ(detail.destination(), QStringLiteral("person"));
    EXPECT_EQ(detail.titleId(), QStringLiteral("detail.person.title"));
    // With no selection the two views differ on purpose: the router falls back to Home while the
    // sidebar reports an empty destination.
    coordinator.setSelection(std::nullopt);
    EXPECT_EQ(detail.destination(), QStringLiteral("home")) << "no selection shows Home";
    EXPECT_TRUE(sidebar.selectedDestination().isEmpty());
}
