// The find-and-replace pane in the real program: Ctrl+, opens the settings
// at the pane (empty, Apply to Library disabled) and Add Rule in its header
// opens the rule editor; drawn in both schemes. (Typing into the editor
// through XTEST does not reach the settings window yet: see the report.)
#include "Corvane/App/AppSettings.h"
#include "Models/FindReplaceRule.h"
#include "Models/Segment.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"

#include "support/RunTask.h"
#include "support/Screens/LibrarySeed.h"
#include "support/Screens/ScreenProgram.h"
#include "support/TestDisplay.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

void seedLibrary(ModelContext &context)
{
    for (int i = 0; i < 3; ++i)
        addTranscript(context, QStringLiteral("Weekly %1").arg(i),
                      {QStringLiteral("teh budget is ready"), QStringLiteral("nothing to fix")});
}

} // namespace

TEST(FindReplaceProgram, CtrlCommaOpensThePaneAndAddRuleOpensTheEditor)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        ScreenProgram program({QStringLiteral("com.norrik.Corvane.FindReplaceSettings")});
        if (dark && !program.preferDarkScheme())
            GTEST_SKIP() << "the session already has a settings portal";
        program.seed(seedLibrary);
        program.configure([](UserDefaults &defaults) {
            defaults.setValue(AppSettings::settingsLastCategory, QStringLiteral("findReplace"));
        });
        ASSERT_TRUE(program.start());
        const QString window = program.openSettings();
        ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
        program.screenshot(QStringLiteral("findReplace-program-empty-") + scheme, window);

        // Add Rule, the last button of the pane's header (from the top-right corner).
        program.click(window, {-70, 28});
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Rule editor opened")));
        program.screenshot(QStringLiteral("findReplace-program-editor-") + scheme, window);
    }
}
