// The prompts pane in the real program: Ctrl+, opens the settings at the
// pane with the seeded prompts listed newest first, and New Prompt in its
// header opens the editor; drawn in both schemes.
#include "Corvane/App/AppSettings.h"
#include "Models/AIPrompt.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"

#include "support/Screens/ScreenProgram.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

void seedPrompts(ModelContext &context)
{
    const QDateTime monday(QDate(2026, 12, 7), QTime(9, 0), Qt::UTC);
    context.insert(AIPrompt::make(QUuid::createUuid(), QStringLiteral("Decisions and owners"),
                                  QStringLiteral("List every decision with its owner and due date."), monday, monday));
    context.insert(AIPrompt::make(QUuid::createUuid(), QStringLiteral("Interview notes"),
                                  QStringLiteral("Summarise the answers by theme, quoting the speaker."),
                                  monday.addSecs(60), monday.addSecs(60)));
    context.save();
}

} // namespace

TEST(PromptsSettingsProgram, CtrlCommaOpensThePaneAndNewPromptOpensTheEditor)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        ScreenProgram program({QStringLiteral("com.norrik.Corvane.Settings")});
        if (dark && !program.preferDarkScheme())
            GTEST_SKIP() << "the session already has a settings portal";
        program.seed(seedPrompts);
        program.configure([](UserDefaults &defaults) {
            defaults.setValue(AppSettings::settingsLastCategory, QStringLiteral("prompts"));
        });
        ASSERT_TRUE(program.start());
        const QString window = program.openSettings();
        ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
        program.screenshot(QStringLiteral("prompts-program-list-") + scheme, window);

        // New Prompt, under the two seeded prompts in the pane's card (window
        // coordinates measured from the program's screenshot).
        program.click(window, {320, 231});
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Prompt editor opened for a new prompt")))
            << program.log().toStdString();
        program.screenshot(QStringLiteral("prompts-program-editor-") + scheme, window);
    }
}
