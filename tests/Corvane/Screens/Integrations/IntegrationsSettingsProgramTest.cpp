// The integrations pane in the real program: Ctrl+, opens the settings at the
// pane (no commands yet), the add button opens the command editor, the shell
// preset fills it in, and Save stores the command in the program's library,
// where it is listed with the banner of the helper that is not on yet; the run
// history then opens over the pane. The command is then renamed in the editor
// (its actions menu, Edit), switched off and on again, and deleted after the
// confirmation, each change read back from the program's library. Drawn in
// both schemes.
#include "LocalAICommandProgramSteps.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace Corvane::Testing::LocalAICommandSteps;
using namespace std::chrono_literals;

namespace {

// Window coordinates in the settings window, measured from the program's
// screenshots: the only command row's actions menu and switch.
const QPoint kCommandMenuButton{849, 491};
const QPoint kCommandSwitch{803, 491};
// Estimated from the confirmation's layout (400 wide, centred in the window);
// check it against the "delete" screenshot.
const QPoint kConfirmDeleteButton{594, 339};

void makeACommandFromThePreset(bool dark)
{
    const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
    ScreenProgram program({QStringLiteral("com.norrik.Corvane.IntegrationsSettings"),
                           QStringLiteral("com.norrik.Corvane.LocalAIIngestSettings")});
    if (dark && !program.preferDarkScheme())
        GTEST_SKIP() << "the session already has a settings portal";
    program.configure([](UserDefaults &defaults) {
        defaults.setValue(AppSettings::settingsLastCategory, QStringLiteral("integrations"));
    });
    ASSERT_TRUE(program.start());
    const QString window = openSettings(program);
    ASSERT_FALSE(window.isEmpty());
    program.screenshot(QStringLiteral("integrations-program-empty-") + scheme, window);

    program.click(window, kAddCommandButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Sheet shown: editor"))) << program.log().toStdString();
    program.screenshot(QStringLiteral("integrations-program-editor-") + scheme, window);
    program.click(window, presetButton(QStringLiteral("customShell")));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Preset applied: customShell"))) << program.log().toStdString();

    // The command is in the program's library once the save has finished.
    ASSERT_TRUE(saveCommand(program, window));
    std::vector<LocalAICommand> stored = storedCommands(program);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front().name, QStringLiteral("Custom shell script"));
    EXPECT_EQ(stored.front().executablePath, QStringLiteral("/bin/sh"));
    EXPECT_TRUE(stored.front().enabled);
    program.screenshot(QStringLiteral("integrations-program-listed-") + scheme, window);

    // With a command stored, the run history opens (empty: nothing has run).
    program.click(window, kRunHistoryButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Sheet shown: runHistory"))) << program.log().toStdString();
    program.screenshot(QStringLiteral("integrations-program-history-") + scheme, window);
    program.press(QStringLiteral("Escape"), window);
    program.screenshot(QStringLiteral("integrations-program-listed-again-") + scheme, window);

    // Edit: the row's actions menu, its first item; a new name, Save.
    program.click(window, kCommandMenuButton);
    program.press(QStringLiteral("Down"), window);
    program.press(QStringLiteral("Return"), window);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Sheet shown: editor"), 2)) << program.log().toStdString();
    renameInEditor(program, window, QStringLiteral("Shell notes"));
    program.screenshot(QStringLiteral("integrations-program-renaming-") + scheme, window);
    ASSERT_TRUE(saveCommand(program, window, 1));
    // Also waits for the editor to have gone from over the pane.
    program.screenshot(QStringLiteral("integrations-program-renamed-") + scheme, window);
    stored = storedCommands(program);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front().name, QStringLiteral("Shell notes"));
    EXPECT_EQ(stored.front().executablePath, QStringLiteral("/bin/sh"));

    // The row's switch: off, then on again; the rest of the command stays.
    program.click(window, kCommandSwitch);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Command stored: off"))) << program.log().toStdString();
    stored = storedCommands(program);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_FALSE(stored.front().enabled);
    EXPECT_EQ(stored.front().name, QStringLiteral("Shell notes"));
    program.screenshot(QStringLiteral("integrations-program-off-") + scheme, window);
    program.click(window, kCommandSwitch);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Command stored: on"), 3)) << program.log().toStdString();
    stored = storedCommands(program);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_TRUE(stored.front().enabled);

    // Delete: the menu's last item (Down stops there), then the confirmation.
    program.click(window, kCommandMenuButton);
    for (int step = 0; step < 8; ++step)
        program.press(QStringLiteral("Down"), window);
    program.press(QStringLiteral("Return"), window);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Sheet shown: delete"))) << program.log().toStdString();
    program.screenshot(QStringLiteral("integrations-program-delete-") + scheme, window);
    program.click(window, kConfirmDeleteButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Command deleted"))) << program.log().toStdString();
    EXPECT_TRUE(storedCommands(program).empty());
    program.screenshot(QStringLiteral("integrations-program-deleted-") + scheme, window);
}

} // namespace

TEST(IntegrationsSettingsProgram, ACommandIsMadeFromAPresetLight)
{
    makeACommandFromThePreset(false);
}

TEST(IntegrationsSettingsProgram, ACommandIsMadeFromAPresetDark)
{
    makeACommandFromThePreset(true);
}
