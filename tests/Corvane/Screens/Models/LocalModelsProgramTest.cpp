// The local-models pane of the real program, opened from the main window as a
// person opens it (Ctrl+, at the pane last shown): the installed test model
// under Downloaded with the space it takes, the categories, a search that
// finds nothing, the Whisper category's own list and back, and the installed
// default deleted through the confirmation that names it, its size and that
// it is the default. What the pane reports is read from the program's local
// analytics, and the model is gone from its library and its folder.
#include "Corvane/App/AppSettings.h"
#include "Models/InstalledModel.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"
#include "Transcription/TranscriptionSettings.h"

#include "support/HttpTestServer.h"
#include "support/RunTask.h"
#include "support/Screens/ModelHubStub.h"
#include "support/Screens/ProgramAnalytics.h"
#include "support/Screens/ScreenProgram.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Points in the 900×600 settings window, measured on the pane's screenshots:
// the toolbar's search field, the Whisper category's row below the installed
// model, the category list's back button and the installed row's menu
// button (its one entry is Delete).
const QPoint kSearchField(778, 26);
const QPoint kWhisperCategory(313, 241);
const QPoint kCategoryBack(297, 83);
const QPoint kInstalledMenu(861, 124);

std::vector<std::shared_ptr<InstalledModel>> installedModels(ScreenProgram &program)
{
    ModelContainer container(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                             ModelConfiguration::file(program.dataFolder() + QStringLiteral("/Corvane.sqlite")));
    return container.mainContext().fetch<InstalledModel>();
}

} // namespace

TEST(LocalModelsProgram, TheOpenedPaneSearchesOpensACategoryAndDeletesTheDefaultAfterAsking)
{
    HttpTestServer hub;
    ASSERT_TRUE(hub.listen());
    serveTinyModel(hub, HttpReply::text(404, "not here"));
    ProgramAnalytics analytics;

    ScreenProgram program({QStringLiteral("com.norrik.Corvane.LocalModelsVM")});
    ASSERT_TRUE(program.installTestSpeechModel());
    program.configure([&](UserDefaults &defaults) {
        defaults.setValue(AppSettings::settingsLastCategory, QStringLiteral("localModels"));
        defaults.setValue(TranscriptionSettings::modelHubBaseURL, hub.url().toString());
    });
    ASSERT_TRUE(program.start());
    const QString window = program.openSettings();
    ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Listed 1 catalog models and 1 installed")))
        << program.log().toStdString();
    program.screenshot(QStringLiteral("local-models-program-pane"), window);

    program.click(window, kSearchField);
    program.type(QStringLiteral("zzz"), window);
    program.screenshot(QStringLiteral("local-models-program-no-match"), window);
    program.press(QStringLiteral("ctrl+a"), window);
    program.press(QStringLiteral("BackSpace"), window);

    program.click(window, kWhisperCategory);
    program.screenshot(QStringLiteral("local-models-program-whisper-category"), window);
    program.click(window, kCategoryBack);
    program.screenshot(QStringLiteral("local-models-program-back"), window);

    program.click(window, kInstalledMenu);
    program.press(QStringLiteral("Down"), window);
    program.press(QStringLiteral("Return"), window);
    program.screenshot(QStringLiteral("local-models-program-confirm-delete"), window);
    // The focus starts on Cancel: Tab to Delete, then press it.
    program.press(QStringLiteral("Tab"), window);
    program.press(QStringLiteral("space"), window);
    ASSERT_TRUE(analytics.waitFor(program, QStringLiteral("model_removed")));
    EXPECT_TRUE(ProgramAnalytics::events(program).contains(
        QStringLiteral(R"(model_removed {"size_mb":75,"variant_id":"tiny.en","was_default":true})")))
        << ProgramAnalytics::events(program).join(u'\n').toStdString();
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Listed 1 catalog models and 0 installed")));
    program.screenshot(QStringLiteral("local-models-program-deleted"), window);
    EXPECT_TRUE(installedModels(program).empty());
    EXPECT_FALSE(QDir(program.dataFolder() + QStringLiteral("/Models/tiny.en")).exists());
}
