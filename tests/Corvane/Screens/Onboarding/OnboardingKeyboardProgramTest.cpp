// The first-run walk-through with the keyboard, in the real program: Tab
// puts the focus, with its ring, on the microphone's control, and Return
// presses that control (the microphone is asked for, or, with none on this
// machine, its help opened) instead of passing the step by. Return with no
// control focused passes the steps by, and Tab and Space install a model, as
// OnboardingProgram's walk-through does. Screenshots of the focus in the
// light and the dark scheme.
#include "Corvane/App/AppSettings.h"
#include "Platform/UserDefaults.h"
#include "Transcription/TranscriptionSettings.h"

#include "support/HttpTestServer.h"
#include "support/RunTask.h"
#include "support/Screens/ModelHubStub.h"
#include "support/Screens/ScreenProgram.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

void pressTheFocusedGrant(bool dark)
{
    const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
    const QByteArray model = tinyModelBytes();
    ASSERT_FALSE(model.isEmpty());
    HttpTestServer hub;
    ASSERT_TRUE(hub.listen());
    serveTinyModel(hub, HttpReply::raw(200, model));

    ScreenProgram program({QStringLiteral("com.norrik.Corvane.OnboardingPermissions"),
                           QStringLiteral("com.norrik.Corvane.LocalModelsVM")});
    if (dark && !program.preferDarkScheme())
        GTEST_SKIP() << "the session already has a settings portal";
    program.configure([&](UserDefaults &defaults) {
        defaults.setValue(AppSettings::hasCompletedOnboarding, false);
        defaults.setValue(TranscriptionSettings::modelHubBaseURL, hub.url().toString());
    });
    program.markFirstFrames({QStringLiteral("onboardingFadedIn")});
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Status of screenRecording on appearance:")));
    ASSERT_TRUE(program.waitForShown(QStringLiteral("onboardingFadedIn")));
    program.screenshot(QStringLiteral("onboarding-keyboard-program-start-") + scheme);

    // The first Tab lands on the microphone's control, which shows its ring.
    program.press(QStringLiteral("Tab"));
    program.screenshot(QStringLiteral("onboarding-keyboard-program-grant-") + scheme);
    program.press(QStringLiteral("Return"));
    // Asked for, or (no microphone on this machine) checked again and its help opened.
    ASSERT_TRUE(waitUntil(
        [&] {
            const QString log = program.log();
            return log.contains(QStringLiteral("Requesting microphone permission via PermissionsService"))
                || log.contains(QStringLiteral("Pre-denied row tapped (microphone)"));
        },
        20s))
        << program.log().right(3000).toStdString();
    EXPECT_FALSE(program.log().contains(QStringLiteral("Skipped "))) << "Return passed the step by";
}

} // namespace

TEST(OnboardingKeyboardProgram, ReturnPressesTheControlTabFocusedLight)
{
    pressTheFocusedGrant(false);
}

TEST(OnboardingKeyboardProgram, ReturnPressesTheControlTabFocusedDark)
{
    pressTheFocusedGrant(true);
}
