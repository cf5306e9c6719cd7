// The engine picker in the real program: with an OpenAI key in the session's
// Secret Service and a cost-warning threshold of 0, a spoken memo is
// recorded and finished; the ready screen offers the on-device engine and
// OpenAI Whisper with its cost line; choosing OpenAI hands the choice to the
// memo, and Transcribe then raises the cost warning instead of sending
// anything. Drawn in both schemes.
#include "Corvane/Screens/VoiceMemo/VoiceMemoScreenSettings.h"
#include "Models/InstalledModel.h"
#include "Platform/Credentials/RealKeychainCredentialStore.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"

#include "support/PulseFixture.h"
#include "support/RunTask.h"
#include "support/SpeechFixture.h"
#include "support/TempDir.h"
#include "support/Screens/ScreenProgram.h"
#include "support/Screens/VoiceMemoProgramSteps.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

using namespace VoiceMemoProgramSteps;

// The ready screen's engine picker and Transcribe button, measured on the
// program's screenshots.
const QPoint kPicker(803, 524);
const QPoint kTranscribeButton(486, 629);

// The program's own keychain holds an OpenAI key while the test runs.
struct StoredKey
{
    StoredKey() { runTask(keychain.write(QStringLiteral("sk-not-sent"), CredentialKey::cloudSTTOpenAI)); }
    ~StoredKey() { runTask(keychain.remove(CredentialKey::cloudSTTOpenAI)); }
    RealKeychainCredentialStore keychain;
};

void pickTheCloudEngine(bool dark)
{
    if (!speechToolsAvailable())
        GTEST_SKIP() << "espeak-ng is not installed";
    CORVANE_REQUIRE_PULSE(pulse);
    const auto microphone = pulse->addDefaultMicrophone(QStringLiteral("desk_mic"));
    ASSERT_TRUE(microphone.has_value());
    TempDir dir;
    const QString speech = dir.filePath(QStringLiteral("memo.wav"));
    ASSERT_TRUE(speakToWav(QStringLiteral("A short memo about the quarterly numbers."), speech));
    const StoredKey key;

    ScreenProgram program(categories({QStringLiteral("com.norrik.Corvane.CloudSTTEnginePickerVM")}));
    if (dark && !program.preferDarkScheme())
        GTEST_SKIP() << "the session already has a settings portal";
    program.configure(
        [](UserDefaults &defaults) { defaults.setValue(VoiceMemoScreenSettings::costWarningThreshold, 0.0); });
    ASSERT_TRUE(program.start());
    const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");

    startMemo(program, QStringLiteral("Numbers memo"));
    if (::testing::Test::HasFatalFailure())
        return;
    auto player = pulse->play(speech, microphone->feedSinkName);
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->waitForFinished(30000));
    finishMemo(program);
    if (::testing::Test::HasFatalFailure())
        return;
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Engine options reloaded: local, cloud:openAIWhisper")))
        << program.log().toStdString();
    program.screenshot(QStringLiteral("engine-picker-program-ready-") + scheme);

    // The click opens the list on the chosen engine; Down moves to the next
    // one, OpenAI, and Return chooses it.
    program.click(kPicker);
    program.screenshot(QStringLiteral("engine-picker-program-menu-") + scheme);
    program.press(QStringLiteral("Down"));
    program.press(QStringLiteral("Return"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Voice Memo engine choice → cloud:openAIWhisper")))
        << program.log().toStdString();
    program.screenshot(QStringLiteral("engine-picker-program-chosen-") + scheme);

    program.click(kTranscribeButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Voice Memo cost warning — cloud:openAIWhisper")))
        << program.log().toStdString();
    program.screenshot(QStringLiteral("engine-picker-program-warning-") + scheme);
    EXPECT_FALSE(program.log().contains(QStringLiteral("Voice Memo transcribeNow")))
        << "nothing is sent before the user confirms";
}

} // namespace

TEST(CloudSTTEnginePickerProgram, PicksTheStoredCloudEngineAndWarnsAboveTheThresholdLight)
{
    pickTheCloudEngine(false);
}

TEST(CloudSTTEnginePickerProgram, PicksTheStoredCloudEngineAndWarnsAboveTheThresholdDark)
{
    pickTheCloudEngine(true);
}
