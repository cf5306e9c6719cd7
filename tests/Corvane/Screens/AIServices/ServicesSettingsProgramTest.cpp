// The services pane in the real program: Ctrl+, opens the settings at the
// services pane, a chip opens the provider sheet for its kind; drawn in both
// schemes.
#include "Corvane/App/AppSettings.h"
#include "Platform/UserDefaults.h"

#include "support/RunTask.h"
#include "support/Screens/ScreenProgram.h"
#include "support/TestDisplay.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

void openPaneAndSheet(bool dark)
{
    ScreenProgram program;
    if (dark && !program.preferDarkScheme())
        GTEST_SKIP() << "the session already has a settings portal";
    program.configure([](UserDefaults &defaults) {
        defaults.setValue(AppSettings::settingsLastCategory, QStringLiteral("services"));
    });
    ASSERT_TRUE(program.start());
    const QString window = program.openSettings();
    ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
    const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
    const QImage pane = program.screenshot(QStringLiteral("services-program-pane-") + scheme, window);
    // The Anthropic chip: first in the grid, under the subtitle.
    program.click(window, {316, 206});
    // The sheet is up once the window's picture changes.
    EXPECT_TRUE(waitUntil(
        [&] { return program.screenshot(QStringLiteral("services-program-sheet-") + scheme, window) != pane; }, 10s));
}

} // namespace

TEST(ServicesSettingsProgram, TheSettingsOpenAtTheServicesPaneAndAChipOpensItsSheetLight)
{
    openPaneAndSheet(false);
}

TEST(ServicesSettingsProgram, TheSettingsOpenAtTheServicesPaneAndAChipOpensItsSheetDark)
{
    openPaneAndSheet(true);
}
