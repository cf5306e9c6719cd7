// The screen table: one row per destination, page and window, each found by
// its route, with the titles, symbols, shortcuts and gates the shell reads.
#include "Corvane/App/AppSettings.h"
#include "Corvane/App/ScreenTable.h"
#include "Corvane/AppState/SidebarDestination.h"
#include "Corvane/Shell/ScreenRoute.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace Corvane;
using Case = SidebarDestination::Case;
using Kind = ScreenRoute::Kind;

// Compares the route table with the destination enum, with itself and with a few fixed
// expectations. The first test goes from the enum to the table, so a destination without a row
// fails; the other two walk the rows the table returns or look up named ones. All of them read the
// same ScreenTable::routes() and change nothing in it, so they can run in any order.
TEST(ScreenTable, EveryDestinationHasARowWithItsTitleAndSymbol)
{
    const ScreenRoutes &routes = ScreenTable::routes();
    // Relies on the enumerators having consecutive values from home to support. A destination
    // declared after support is not visited until the upper bound moves with it.
    for (int kind = int(Case::home); kind <= int(Case::support); ++kind) {
        const QString name = SidebarDestination::caseName(Case(kind));
        SCOPED_TRACE(name.toStdString());
        const ScreenRoute *row = routes.find(name);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->kind, Kind::destination);
        EXPECT_FALSE(row->symbol.isEmpty());
        ASSERT_NE(row->titleId, nullptr);
    }
    // titleId is a C string, so the characters are compared; a plain == would compare addresses.
    EXPECT_STREQ(routes.find(QStringLiteral("recentlyDeleted"))->titleId, "sidebar.destination.recentlyDeleted");
    EXPECT_STREQ(routes.find(QStringLiteral("person"))->titleId, "detail.person.title");
    EXPECT_EQ(routes.find(QStringLiteral("addPeople"))->symbol, QStringLiteral("person.crop.circle.badge.plus"));
    EXPECT_EQ(routes.find(QStringLiteral("nowhere")), nullptr);
}

TEST(ScreenTable, RoutesAndShortcutsAreUniqueAndTheGoShortcutsAreInOrder)
{
    QSet<QString> names;
    // Filled in row order with entries such as "Ctrl+1=home", so the list compared below pins the
    // order of the rows as well as the keys. A shortcut given to any further row changes the list
    // and fails the test.
    QStringList goOrder;
    for (const ScreenRoute &row : ScreenTable::routes().rows()) {
        EXPECT_FALSE(names.contains(row.route)) << row.route.toStdString();
        names.insert(row.route);
        if (!row.shortcut.isEmpty())
            goOrder << row.shortcut + QLatin1Char('=') + row.route;
    }
    EXPECT_EQ(goOrder,
              (QStringList{"Ctrl+1=home", "Ctrl+2=queue", "Ctrl+3=transcriptions", "Ctrl+4=dictations", "Ctrl+5=search",
                           "Ctrl+6=askVault"}));
    // A gate is a pointer to the settings key itself and is compared by address, so a different
    // key with the same content does not match.
    EXPECT_EQ(ScreenTable::routes().find(QStringLiteral("dictations"))->gate, &AppSettings::dictationsEnabled);
    EXPECT_EQ(ScreenTable::routes().find(QStringLiteral("askVault"))->gate, &AppSettings::askVaultEnabled);
}

TEST(ScreenTable, WindowsKeepTheirSizesAndBuiltScreensNameTheirFile)
{
    struct Window
    {
        const char *id;
        QSize minimum;
        bool fixed;
    };
    const std::vector<Window> windows{
        {"live-captions", {600, 280}, false},    {"live-captions-prereq", {480, 360}, false},
        {"live-dictation", {180, 96}, true},     {"quick-dictate", {480, 200}, false},
        {"dictation-prereq", {480, 360}, false},
    };
    for (const Window &window : windows) {
        SCOPED_TRACE(window.id);
        const ScreenRoute *row = ScreenTable::routes().find(QString::fromLatin1(window.id));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->kind, Kind::window);
        EXPECT_EQ(row->minimumSize, window.minimum);
        EXPECT_EQ(row->fixedSize, window.fixed);
    }
    for (const ScreenRoute &row : ScreenTable::routes().rows()) {
        if (!row.hasScreen())
            continue;
        SCOPED_TRACE(row.route.toStdString());
        EXPECT_TRUE(row.componentUrl().startsWith(QStringLiteral("qrc:/Corvane/Screens/")));
        EXPECT_TRUE(row.componentUrl().endsWith(QStringLiteral("View.qml")));
    }
}
