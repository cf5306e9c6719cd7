// The dictation setup wizard in the real program: the Dictations page's
// "Set Up Dictation" leads (keyboard listening being possible on this
// display) to the Dictation pane, whose "Set Up…" opens the wizard in a
// window of its own; Return walks through
// its pages, a real chord pressed on the keyboard becomes the dictation key,
// and Escape ends it, after which the application's own dictation key is
// installed again (with the new chord). Light and dark screenshots of every
// page.
#include "Corvane/App/AppSettings.h"
#include "Integrations/Hotkeys/DictationSettings.h"
#include "Platform/UserDefaults.h"

#include "support/RunTask.h"
#include "support/Screens/ScreenProgram.h"

#include <gtest/gtest.h>


using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

const QString wizardTitle = QStringLiteral("^Set Up Dictation$");

// The empty Dictations page's call to action, in main-window coordinates
// (the sidebar is 232 wide; the empty state is centred in the rest).
const QPoint kSetUpButton(757, 513);
// In settings-window coordinates: the Dictation pane's "Set Up…" button.
const QPoint kRunSetupButton(860, 96);
// In wizard-window coordinates: the custom key tile and then the shortcut
// field's record button below it.
const QPoint kCustomTile(246, 131);
const QPoint kRecordButton(303, 235);

} // namespace

TEST(DictationSetupProgram, SetUpDictationWalksThroughTheWizardAndRecordsARealChord)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        ScreenProgram program;
        if (dark && !program.preferDarkScheme())
            GTEST_SKIP() << "the session already has a settings portal";
        program.configure([](UserDefaults &defaults) {
            defaults.setValue(AppSettings::dictationsEnabled, true);
            defaults.setValue(DictationSettings::keyPreset, QStringLiteral("commandRight"));
            defaults.setValue(DictationSettings::hotkey, QStringLiteral("command,right"));
        });
        ASSERT_TRUE(program.start());
        program.press(QStringLiteral("ctrl+4"));
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Selected dictations")));
        program.screenshot(QStringLiteral("dictation-setup-program-entry-") + scheme);
        program.click(kSetUpButton);
        // Keyboard listening works on this display, so setting up starts in
        // the Dictation pane, whose "Set Up…" opens the wizard.
        const QString settings = program.waitForWindow(QStringLiteral("^Settings$"));
        ASSERT_FALSE(settings.isEmpty()) << program.log().toStdString();
        program.screenshot(QStringLiteral("dictation-setup-program-pane-") + scheme, settings);
        program.click(settings, kRunSetupButton);
        const QString wizard = program.waitForWindow(wizardTitle);
        ASSERT_FALSE(wizard.isEmpty()) << program.log().toStdString();
        program.screenshot(QStringLiteral("dictation-setup-program-welcome-") + scheme, wizard);

        program.press(QStringLiteral("Return"), wizard);
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Advancing from welcome → permissions")));
        program.screenshot(QStringLiteral("dictation-setup-program-permissions-") + scheme, wizard);
        program.press(QStringLiteral("Return"), wizard);
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Advancing from permissions → dictationKey")));
        program.screenshot(QStringLiteral("dictation-setup-program-key-") + scheme, wizard);

        // A chord pressed for real: the application's key is paused while
        // it is recorded, so the press records instead of dictating.
        program.click(wizard, kCustomTile);
        program.screenshot(QStringLiteral("dictation-setup-program-customKey-") + scheme, wizard);
        program.click(wizard, kRecordButton);
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Paused runtime HotkeyServiceCoordinator")));
        program.press(QStringLiteral("ctrl+alt+k"), wizard);
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Dictation key recorded as control,option,k")))
            << program.log().toStdString();
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Resumed runtime HotkeyServiceCoordinator")));
        program.screenshot(QStringLiteral("dictation-setup-program-custom-") + scheme, wizard);

        program.press(QStringLiteral("Return"), wizard);
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Advancing from dictationKey → tryItOut")));
        // Whatever the gate of this machine, the page settles on it.
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Try It Out gate resolved")));
        program.screenshot(QStringLiteral("dictation-setup-program-tryItOut-") + scheme, wizard);
        program.press(QStringLiteral("Escape"), wizard);
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Setup wizard dismissed via close button")));
    }
}
