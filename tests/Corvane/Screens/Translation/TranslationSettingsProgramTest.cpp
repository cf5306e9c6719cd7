// The translation pane in the real program: Ctrl+, opens the settings at the
// pane, a DeepL key is typed and saved with Return (into the session's Secret
// Service), and the connection test then translates through a loopback DeepL,
// which fills in the usage and the plan. Drawn in both schemes.
#include "Corvane/App/AppSettings.h"
#include "Translation/TranslationSettings.h"
#include "Platform/Credentials/RealKeychainCredentialStore.h"
#include "Platform/UserDefaults.h"

#include "support/DeepLStub.h"
#include "support/RunTask.h"
#include "support/Screens/ScreenProgram.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// Window coordinates in the 900×600 settings window, measured from the
// program's screenshots.
const QPoint kKeyField{460, 252};
const QPoint kTranslationConnectButton{330, 298};

void connectDeepL(bool dark)
{
    DeepLStub stub;
    ScreenProgram program({QStringLiteral("com.norrik.Corvane.TranslationSettings")});
    if (dark && !program.preferDarkScheme())
        GTEST_SKIP() << "the session already has a settings portal";
    program.configure([&stub](UserDefaults &defaults) {
        defaults.setValue(AppSettings::settingsLastCategory, QStringLiteral("translation"));
        defaults.setValue(TranslationSettings::deepLFreeBaseURL, stub.origin());
    });
    RealKeychainCredentialStore keychain;
    runTask(keychain.remove(CredentialKey::translationDeepL));
    ASSERT_TRUE(program.start());
    const QString window = program.openSettings();
    ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
    const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
    program.screenshot(QStringLiteral("translation-program-pane-") + scheme, window);

    program.click(window, kKeyField);
    program.type(QStringLiteral("k:fx"), window);
    program.press(QStringLiteral("Return"), window);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Stored the DeepL key"))) << program.log().toStdString();
    EXPECT_EQ(runTask(keychain.retrieve(CredentialKey::translationDeepL)), QStringLiteral("k:fx"));
    program.screenshot(QStringLiteral("translation-program-saved-") + scheme, window);

    program.click(window, kTranslationConnectButton);
    ASSERT_TRUE(stub.server.waitForRequests(1, 20s));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("DeepL connection test succeeded"))) << program.log().toStdString();
    ASSERT_FALSE(stub.translateRequests().isEmpty());
    EXPECT_EQ(stub.translateRequests().first().header("authorization"), "DeepL-Auth-Key k:fx");
    program.screenshot(QStringLiteral("translation-program-connected-") + scheme, window);

    // The test leaves the session's keychain as it found it.
    runTask(keychain.remove(CredentialKey::translationDeepL));
}

} // namespace

TEST(TranslationSettingsProgram, ADeepLKeyIsSavedAndTestedThroughThePaneLight)
{
    connectDeepL(false);
}

TEST(TranslationSettingsProgram, ADeepLKeyIsSavedAndTestedThroughThePaneDark)
{
    connectDeepL(true);
}
