// The find-and-replace pane in the real program: Ctrl+, opens the settings
// at the pane, Add Rule opens the editor, the typed rule is stored, Apply to
// Library rewrites the stored transcripts and reports "applied to N of M";
// drawn in both schemes.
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

const QString settingsTitle = QStringLiteral("^Settings$");

void seedLibrary(ModelContext &context)
{
    for (int i = 0; i < 3; ++i)
        addTranscript(context, QStringLiteral("Weekly %1").arg(i),
                      {QStringLiteral("teh budget is ready"), QStringLiteral("nothing to fix")});
}

// Where the pane's header buttons sit, from the window's top-right corner.
QPoint fromTopRight(const QString &window, int dx, int dy)
{
    return {TestDisplay::geometry(window).width() - dx, dy};
}

} // namespace

TEST(FindReplaceProgram, AddARuleAndApplyItToTheLibrary)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        ScreenProgram program;
        if (dark && !program.preferDarkScheme())
            GTEST_SKIP() << "the session already has a settings portal";
        program.seed(seedLibrary);
        program.configure([](UserDefaults &defaults) {
            defaults.setValue(AppSettings::settingsLastCategory, QStringLiteral("findReplace"));
        });
        ASSERT_TRUE(program.start());
        program.press(QStringLiteral("ctrl+comma"));
        const QString window = program.waitForWindow(settingsTitle);
        ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
        program.screenshot(QStringLiteral("findReplace-program-empty-") + scheme, window);

        // Add Rule, the last button of the pane's header.
        program.click(window, fromTopRight(window, 64, 26));
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Rule editor opened")));
        program.type(QStringLiteral("teh"));
        program.press(QStringLiteral("Tab"));
        program.type(QStringLiteral("the"));
        program.screenshot(QStringLiteral("findReplace-program-editor-") + scheme, window);
        program.press(QStringLiteral("Return"));
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Inserted rule"))) << program.log().toStdString();
        program.screenshot(QStringLiteral("findReplace-program-rule-") + scheme, window);

        // Apply to Library, the button before it.
        program.click(window, fromTopRight(window, 196, 26));
        ASSERT_TRUE(program.waitForLog(QStringLiteral("BatchApply finished: 3 of 3 mutated")))
            << program.log().toStdString();
        program.screenshot(QStringLiteral("findReplace-program-applied-") + scheme, window);

        // The library file holds the rewritten text.
        ModelContainer library(
            ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
            ModelConfiguration::file(QDir(program.dataFolder()).filePath(QStringLiteral("Corvane.sqlite"))));
        int rewritten = 0;
        for (const auto &segment : library.mainContext().fetch<Segment>())
            rewritten += segment->text() == QStringLiteral("the budget is ready");
        EXPECT_EQ(rewritten, 3);
        ASSERT_EQ(library.mainContext().fetch<FindReplaceRule>().size(), 1u);
    }
}
