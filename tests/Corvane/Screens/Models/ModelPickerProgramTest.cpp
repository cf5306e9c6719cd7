// The first-launch model picker of the real program: the main window offers
// it when no speech model is installed, and once it has gone (skipped here,
// closed by itself after an install there) the main window never offers it by
// itself again.
#include "Corvane/App/AppSettings.h"
#include "Corvane/AppState/ShellSettings.h"
#include "Platform/UserDefaults.h"
#include "Transcription/TranscriptionSettings.h"

#include "support/HttpTestServer.h"
#include "support/RunTask.h"
#include "support/Screens/ModelHubStub.h"
#include "support/Screens/ProgramAnalytics.h"
#include "support/Screens/ScreenProgram.h"
#include "support/TestDisplay.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

const QString pickerTitle = QStringLiteral("Choose a Speech Model");

// What the program has stored under the picker's flag (its settings file, as
// the next start reads it).
bool storedDismissed(ScreenProgram &program)
{
    UserDefaults stored(program.configFolder() + QStringLiteral("/Corvane/defaults.json"));
    return stored.value(ShellSettings::modelPickerSheetDismissed);
}

bool isShown(ScreenProgram &program, const QString &window)
{
    return TestDisplay::visibleWindowsOf(program.processId()).contains(window);
}

} // namespace

TEST(ModelPickerProgram, AFirstLaunchWithoutAModelOffersThePickerUntilItIsSkipped)
{
    HttpTestServer hub;
    ASSERT_TRUE(hub.listen());
    serveTinyModel(hub, HttpReply::text(404, "not here"));

    ProgramAnalytics analytics;

    ScreenProgram program(
        {QStringLiteral("com.norrik.Corvane.AppRoot"), QStringLiteral("com.norrik.Corvane.LocalModelsVM")});
    program.configure([&](UserDefaults &defaults) {
        defaults.setValue(ShellSettings::modelPickerSheetDismissed, false);
        defaults.setValue(TranscriptionSettings::modelHubBaseURL, hub.url().toString());
    });
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForLog(QStringLiteral("First-launch model check: 0 installed model(s)")));
    const QString picker = program.waitForWindow(pickerTitle);
    ASSERT_FALSE(picker.isEmpty()) << program.log().toStdString();
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Listed 1 catalog models and 0 installed")));
    program.screenshot(QStringLiteral("model-picker-program-first-launch-light"), picker);
    EXPECT_FALSE(storedDismissed(program));

    program.click(picker, QPoint(60, -25)); // Skip, at the footer's leading end
    ASSERT_TRUE(analytics.waitFor(program, QStringLiteral("model_picker_skipped")));
    EXPECT_TRUE(waitUntil([&] { return !isShown(program, picker); }, std::chrono::seconds(20)));
    EXPECT_TRUE(waitUntil([&] { return storedDismissed(program); }, std::chrono::seconds(20)));

    // The next start leaves the picker alone, though there is still no model.
    program.kill();
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForLog(QStringLiteral("First-launch model check: the picker was dismissed before")));
    // The log runs on across starts: the one count is the first start's.
    EXPECT_EQ(program.log().count(QStringLiteral("installed model(s)")), 1);
    EXPECT_EQ(analytics.events(program).count(QStringLiteral("model_picker_skipped")), 1);
}

// Installing from the picker closes it by itself; that too counts as
// dismissed, and Skip was never recorded.
TEST(ModelPickerProgram, ThePickerClosesItselfAfterTheFirstInstall)
{
    const QByteArray model = tinyModelBytes();
    ASSERT_FALSE(model.isEmpty());
    HttpTestServer hub;
    ASSERT_TRUE(hub.listen());
    serveTinyModel(hub, HttpReply::trickle(model, 64 * 1024, std::chrono::milliseconds(20)));

    ProgramAnalytics analytics;

    ScreenProgram program(
        {QStringLiteral("com.norrik.Corvane.AppRoot"), QStringLiteral("com.norrik.Corvane.LocalModelsVM")});
    program.configure([&](UserDefaults &defaults) {
        defaults.setValue(ShellSettings::modelPickerSheetDismissed, false);
        defaults.setValue(TranscriptionSettings::modelHubBaseURL, hub.url().toString());
    });
    ASSERT_TRUE(program.preferDarkScheme());
    ASSERT_TRUE(program.start());
    const QString picker = program.waitForWindow(pickerTitle);
    ASSERT_FALSE(picker.isEmpty()) << program.log().toStdString();
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Listed 1 catalog models and 0 installed")));
    program.screenshot(QStringLiteral("model-picker-program-first-launch-dark"), picker);

    program.press(QStringLiteral("Tab"), picker);
    program.press(QStringLiteral("space"), picker);
    ASSERT_TRUE(
        program.waitForLog(QStringLiteral("Listed 1 catalog models and 1 installed"), std::chrono::seconds(60)));
    EXPECT_TRUE(waitUntil([&] { return !isShown(program, picker); }, std::chrono::seconds(20)));
    EXPECT_TRUE(waitUntil([&] { return storedDismissed(program); }, std::chrono::seconds(20)));
    EXPECT_FALSE(analytics.events(program).contains(QStringLiteral("model_picker_skipped")));
}
