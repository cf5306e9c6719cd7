// The integrations pane in the real program: Ctrl+, opens the settings at the
// pane (no commands yet), the add button opens the command editor, the shell
// preset fills it in, and Save stores the command in the program's library,
// where it is listed with the banner of the helper that is not on yet; the run
// history then opens over the pane. The command is then renamed in the editor
// (its actions menu, Edit), switched off and on again, and deleted after the
// confirmation, each change read back from the program's library. Drawn in
// both schemes.
#include "Corvane/App/AppSettings.h"
#include "Integrations/LocalAICommands/StoredLocalAICommandConfigStore.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/UserDefaults.h"

#include "support/RunTask.h"
#include "support/Screens/ScreenProgram.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// Window coordinates in the settings window, measured from the program's
// screenshots.
const QPoint kAddCommandButton{335, 522};
const QPoint kShellPresetButton{243, 153};
const QPoint kSaveButton{701, 539};
const QPoint kRunHistoryButton{328, 441};
const QPoint kCommandMenuButton{849, 491};
const QPoint kCommandSwitch{803, 491};
const QPoint kEditorNameField{451, 238};
// Estimated from the confirmation's layout (400 wide, centred in the window);
// check it against the "delete" screenshot.
const QPoint kConfirmDeleteButton{594, 339};

// The commands in the program's library. Read once per step, after the
// program's write finished: opening it over and over while the program
// writes could hold off the program's own write.
std::vector<LocalAICommand> storedCommands(ScreenProgram &program)
{
    ModelContainer reader(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                          ModelConfiguration::file(program.dataFolder() + QStringLiteral("/Corvane.sqlite")));
    StoredLocalAICommandConfigStore store(reader.mainContext());
    return runTask(store.list());
}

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
    program.press(QStringLiteral("ctrl+comma"));
    const QString window = program.waitForWindow(QStringLiteral("^Settings$"));
    ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
    program.screenshot(QStringLiteral("integrations-program-empty-") + scheme, window);
    if (kAddCommandButton.isNull())
        GTEST_SKIP() << "the click positions are not measured from the program's screenshots yet";

    program.click(window, kAddCommandButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Sheet shown: editor"))) << program.log().toStdString();
    program.screenshot(QStringLiteral("integrations-program-editor-") + scheme, window);
    if (kShellPresetButton.isNull())
        GTEST_SKIP() << "the editor's click positions are not measured from the program's screenshots yet";
    program.click(window, kShellPresetButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Preset applied: customShell"))) << program.log().toStdString();
    program.click(window, kSaveButton);

    // The command is in the program's library once the save has finished.
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Command save finished: saved"))) << program.log().toStdString();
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
    if (kCommandMenuButton.isNull())
        GTEST_SKIP() << "the command row's positions are not measured from the program's screenshots yet";

    // Edit: the row's actions menu, its first item; a new name, Save.
    program.click(window, kCommandMenuButton);
    program.press(QStringLiteral("Down"), window);
    program.press(QStringLiteral("Return"), window);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Sheet shown: editor"), 2)) << program.log().toStdString();
    program.click(window, kEditorNameField);
    program.press(QStringLiteral("ctrl+a"), window);
    program.type(QStringLiteral("Shell notes"), window);
    program.screenshot(QStringLiteral("integrations-program-renaming-") + scheme, window);
    program.click(window, kSaveButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Command save finished: saved"), 2)) << program.log().toStdString();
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
