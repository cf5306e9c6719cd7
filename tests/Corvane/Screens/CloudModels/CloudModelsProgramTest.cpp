// The cloud speech pane in the real program: Ctrl+, opens the settings at
// the pane, the custom-server tile opens its form, the address of a loopback
// server and a key are typed in, and Connect stores both in the Secret
// Service and checks them against the server, which answers in the OpenAI
// transcription format. Drawn in both schemes.
#include "Corvane/App/AppSettings.h"
#include "Platform/Credentials/RealKeychainCredentialStore.h"
#include "Platform/UserDefaults.h"

#include "support/HttpTestServer.h"
#include "support/RunTask.h"
#include "support/Screens/ScreenProgram.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

const QByteArray kWhisperProgramAnswer = R"({"task":"transcribe","language":"english","duration":1.0,"text":"",
  "segments":[]})";

// Window coordinates in the 900×600 settings window, measured from the
// program's screenshots.
const QPoint kCustomServerTile{559, 272};
const QPoint kServerURLField{617, 365};
const QPoint kCloudConnectButton{825, 435};

void connectTheCustomServer(bool dark)
{
    HttpTestServer server;
    ASSERT_TRUE(server.listen());
    server.route("POST", QStringLiteral("/v1/audio/transcriptions"), HttpReply::json(kWhisperProgramAnswer));

    ScreenProgram program({QStringLiteral("com.norrik.Corvane.Settings")});
    if (dark && !program.preferDarkScheme())
        GTEST_SKIP() << "the session already has a settings portal";
    program.configure([](UserDefaults &defaults) {
        defaults.setValue(AppSettings::settingsLastCategory, QStringLiteral("cloudModels"));
    });
    ASSERT_TRUE(program.start());
    const QString window = program.openSettings();
    ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
    const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
    const QImage pane = program.screenshot(QStringLiteral("cloudModels-program-pane-") + scheme, window);

    program.click(window, kCustomServerTile);
    ASSERT_TRUE(waitUntil(
        [&] { return program.screenshot(QStringLiteral("cloudModels-program-form-") + scheme, window) != pane; }, 10s));
    program.click(window, kServerURLField);
    // Keys go to the settings window (the program's main window would
    // otherwise be given the keyboard first).
    program.type(server.url(QStringLiteral("/")).toString().chopped(1), window);
    // The key field is the next stop of the focus chain.
    program.press(QStringLiteral("Tab"), window);
    program.type(QStringLiteral("local-key"), window);
    program.click(window, kCloudConnectButton);

    ASSERT_TRUE(program.waitForLog(QStringLiteral("Saved customServer credential"))) << program.log().toStdString();
    ASSERT_TRUE(server.waitForRequests(1, 20s));
    EXPECT_EQ(server.requests().first().header("authorization"), "Bearer local-key");
    // The check ends with the answer (the application's HTTP session may keep
    // the connection open for the next request).
    ASSERT_TRUE(program.waitForLog(QStringLiteral("answered with a transcript"))) << program.log().toStdString();
    program.screenshot(QStringLiteral("cloudModels-program-connected-") + scheme, window);

    // The program's keychain holds what was typed; the test leaves it empty.
    RealKeychainCredentialStore keychain;
    EXPECT_EQ(runTask(keychain.retrieve(CredentialKey::cloudSTTCustomServer)), QStringLiteral("local-key"));
    EXPECT_EQ(runTask(keychain.retrieve(CredentialKey::cloudSTTCustomServerURL)),
              server.url(QStringLiteral("/")).toString().chopped(1));
    runTask(keychain.remove(CredentialKey::cloudSTTCustomServer));
    runTask(keychain.remove(CredentialKey::cloudSTTCustomServerURL));
}

} // namespace

TEST(CloudModelsProgram, TheCustomServerIsConnectedThroughThePaneLight)
{
    connectTheCustomServer(false);
}

TEST(CloudModelsProgram, TheCustomServerIsConnectedThroughThePaneDark)
{
    connectTheCustomServer(true);
}
