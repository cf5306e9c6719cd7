// The settings window in the real program: Ctrl+, opens it at the pane shown
// last, the tray's and the sidebar's Settings raise the same window, a row
// chosen there is what the next launch opens on; drawn in both schemes.
#include "Corvane/App/AppSettings.h"
#include "Corvane/Shell/TrayMenuController.h"
#include "Platform/UserDefaults.h"

#include "support/ReadOnlyPath.h"
#include "support/RunTask.h"
#include "support/Screens/ScreenProgram.h"
#include "support/StatusNotifierHost.h"
#include "support/TempDir.h"
#include "support/TestDisplay.h"

#include <QDBusConnection>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

const QString settingsTitle = QStringLiteral("^Settings$");
// General, the sidebar's first row, in window coordinates.
const QPoint generalRow{110, 30};

// Where the sidebar's highlighted row starts in a picture of the settings
// window: the first run of a dozen pixels, down the sidebar's column at
// x = 14 (left of the symbols, inside every row's background), that differs
// from the sidebar's own colour (read below its last row); -1 for none.
int highlightedRowIn(const QImage &picture)
{
    if (picture.isNull())
        return -1;
    const QRgb sidebar = picture.pixel(14, picture.height() - 4);
    int run = 0;
    for (int y = 0; y < picture.height(); ++y) {
        run = picture.pixel(14, y) != sidebar ? run + 1 : 0;
        if (run == 12)
            return y - 11;
    }
    return -1;
}

// Opens the settings window at `pane` and returns where its highlighted
// row shows, once it shows (-1 when it never does).
int highlightedRowOpeningAt(const QString &pane)
{
    ScreenProgram program({QStringLiteral("com.norrik.Corvane.SettingsView")});
    program.configure([&pane](UserDefaults &defaults) { defaults.setValue(AppSettings::settingsLastCategory, pane); });
    EXPECT_TRUE(program.start());
    const QString window = program.openSettings();
    EXPECT_FALSE(window.isEmpty()) << program.log().toStdString();
    TempDir dir;
    int row = -1;
    waitUntil(
        [&] {
            const QRect frame = TestDisplay::geometry(window);
            row = highlightedRowIn(TestDisplay::screenshot(dir.filePath(QStringLiteral("window.png"))).copy(frame));
            return row >= 0;
        },
        20s);
    program.screenshot(QStringLiteral("settings-program-sidebar-%1-light").arg(pane), window);
    return row;
}

} // namespace

TEST(SettingsProgram, CtrlCommaTheTrayAndTheSidebarOpenOneSettingsWindow)
{
    StatusNotifierHost host(QDBusConnection::sessionBus(), QDBusConnection::sessionBus());
    const bool tray = host.startWatcher();
    ScreenProgram program;
    program.configure(
        [](UserDefaults &defaults) { defaults.setValue(AppSettings::settingsLastCategory, QStringLiteral("about")); });
    ASSERT_TRUE(program.start());
    EXPECT_TRUE(TestDisplay::visibleWindowsOf(program.processId(), settingsTitle).isEmpty());

    const QString window = program.openSettings();
    ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
    const QRect frame = TestDisplay::geometry(window);
    EXPECT_GE(frame.width(), 700);
    EXPECT_GE(frame.height(), 480);
    program.screenshot(QStringLiteral("settings-program-about-light"), window);

    // The sidebar's Settings (its footer, at the bottom of the sidebar).
    const QRect main = TestDisplay::geometry(program.mainWindow());
    program.click(program.mainWindow(), {128, main.height() - 22});
    EXPECT_TRUE(waitUntil([&] { return TestDisplay::activeWindow() == window; }, 10s))
        << "the sidebar's Settings raises the window";
    EXPECT_EQ(TestDisplay::visibleWindowsOf(program.processId(), settingsTitle).size(), 1);

    if (tray) {
        ASSERT_TRUE(waitUntil([&] { return !host.registered().isEmpty(); }, 30s));
        TestDisplay::activate(program.mainWindow());
        host.click(host.registered().constLast(), TrayMenuController::settings);
        EXPECT_TRUE(waitUntil([&] { return TestDisplay::activeWindow() == window; }, 10s))
            << "the tray's Settings raises the window";
        EXPECT_EQ(TestDisplay::visibleWindowsOf(program.processId(), settingsTitle).size(), 1);
    }
}

// The window opens on the stored pane, not on General or the first listed:
// the first pane it shows is the stored one.
TEST(SettingsProgram, EachPaneOpensAtTheStoredCategory)
{
    for (const char *pane : {"advanced", "privacy", "general", "export"}) {
        SCOPED_TRACE(pane);
        ScreenProgram program({QStringLiteral("com.norrik.Corvane.SettingsView")});
        program.configure([pane](UserDefaults &defaults) {
            defaults.setValue(AppSettings::settingsLastCategory, QString::fromLatin1(pane));
        });
        ASSERT_TRUE(program.start());
        const QString window = program.openSettings();
        ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Showing the settings.")));
        static const QRegularExpression shown(QStringLiteral("Showing the (settings\\.\\w+) pane"));
        EXPECT_EQ(shown.match(program.log()).captured(1), QStringLiteral("settings.") + QString::fromLatin1(pane))
            << program.log().toStdString();
        program.screenshot(QStringLiteral("settings-program-%1-light").arg(QString::fromLatin1(pane)), window);
    }
}

// A pane whose row sits below the sidebar's fold (About, the last row)
// opens with the list scrolled to that row: its highlight is in sight.
TEST(SettingsProgram, APaneBelowTheFoldOpensWithItsRowInSight)
{
    const int general = highlightedRowOpeningAt(QStringLiteral("general"));
    ASSERT_GE(general, 0) << "General's row is highlighted";
    ASSERT_LT(general, 80) << "General is the first row";
    const int about = highlightedRowOpeningAt(QStringLiteral("about"));
    EXPECT_GT(about, 300) << "About's row, the last, shows highlighted near the sidebar's foot";
}

// A choice the settings file cannot keep (the file is read-only) is never
// shown as saved: the chosen pane shows for now, the window says above it
// that the change was not saved, and the next launch opens on the pane the
// file still names.
TEST(SettingsProgram, AChoiceTheReadOnlySettingsFileCannotKeepIsShownAsNotSaved)
{
    ScreenProgram program({QStringLiteral("com.norrik.Corvane.SettingsView")});
    program.configure(
        [](UserDefaults &defaults) { defaults.setValue(AppSettings::settingsLastCategory, QStringLiteral("export")); });
    ReadOnlyPath readOnly(program.configFolder() + QStringLiteral("/Corvane/defaults.json"));
    ASSERT_TRUE(readOnly.refusesWrites());
    ASSERT_TRUE(program.start());
    const QString window = program.openSettings();
    ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Showing the settings.export pane")));
    // Export's row is in sight, so the list stays at its top.

    // General, the sidebar's first row.
    program.click(window, generalRow);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Showing the settings.general pane"))) << program.log().toStdString();
    EXPECT_TRUE(program.waitForLog(QStringLiteral("could not be written"))) << program.log().toStdString();
    const QImage image = program.screenshot(QStringLiteral("settings-program-not-saved-light"), window);
    // The notice's red text across the top of the pane.
    const QRect frame = TestDisplay::geometry(window);
    int red = 0;
    for (int y = frame.top(); y < frame.top() + 48; ++y) {
        for (int x = frame.left() + 240; x < frame.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            red += pixel.red() > 150 && pixel.green() < 140 && pixel.blue() < 120 ? 1 : 0;
        }
    }
    EXPECT_GT(red, 50) << "no notice above the pane";

    readOnly.release();
    program.kill();
    const qsizetype restartedAt = program.log().size();
    ASSERT_TRUE(program.start());
    ASSERT_FALSE(program.openSettings().isEmpty());
    EXPECT_TRUE(program.waitForLog(QStringLiteral("Showing the settings.export pane"), 2));
    EXPECT_FALSE(program.log().mid(restartedAt).contains(QStringLiteral("settings.general pane")))
        << "the choice that was not saved came back";
}

TEST(SettingsProgram, TheWindowFollowsTheDarkScheme)
{
    ScreenProgram program;
    if (!program.preferDarkScheme())
        GTEST_SKIP() << "the session already has a settings portal";
    program.configure(
        [](UserDefaults &defaults) { defaults.setValue(AppSettings::settingsLastCategory, QStringLiteral("about")); });
    ASSERT_TRUE(program.start());
    const QString window = program.openSettings();
    ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
    const QImage image = program.screenshot(QStringLiteral("settings-program-about-dark"), window);
    const QRect frame = TestDisplay::geometry(window);
    // The pane, clear of its centred content, and the sidebar are dark.
    EXPECT_LT(image.pixelColor(frame.topLeft() + QPoint(frame.width() - 30, 30)).lightness(), 60);
    EXPECT_LT(image.pixelColor(frame.topLeft() + QPoint(40, frame.height() - 30)).lightness(), 60);
}

TEST(SettingsProgram, TheGeneralPanesFollowTheDarkScheme)
{
    for (const char *pane : {"general", "export"}) {
        SCOPED_TRACE(pane);
        ScreenProgram program;
        if (!program.preferDarkScheme())
            GTEST_SKIP() << "the session already has a settings portal";
        program.configure([pane](UserDefaults &defaults) {
            defaults.setValue(AppSettings::settingsLastCategory, QString::fromLatin1(pane));
        });
        ASSERT_TRUE(program.start());
        const QString window = program.openSettings();
        ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
        const QImage image =
            program.screenshot(QStringLiteral("settings-program-%1-dark").arg(QString::fromLatin1(pane)), window);
        const QRect frame = TestDisplay::geometry(window);
        EXPECT_LT(image.pixelColor(frame.topLeft() + QPoint(frame.width() - 30, frame.height() - 30)).lightness(), 60);
    }
}
