// The first-run walk-through with the keyboard alone, in the real program,
// from its first frame to the library: Tab puts the focus, with its ring, on
// the microphone's control, and Return presses that control (the microphone
// is asked for, or, with none on this machine, its help opened) instead of
// passing the step by; Tab on reaches the footer's skip, where Return passes
// each step by; on the model step Tab and Space install the model the
// loopback hub offers, and the walk-through ends. Screenshots in the light
// and the dark scheme.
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

void walkThroughWithTheKeyboard(bool dark)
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

    // Tab on to the footer's skip: Return on it passes the step by.
    const QString tapped = QStringLiteral("Pre-denied row tapped (microphone)");
    const QString skipped = QStringLiteral("Skipped microphone");
    bool onSkip = false;
    for (int tabs = 1; tabs <= 4 && !onSkip; ++tabs) {
        const qsizetype taps = program.log().count(tapped);
        program.press(QStringLiteral("Tab"));
        program.press(QStringLiteral("Return"));
        ASSERT_TRUE(waitUntil([&] { return program.log().contains(skipped) || program.log().count(tapped) > taps; }, 20s))
            << "Return after " << tabs << " Tab(s) did nothing\n" << program.log().right(3000).toStdString();
        onSkip = program.log().contains(skipped);
    }
    ASSERT_TRUE(onSkip) << program.log().right(3000).toStdString();
    program.screenshot(QStringLiteral("onboarding-keyboard-program-skipped-") + scheme);

    // The skip keeps the keyboard: Return passes the system audio by too,
    // and on the model step Tab and Space install the model the hub offers.
    const QString advanced = QStringLiteral("Advancing onboarding from .permissions to .model");
    if (!program.log().contains(advanced))
        program.press(QStringLiteral("Return"));
    ASSERT_TRUE(program.waitForLog(advanced)) << program.log().right(3000).toStdString();
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Listed 1 catalog models and 0 installed")));
    program.press(QStringLiteral("Tab"));
    program.press(QStringLiteral("space"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Listed 1 catalog models and 1 installed"), 60s))
        << program.log().right(3000).toStdString();
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Onboarding completed"))) << program.log().right(3000).toStdString();
    ASSERT_TRUE(program.waitForShown(QStringLiteral("mainInterface")));
    program.screenshot(QStringLiteral("onboarding-keyboard-program-done-") + scheme);
}

} // namespace

TEST(OnboardingKeyboardProgram, TheWalkThroughIsDrivenByTheKeyboardAloneLight)
{
    walkThroughWithTheKeyboard(false);
}

TEST(OnboardingKeyboardProgram, TheWalkThroughIsDrivenByTheKeyboardAloneDark)
{
    walkThroughWithTheKeyboard(true);
}
