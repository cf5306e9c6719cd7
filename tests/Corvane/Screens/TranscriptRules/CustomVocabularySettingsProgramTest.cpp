// The custom vocabulary pane in the real program: Ctrl+, opens the settings
// at the pane (its empty state), Add Term in its header opens the term
// editor, a term typed with a spelling and an upper-case language is saved
// with Return and shows in the list, and the program's library holds it with
// its language lower-cased. Drawn in both schemes.
#include "Corvane/App/AppSettings.h"
#include "Models/VocabularyTerm.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"

#include "support/RunTask.h"
#include "support/Screens/ScreenProgram.h"
#include "support/TestDisplay.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// Where the pane's Add Term button sits, from the window's top-right corner
// (measured on the program's screenshots).
QPoint addTermButton(const QString &window)
{
    return {TestDisplay::geometry(window).width() - 62, 28};
}

void addATermThroughTheSheet(bool dark)
{
    const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
    ScreenProgram program({QStringLiteral("com.norrik.Corvane.CustomVocabularySettings")});
    if (dark && !program.preferDarkScheme())
        GTEST_SKIP() << "the session already has a settings portal";
    program.configure([](UserDefaults &defaults) {
        defaults.setValue(AppSettings::settingsLastCategory, QStringLiteral("customVocabulary"));
    });
    ASSERT_TRUE(program.start());
    const QString window = program.openSettings();
    ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
    program.screenshot(QStringLiteral("customVocabulary-program-empty-") + scheme, window);

    program.click(window, addTermButton(window));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Term editor opened for a new term"))) << program.log().toStdString();
    // The term field has the keyboard; Tab leads to the new-spelling field,
    // whose Return adds it, and on (past the add button, disabled once the
    // field is empty) to the language, whose Return saves.
    program.type(QStringLiteral("Corvane"), window);
    program.press(QStringLiteral("Tab"), window);
    program.type(QStringLiteral(" Korvane "), window);
    program.press(QStringLiteral("Return"), window);
    program.press(QStringLiteral("Tab"), window);
    program.press(QStringLiteral("ctrl+a"), window);
    program.type(QStringLiteral("EN"), window);
    program.screenshot(QStringLiteral("customVocabulary-program-editor-") + scheme, window);
    program.press(QStringLiteral("Return"), window);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Inserted VocabularyTerm"))) << program.log().toStdString();
    program.screenshot(QStringLiteral("customVocabulary-program-list-") + scheme, window);

    ModelContainer library(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                           ModelConfiguration::file(program.dataFolder() + QStringLiteral("/Corvane.sqlite")));
    const auto terms = library.mainContext().fetch<VocabularyTerm>();
    ASSERT_EQ(terms.size(), 1u);
    EXPECT_EQ(terms.front()->term(), QStringLiteral("Corvane"));
    EXPECT_EQ(terms.front()->alternativeSpellings(), QStringList{QStringLiteral("Korvane")});
    EXPECT_EQ(terms.front()->language(), QStringLiteral("en"));
    EXPECT_TRUE(terms.front()->active());
}

} // namespace

TEST(CustomVocabularySettingsProgram, ATermIsAddedThroughTheSheetLight)
{
    addATermThroughTheSheet(false);
}

TEST(CustomVocabularySettingsProgram, ATermIsAddedThroughTheSheetDark)
{
    addATermThroughTheSheet(true);
}
