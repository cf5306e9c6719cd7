// The settings window: the pane shown follows "settings.lastCategory" (also
// when another screen writes it), text that names no category shows General
// without being rewritten, hidden categories show their pane with no row
// highlighted, only built panes are listed (in their category's section,
// panes beyond the categories last), and only the shown pane's view model
// exists. Screenshots of the window in both schemes.
#include "Corvane/App/AppSettings.h"
#include "Corvane/Screens/Settings/SettingsViewModel.h"
#include "Platform/UserDefaults.h"

#include "support/LogCapture.h"
#include "support/Screens/ScreenFixture.h"
#include "support/TestUserDefaults.h"
#include "support/ViewModelTesting.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Adds nothing to its base: the tests look only at whether a pane's view model exists, which
// object it is and when it is destroyed.
class PaneViewModel : public ViewModel
{
};

// Panes of a few kinds: listed categories, a hidden one, watched folders
// (behind its flag) and one beyond the categories; counts the view models
// each pane made.
struct Panes
{
    // Gives each route a title derived from it ("settings.about" becomes "settings.about title"),
    // one shared symbol and QML address, and a factory for its view model. The factories capture
    // `this`, so the Panes object must outlive any window that may still call them; `name` is
    // captured by value because it ends with its loop pass.
    std::vector<SettingsPane> make(std::initializer_list<const char *> routes)
    {
        std::vector<SettingsPane> panes;
        for (const char *route : routes) {
            const QString name = QString::fromLatin1(route);
            panes.push_back({name, name + QStringLiteral(" title"), QStringLiteral("gearshape"),
                             QStringLiteral("qrc:/pane.qml"), [this, name]() -> std::unique_ptr<ViewModel> {
                                 // Counted before the possible throw, so a failed attempt counts
                                 // as well.
                                 ++made[name];
                                 // Read when the factory runs, not when the pane is described, so
                                 // a test has to set it before the window asks for that pane.
                                 if (name == failing)
                                     throw std::runtime_error("the store is gone");
                                 return std::make_unique<PaneViewModel>();
                             }});
        }
        return panes;
    }
    // The order here differs from the one the sidebar is expected to show: about comes first here
    // but near the end there. A window that merely copied this order would fail the listing test.
    // There is no privacy pane, which the "not built" row below relies on.
    std::vector<SettingsPane> standard()
    {
        return make({"settings.about", "settings.diskUsage", "settings.export", "settings.general", "settings.people",
                     "settings.watchedFolders"});
    }

    // Factory calls per route; a route whose factory has not run has no entry.
    std::map<QString, int> made;
    QString failing;
};

// Flattens each row to "section:route", such as "top:settings.general", so that one list
// comparison checks membership, section and order together.
QStringList listed(RowListModel &rows)
{
    QStringList routes;
    for (int i = 0; i < rows.count(); ++i)
        routes << rows.value(i, "section").toString() + QLatin1Char(':') + rows.keyAt(i);
    return routes;
}

} // namespace

TEST(SettingsWindow, TheStoredCategoryChoosesThePaneAndTheHighlightedRow)
{
    struct Row
    {
        const char *name;
        // nullopt leaves the key unwritten, as opposed to the row that stores an empty text.
        std::optional<QString> stored;
        // What the window hears when it asks whether watched folders are enabled.
        bool flag;
        QString pane;
        // Empty when the pane shows without any sidebar row being selected.
        QString highlighted;
    };
    const QString general = QStringLiteral("settings.general");
    // "General" with a capital does not match the category "general", so the default pane shows.
    // "privacy" is a category but has no entry in standard(), so it ends at General too. "people"
    // has a pane but no row, hence a route with nothing highlighted.
    const std::vector<Row> rows{
        {"first launch", std::nullopt, false, general, general},
        {"a listed category", QStringLiteral("export"), false, QStringLiteral("settings.export"),
         QStringLiteral("settings.export")},
        {"misspelt", QStringLiteral("General"), false, general, general},
        {"empty", QString(), false, general, general},
        {"a hidden category", QStringLiteral("people"), false, QStringLiteral("settings.people"), QString()},
        {"watched folders, flag off", QStringLiteral("watchedFolders"), false,
         QStringLiteral("settings.watchedFolders"), QString()},
        {"watched folders, flag on", QStringLiteral("watchedFolders"), true, QStringLiteral("settings.watchedFolders"),
         QStringLiteral("settings.watchedFolders")},
        {"a category whose pane is not built", QStringLiteral("privacy"), false, general, general},
        {"a pane beyond the categories", QStringLiteral("diskUsage"), false, QStringLiteral("settings.diskUsage"),
         QStringLiteral("settings.diskUsage")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A new store for each row; a value left by an earlier row would break the check that
        // first launch writes nothing.
        TestUserDefaults defaults;
        // Written before the window is built, so the pane checked is the one its constructor
        // chose.
        if (row.stored)
            defaults->setValue(AppSettings::settingsLastCategory, *row.stored);
        // Declared before the window and so destroyed after it, as the factories point back into
        // this object.
        Panes panes;
        SettingsViewModel window(*defaults, panes.standard(), [&row] { return row.flag; });
        const auto checker = checkListModel(*window.categories());
        EXPECT_EQ(window.paneRoute(), row.pane);
        EXPECT_EQ(window.highlightedRoute(), row.highlighted);
        EXPECT_NE(window.paneViewModel(), nullptr);
        EXPECT_EQ(window.paneComponentUrl(), QStringLiteral("qrc:/pane.qml"));
        // The row flags must agree with highlightedRoute(). For a hidden category that route is
        // empty, matches no key, and so every row must be unselected.
        for (int i = 0; i < window.categories()->count(); ++i)
            EXPECT_EQ(window.categories()->value(i, "isSelected").toBool(),
                      window.categories()->keyAt(i) == row.highlighted);
        // Only the shown pane was made; the stored text is left as it was.
        int made = 0;
        // Summing over all routes also catches a pane made and then replaced: General first and
        // export after it would give 2.
        for (const auto &[route, count] : panes.made)
            made += count;
        EXPECT_EQ(made, 1);
        if (row.stored)
            EXPECT_EQ(defaults->value(AppSettings::settingsLastCategory), *row.stored);
        else
            EXPECT_FALSE(defaults->contains(AppSettings::settingsLastCategory));
    }
}

TEST(SettingsWindow, BuiltPanesAreListedInTheirSectionsAndOthersLast)
{
    TestUserDefaults defaults;
    bool flag = false;
    Panes panes;
    // The flag is captured by reference, so changing the local variable later changes the answer
    // without a new window.
    SettingsViewModel window(*defaults, panes.standard(), [&flag] { return flag; });
    const auto checker = checkListModel(*window.categories());
    // people is missing because it is hidden, and watchedFolders because the flag is off.
    EXPECT_EQ(listed(*window.categories()),
              (QStringList{QStringLiteral("top:settings.general"), QStringLiteral("transcription:settings.export"),
                           QStringLiteral("bottom:settings.about"), QStringLiteral("other:settings.diskUsage")}));
    EXPECT_FALSE(window.sectionTitle(QStringLiteral("transcription")).isEmpty());
    EXPECT_EQ(window.sectionTitle(QStringLiteral("top")), QString());

    // The flag is asked again when the window comes back.
    flag = true;
    window.refreshSidebar();
    // The new row joins its own section straight after General, although standard() names it last.
    EXPECT_EQ(listed(*window.categories()),
              (QStringList{QStringLiteral("top:settings.general"), QStringLiteral("top:settings.watchedFolders"),
                           QStringLiteral("transcription:settings.export"), QStringLiteral("bottom:settings.about"),
                           QStringLiteral("other:settings.diskUsage")}));
}

TEST(SettingsWindow, ChoosingARowStoresItAndEachPaneStartsOver)
{
    TestUserDefaults defaults;
    Panes panes;
    SettingsViewModel window(*defaults, panes.standard(), {});
    // Attached after construction, so the initial pane is not counted and the first selection
    // brings the count to 1.
    QSignalSpy changed(&window, &SettingsViewModel::paneChanged);
    // A QPointer turns null when its object is destroyed, which lets the test observe the old
    // pane's end without owning it.
    QPointer<QObject> generalPane = window.paneViewModel();

    window.select(QStringLiteral("settings.export"));
    // The store keeps the category without the route's "settings." prefix.
    EXPECT_EQ(defaults->value(AppSettings::settingsLastCategory), QStringLiteral("export"));
    EXPECT_EQ(window.paneRoute(), QStringLiteral("settings.export"));
    EXPECT_EQ(changed.size(), 1);
    // Waits while events are processed, so a deferred deletion of the old view model is accepted
    // too.
    QTRY_VERIFY_WITH_TIMEOUT(generalPane.isNull(), 2000);

    // The same row again keeps the pane and its state.
    QObject *exportPane = window.paneViewModel();
    window.select(QStringLiteral("settings.export"));
    EXPECT_EQ(window.paneViewModel(), exportPane);
    EXPECT_EQ(changed.size(), 1);

    // Another screen stores a category: the window follows at once.
    defaults->setValue(AppSettings::settingsLastCategory, QStringLiteral("about"));
    // No events are processed between the write and this check, so the window has to react within
    // setValue itself.
    EXPECT_EQ(window.paneRoute(), QStringLiteral("settings.about"));
    EXPECT_EQ(window.highlightedRoute(), QStringLiteral("settings.about"));

    // Back to export: a new view model.
    window.select(QStringLiteral("settings.export"));
    // The first selection of export made one and this return made the second; the repeated
    // selection in between made none.
    EXPECT_EQ(panes.made[QStringLiteral("settings.export")], 2);

    // An unknown route changes nothing.
    window.select(QStringLiteral("settings.nothing"));
    EXPECT_EQ(window.paneRoute(), QStringLiteral("settings.export"));

    // The choice outlives the application.
    ASSERT_TRUE(defaults->sync());
    // This also shows that the unknown route was not stored. The sync comes first so that the
    // reopened store has the value to read.
    EXPECT_EQ(defaults.reopened()->value(AppSettings::settingsLastCategory), QStringLiteral("export"));
}

TEST(SettingsWindow, APaneThatCannotStartShowsNothingAndIsLogged)
{
    TestUserDefaults defaults;
    defaults->setValue(AppSettings::settingsLastCategory, QStringLiteral("export"));
    Panes panes;
    // Set before the window exists, because the stored category makes the constructor start this
    // pane.
    panes.failing = QStringLiteral("settings.export");
    LogCapture log;
    SettingsViewModel window(*defaults, panes.standard(), {});
    // The route stays on the failed pane instead of falling back to General, while the view model
    // and the component address are both empty, leaving no QML to run without its model.
    EXPECT_EQ(window.paneRoute(), QStringLiteral("settings.export"));
    EXPECT_EQ(window.paneViewModel(), nullptr);
    EXPECT_TRUE(window.paneComponentUrl().isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("The settings.export pane could not start: the store is gone")));
}

TEST(SettingsWindow, TheApplicationsWindowListsItsBuiltPanesAndShowsHiddenOnesWhenStored)
{
    ScreenFixture fixture;
    // This window comes from the application's own set-up in the fixture, not from Panes, so the
    // checks below concern the real list of panes.
    auto *window = fixture.makeViewModel<SettingsViewModel>(QStringLiteral("settings"));
    ASSERT_NE(window, nullptr);
    const auto checker = checkListModel(*window->categories());
    // The coming-soon panes are never listed.
    const QStringList rows = listed(*window->categories());
    EXPECT_TRUE(rows.contains(QStringLiteral("bottom:settings.about")));
    EXPECT_FALSE(rows.contains(QStringLiteral("bottom:settings.roadmap")));
    EXPECT_FALSE(rows.contains(QStringLiteral("top:settings.customisation")));
    // The watched folders are listed unless their flag is turned off.
    EXPECT_TRUE(rows.contains(QStringLiteral("top:settings.watchedFolders")));
    fixture.defaults().setValue(AppSettings::openFilesEnabled, false);
    // The refresh makes the window ask for the flag again, as in the listing test above.
    window->refreshSidebar();
    EXPECT_FALSE(listed(*window->categories()).contains(QStringLiteral("top:settings.watchedFolders")));

    fixture.defaults().setValue(AppSettings::settingsLastCategory, QStringLiteral("roadmap"));
    // Roadmap has no row, yet writing its category while the window exists still brings up its
    // pane.
    EXPECT_EQ(window->paneRoute(), QStringLiteral("settings.roadmap"));
    EXPECT_TRUE(window->highlightedRoute().isEmpty());
    EXPECT_NE(window->paneViewModel(), nullptr);
}

TEST(SettingsScreenshots, TheWindowInEachSizeAndScheme)
{
    struct Row
    {
        const char *name;
        QSize size;
        ScreenFixture::Scheme scheme;
        const char *stored;
        // An item belonging to the stored pane; finding it shows that the right pane has loaded,
        // not just the window around it.
        const char *visibleItem;
    };
    // Each name is also the name its picture is grabbed under, so names must stay unique and agree
    // with the size and scheme beside them.
    const std::vector<Row> rows{
        {"settings-about-900x600-light", {900, 600}, ScreenFixture::Scheme::light, "about", "aboutName"},
        {"settings-about-900x600-dark", {900, 600}, ScreenFixture::Scheme::dark, "about", "aboutName"},
        {"settings-about-700x480-light", {700, 480}, ScreenFixture::Scheme::light, "about", "aboutVersion"},
        {"settings-roadmap-900x600-dark", {900, 600}, ScreenFixture::Scheme::dark, "roadmap", "comingSoon"},
        {"settings-advanced-900x600-light", {900, 600}, ScreenFixture::Scheme::light, "advanced", "advancedPrewarm"},
        {"settings-advanced-900x600-dark", {900, 600}, ScreenFixture::Scheme::dark, "advanced", "advancedPrewarm"},
        {"settings-privacy-900x600-light", {900, 600}, ScreenFixture::Scheme::light, "privacy", "privacyShare"},
        {"settings-privacy-700x480-dark", {700, 480}, ScreenFixture::Scheme::dark, "privacy", "privacyEmailLatest"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ScreenFixture fixture;
        // Stored before show(), so the window opens directly on the pane to be pictured.
        fixture.defaults().setValue(AppSettings::settingsLastCategory, QString::fromLatin1(row.stored));
        QQuickItem *view = fixture.show(QStringLiteral("settings"), row.size, row.scheme);
        ASSERT_NE(view, nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(fixture.item(QString::fromLatin1(row.visibleItem)) != nullptr, 5000);
        EXPECT_TRUE(fixture.item(QString::fromLatin1(row.visibleItem))->isVisible());
        QQuickItem *sidebar = fixture.item(QStringLiteral("settingsSidebar"));
        ASSERT_NE(sidebar, nullptr);
        // The same bounds apply at widths of 700 and 900, so the sidebar may not grow in
        // proportion to the window.
        EXPECT_GE(sidebar->width(), 200);
        EXPECT_LE(sidebar->width(), 260);
        const QImage image = fixture.grab(QString::fromLatin1(row.name));
        ASSERT_FALSE(image.isNull());
        // The picture is measured in device pixels: 900x600 at a ratio of 2 must give 1800x1200.
        EXPECT_EQ(image.size(), row.size * fixture.window()->devicePixelRatio());
    }
}
