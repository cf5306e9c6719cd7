// The first-run walk-through with the keyboard in the real program: Tab puts
// the focus, with its ring, on the microphone's control, and Return presses
// that control (the microphone is asked for, or its help opened) instead of
// passing the step by. Screenshots in the light and the dark scheme.
#include "Corvane/App/AppSettings.h"
#include "Platform/UserDefaults.h"

#include "support/RunTask.h"
#include "support/Screens/DarkSchemePortal.h"
#include "support/Screens/ScreenProgram.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

void tabToTheMicrophoneAndPressReturn(bool dark)
{
    ScreenProgram program({QStringLiteral("com.norrik.Corvane.OnboardingPermissions")});
    program.configure([](UserDefaults &defaults) { defaults.setValue(AppSettings::hasCompletedOnboarding, false); });
    program.markFirstFrames({QStringLiteral("onboardingFadedIn")});
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Status of screenRecording on appearance:")));
    ASSERT_TRUE(program.waitForShown(QStringLiteral("onboardingFadedIn")));
    program.press(QStringLiteral("Tab"));
    program.screenshot(dark ? QStringLiteral("onboarding-keyboard-program-dark")
                            : QStringLiteral("onboarding-keyboard-program-light"));
    program.press(QStringLiteral("Return"));
    // Asked for, or (no microphone on this machine) checked again and its help opened.
    ASSERT_TRUE(waitUntil(
        [&] {
            const QString log = program.log();
            return log.contains(QStringLiteral("Requesting microphone permission via PermissionsService"))
                || log.contains(QStringLiteral("Pre-denied row tapped (microphone)"));
        },
        std::chrono::seconds(20)))
        << program.log().right(3000).toStdString();
    EXPECT_FALSE(program.log().contains(QStringLiteral("Skipped microphone"))) << "Return passed the step by";
}

} // namespace

TEST(OnboardingKeyboardProgram, ReturnPressesTheFocusedGrant)
{
    tabToTheMicrophoneAndPressReturn(false);
}

TEST(OnboardingKeyboardProgram, TheFocusInTheDarkScheme)
{
    DarkSchemePortal portal;
    if (!portal.registerOnSessionBus())
        GTEST_SKIP() << "the session already has a settings portal";
    tabToTheMicrophoneAndPressReturn(true);
}
