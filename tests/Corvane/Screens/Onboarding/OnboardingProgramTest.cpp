#include "Corvane/App/AppSettings.h"
#include "Platform/UserDefaults.h"
#include "Transcription/TranscriptionSettings.h"

#include "support/HttpTestServer.h"
#include "support/Screens/ScreenProgram.h"
#include "support/TempDir.h"
#include "support/WhisperTestModel.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

// A fresh profile: onboarding checks the machine, the picker lists what the
// loopback hub offers and installs the generated model with the keyboard,
// then closes itself and the main interface takes over.
TEST(OnboardingProgram, AFreshProfileInstallsAModelFromTheHub)
{
    TempDir dir;
    const QString modelPath = dir.path() + QStringLiteral("/ggml-tiny.en.bin");
    ASSERT_TRUE(writeWhisperTestModel(modelPath));
    QFile file(modelPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray model = file.readAll();

    HttpTestServer hub;
    ASSERT_TRUE(hub.listen());
    hub.route("GET", "/api/models/ggerganov/whisper.cpp",
              HttpReply::json(nlohmann::ordered_json{{"siblings", {{{"rfilename", "ggml-tiny.en.bin"}}}}}));
    hub.route("GET", "/api/models/distil-whisper/distil-large-v3-ggml",
              HttpReply::json(nlohmann::ordered_json{{"siblings", nlohmann::ordered_json::array()}}));
    hub.route("GET", "/ggerganov/whisper.cpp/resolve/main/ggml-tiny.en.bin",
              HttpReply::trickle(model, 64 * 1024, std::chrono::milliseconds(30)));

    ScreenProgram program(
        {QStringLiteral("com.norrik.Corvane.Onboarding"), QStringLiteral("com.norrik.Corvane.LocalModelsVM")});
    program.configure([&](UserDefaults &defaults) {
        defaults.setValue(AppSettings::hasCompletedOnboarding, false);
        defaults.setValue(TranscriptionSettings::modelHubBaseURL, hub.url().toString());
    });
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Capabilities: microphone=")));
    if (!program.log().contains(QStringLiteral("microphone=true systemAudio=true"))) {
        program.screenshot(QStringLiteral("onboarding-program-capabilities-light"));
        program.press(QStringLiteral("Return")); // continue without what is missing
    }
    ASSERT_TRUE(program.waitForLog(QStringLiteral("model step shown")));
    // Only what the hub lists: the tiny model.
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Listed 1 catalog models and 0 installed")));
    program.screenshot(QStringLiteral("onboarding-program-picker-light"));

    program.press(QStringLiteral("Tab"));
    program.press(QStringLiteral("space"));
    ASSERT_TRUE(
        program.waitForLog(QStringLiteral("Listed 1 catalog models and 1 installed"), std::chrono::seconds(60)));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Onboarding completed")));
    program.screenshot(QStringLiteral("onboarding-program-done-light"));
    EXPECT_GE(hub.requests().size(), 1);
}
