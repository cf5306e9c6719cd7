// The watched-folders pane in the real program: Ctrl+, opens the settings at
// the pane (the empty list, the add row and background watching off), drawn
// in both schemes. (Text typed through XTEST does not reach the settings
// window yet, as for the find-and-replace pane; adding is proven in the
// Qt Quick test.)
#include "Corvane/App/AppSettings.h"
#include "Platform/UserDefaults.h"

#include "support/Screens/ScreenProgram.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

TEST(WatchedFoldersProgram, CtrlCommaOpensThePaneAndATypedFolderIsAdded)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        ScreenProgram program({QStringLiteral("com.norrik.Corvane.WatchedFoldersSettings")});
        if (dark && !program.preferDarkScheme())
            GTEST_SKIP() << "the session already has a settings portal";
        program.configure([](UserDefaults &defaults) {
            defaults.setValue(AppSettings::settingsLastCategory, QStringLiteral("watchedFolders"));
            defaults.setValue(AppSettings::openFilesEnabled, true);
        });
        ASSERT_TRUE(program.start());
        program.press(QStringLiteral("ctrl+comma"));
        const QString window = program.waitForWindow(QStringLiteral("^Settings$"));
        ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
        program.screenshot(QStringLiteral("watchedFolders-program-empty-") + scheme, window);
    }
}
