// The gallery: the real `corvane` shows every sidebar destination that has a
// Go shortcut and every settings pane of the screen table, in the light and
// the dark scheme, and saves one screenshot of each
// (build/artefacts/screens/gallery-<route>-<scheme>.png) for a person to look
// over. A route added to the table is in the next run's gallery. Each shot
// must show a drawn screen: the log names the route, and the window holds more
// than a few colours (a blank or an unstyled window would not).
#include "Corvane/App/AppSettings.h"
#include "Corvane/App/ScreenTable.h"
#include "Corvane/Shell/ScreenRoute.h"
#include "Platform/UserDefaults.h"

#include "support/Screens/ScreenProgram.h"
#include "support/TestDisplay.h"

#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

enum class Scheme { light, dark };

QString schemeName(Scheme scheme)
{
    return scheme == Scheme::light ? QStringLiteral("light") : QStringLiteral("dark");
}

// The sidebar destinations the keyboard reaches (Ctrl+1…6), gated ones too.
std::vector<const ScreenRoute *> shortcutDestinations()
{
    std::vector<const ScreenRoute *> rows;
    for (const ScreenRoute &row : ScreenTable::routes().rows()) {
        if (row.kind == ScreenRoute::Kind::destination && !row.shortcut.isEmpty() && row.hasScreen())
            rows.push_back(&row);
    }
    return rows;
}

// The settings window's panes, in the table's order.
std::vector<QString> settingsPanes()
{
    std::vector<QString> panes;
    for (const ScreenRoute &row : ScreenTable::routes().rows()) {
        if (row.kind == ScreenRoute::Kind::page && row.route.startsWith(QStringLiteral("settings.")) && row.hasScreen())
            panes.push_back(row.route);
    }
    return panes;
}

// Distinct colours inside `window` on `shot`, counted on a coarse grid: a
// drawn screen has text, symbols and fills; a blank one has one or two.
int coloursIn(const QImage &shot, const QString &window)
{
    const QRect frame = TestDisplay::geometry(window).intersected(shot.rect());
    QSet<QRgb> colours;
    for (int y = frame.top(); y < frame.bottom(); y += 3) {
        for (int x = frame.left(); x < frame.right(); x += 3)
            colours.insert(shot.pixel(x, y));
    }
    return int(colours.size());
}

// Writes the settings a gallery run starts from: every gated screen shown,
// and the settings window opening at `settingsPane` (when given).
void configure(ScreenProgram &program, const QString &settingsPane = {})
{
    program.configure([&settingsPane](UserDefaults &defaults) {
        for (const ScreenRoute &row : ScreenTable::routes().rows()) {
            if (row.gate)
                defaults.setValue(*row.gate, true);
        }
        if (!settingsPane.isEmpty())
            defaults.setValue(AppSettings::settingsLastCategory, settingsPane.mid(int(qstrlen("settings."))));
    });
}

void shootDestinations(Scheme scheme)
{
    ScreenProgram program({QStringLiteral("com.norrik.Corvane.Sidebar")});
    if (scheme == Scheme::dark && !program.preferDarkScheme())
        GTEST_SKIP() << "the session already has a settings portal";
    configure(program);
    ASSERT_TRUE(program.start());
    auto rows = shortcutDestinations();
    ASSERT_GE(rows.size(), 6u);
    // The window opens on the first (Home): it comes last, so that each
    // shortcut changes what is shown.
    std::rotate(rows.begin(), rows.begin() + 1, rows.end());
    for (const ScreenRoute *row : rows) {
        SCOPED_TRACE(row->route.toStdString());
        program.press(row->shortcut.toLower());
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Selected ") + row->route)) << program.log().toStdString();
        const QImage shot =
            program.screenshot(QStringLiteral("gallery-%1-%2").arg(row->route, schemeName(scheme)));
        EXPECT_GT(coloursIn(shot, program.mainWindow()), 12);
    }
}

// Each pane opens as the settings window's first (the pane stored as the
// last one shown), one program run per pane.
void shootSettingsPanes(Scheme scheme, std::size_t from, std::size_t to)
{
    const auto panes = settingsPanes();
    ASSERT_LT(from, panes.size());
    for (std::size_t index = from; index < std::min(to, panes.size()); ++index) {
        const QString &pane = panes[index];
        SCOPED_TRACE(pane.toStdString());
        ScreenProgram program({QStringLiteral("com.norrik.Corvane.SettingsView")});
        if (scheme == Scheme::dark && !program.preferDarkScheme())
            GTEST_SKIP() << "the session already has a settings portal";
        configure(program, pane);
        ASSERT_TRUE(program.start());
        const QString window = program.openSettings();
        ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Showing the %1 pane").arg(pane))) << program.log().toStdString();
        const QImage shot = program.screenshot(QStringLiteral("gallery-%1-%2").arg(pane, schemeName(scheme)), window);
        EXPECT_GT(coloursIn(shot, window), 12);
    }
}

// The panes in two halves per scheme, so that each run stays well inside the
// test time-out.
constexpr std::size_t kHalf = 14;

} // namespace

TEST(GalleryProgram, DestinationsLight)
{
    shootDestinations(Scheme::light);
}

TEST(GalleryProgram, DestinationsDark)
{
    shootDestinations(Scheme::dark);
}

TEST(GalleryProgram, SettingsPanesFirstHalfLight)
{
    shootSettingsPanes(Scheme::light, 0, kHalf);
}

TEST(GalleryProgram, SettingsPanesSecondHalfLight)
{
    shootSettingsPanes(Scheme::light, kHalf, SIZE_MAX);
}

TEST(GalleryProgram, SettingsPanesFirstHalfDark)
{
    shootSettingsPanes(Scheme::dark, 0, kHalf);
}

TEST(GalleryProgram, SettingsPanesSecondHalfDark)
{
    shootSettingsPanes(Scheme::dark, kHalf, SIZE_MAX);
}
