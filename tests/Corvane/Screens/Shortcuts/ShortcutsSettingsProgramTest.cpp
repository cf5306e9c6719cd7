// The shortcuts pane in the real program: Ctrl+, opens the settings at the
// pane, drawn in both schemes; in the light run a chord recorded with the
// keyboard is stored and the running dictation listener installs it.
#include "Corvane/App/AppSettings.h"
#include "Integrations/Hotkeys/DictationSettings.h"
#include "Platform/UserDefaults.h"

#include "support/Screens/ScreenProgram.h"

#include <QPoint>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// The dictation row's "Record Shortcut" button in the 900×600 settings window,
// below the shipped scripts and the recording chord (measured on the pane's
// screenshot).
constexpr QPoint kShortcutRecordButton{815, 554};

} // namespace

TEST(ShortcutsSettingsProgram, CtrlCommaOpensThePaneAndARecordedChordIsInstalled)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        ScreenProgram program({QStringLiteral("com.norrik.Corvane.ShortcutsSettingsViewModel")});
        if (dark && !program.preferDarkScheme())
            GTEST_SKIP() << "the session already has a settings portal";
        program.configure([](UserDefaults &defaults) {
            defaults.setValue(AppSettings::settingsLastCategory, QStringLiteral("shortcuts"));
        });
        ASSERT_TRUE(program.start());
        const QString window = program.openSettings();
        ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
        program.screenshot(QStringLiteral("shortcuts-program-pane-") + scheme, window);
        if (dark)
            continue;

        program.click(window, kShortcutRecordButton);
        program.press(QStringLiteral("ctrl+alt+j"), window);
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Recorded the chord control,option,j for dictation")))
            << program.log().toStdString();
        program.screenshot(QStringLiteral("shortcuts-program-recorded-") + scheme, window);
        UserDefaults stored(program.configFolder() + QStringLiteral("/Corvane/defaults.json"));
        EXPECT_EQ(stored.value(DictationSettings::hotkey), QStringLiteral("control,option,j"));
        EXPECT_EQ(stored.value(DictationSettings::keyPreset), QStringLiteral("custom"));
    }
}
