// The ignored-segments pane in the real program: Ctrl+, opens the settings
// at the pane with the default rules the program seeds at start-up; Add Rule
// in its header opens the editor, a typed pattern and Return store the rule,
// and the list shows it; drawn in both schemes.
#include "Corvane/App/AppSettings.h"
#include "Models/IgnoredRule.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"

#include "support/Screens/LibrarySeed.h"
#include "support/Screens/ScreenProgram.h"
#include "support/TestDisplay.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

void seedIgnoredSegmentsLibrary(ModelContext &context)
{
    addTranscript(context, QStringLiteral("Standup"), {QStringLiteral("um"), QStringLiteral("the summary is ready")});
}

} // namespace

TEST(IgnoredSegmentsSettingsProgram, CtrlCommaOpensThePaneAndARuleIsAddedThroughTheEditor)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        ScreenProgram program({QStringLiteral("com.norrik.Corvane.IgnoredSegmentsSettings")});
        if (dark && !program.preferDarkScheme())
            GTEST_SKIP() << "the session already has a settings portal";
        program.seed(seedIgnoredSegmentsLibrary);
        program.configure([](UserDefaults &defaults) {
            defaults.setValue(AppSettings::settingsLastCategory, QStringLiteral("ignoredSegments"));
        });
        ASSERT_TRUE(program.start());
        const QString window = program.openSettings();
        ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
        program.screenshot(QStringLiteral("ignoredSegments-program-defaults-") + scheme, window);

        // Add Rule, the last button of the pane's header (from the top-right corner).
        program.click(window, {-70, 28});
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Ignored rule editor opened")));
        program.type(QStringLiteral("you know"), window);
        program.screenshot(QStringLiteral("ignoredSegments-program-editor-") + scheme, window);
        program.press(QStringLiteral("Return"), window);
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Inserted IgnoredRule"))) << program.log().toStdString();
        program.screenshot(QStringLiteral("ignoredSegments-program-added-") + scheme, window);

        // What the program stored.
        ModelContainer library(
            ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
            ModelConfiguration::file(QDir(program.dataFolder()).filePath(QStringLiteral("Corvane.sqlite"))));
        bool found = false;
        for (const auto &rule : library.mainContext().fetch<IgnoredRule>())
            found = found || rule->pattern() == QStringLiteral("you know");
        EXPECT_TRUE(found);
    }
}
