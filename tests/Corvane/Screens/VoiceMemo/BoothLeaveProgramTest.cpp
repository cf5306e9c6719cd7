// Leaving the booth while a memo records, in the real program: a sidebar
// destination (its Go shortcut) and Ctrl+Q each ask first and change nothing
// when the answer is Keep Recording; Stop and Leave ends the memo, which is
// kept in the Queue, and the window shows the Queue. The question is shot in
// the light and the dark scheme.
#include "support/PulseFixture.h"
#include "support/Screens/ScreenProgram.h"
#include "support/Screens/VoiceMemoProgramSteps.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

const QString kHeld = QStringLiteral("Leaving the page that records is held");

} // namespace

TEST(BoothLeaveProgram, LeavingOrQuittingWhileAMemoRecordsAsksFirst)
{
    CORVANE_REQUIRE_PULSE(pulse);
    ASSERT_TRUE(pulse->addDefaultMicrophone(QStringLiteral("desk_mic")).has_value());
    for (const bool dark : {false, true}) {
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        SCOPED_TRACE(scheme.toStdString());
        ScreenProgram program(VoiceMemoProgramSteps::categories());
        if (dark && !program.preferDarkScheme())
            GTEST_SKIP() << "the session already has a settings portal";
        ASSERT_TRUE(program.installTestSpeechModel());
        ASSERT_TRUE(program.start());
        VoiceMemoProgramSteps::startMemo(program, QStringLiteral("Leaving test"));
        if (HasFatalFailure())
            return;

        // The Queue's Go shortcut asks; Escape keeps the memo recording.
        program.press(QStringLiteral("ctrl+2"));
        ASSERT_TRUE(program.waitForLog(kHeld + QStringLiteral(" for the user's answer (quitting: no)")))
            << program.log().toStdString();
        program.screenshot(QStringLiteral("booth-leave-question-") + scheme);
        program.press(QStringLiteral("Escape"));

        // Quitting asks too, in its own words.
        program.press(QStringLiteral("ctrl+q"));
        ASSERT_TRUE(program.waitForLog(QStringLiteral("(quitting: yes)")));
        program.screenshot(QStringLiteral("booth-quit-question-") + scheme);
        program.press(QStringLiteral("Escape"));
        EXPECT_FALSE(program.log().contains(QStringLiteral("Voice Memo kept as the flow closed")))
            << "Keep Recording changed nothing";
        EXPECT_FALSE(program.log().contains(QStringLiteral("recording finished")));

        // Stop and Leave, after Keep Recording (which has the keyboard).
        program.press(QStringLiteral("ctrl+2"));
        ASSERT_TRUE(program.waitForLog(kHeld, 3));
        program.press(QStringLiteral("Tab"));
        program.press(QStringLiteral("space"));
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Leaving the page that records: confirmed")))
            << program.log().toStdString();
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Voice Memo kept as the flow closed")))
            << program.log().toStdString();
        program.screenshot(QStringLiteral("booth-left-for-the-queue-") + scheme);
    }
}

// The settings window quits as the main window does: its Ctrl+Q brings the
// main window forward with the same question while a memo records, and Keep
// Recording changes nothing. Closing the main window leaves the program to
// the settings window; closing that one too, the last window, is a quit:
// asked in the main window, which comes back for it. Stop and Quit ends the
// program.
TEST(BoothLeaveProgram, QuittingFromTheSettingsWindowWhileAMemoRecordsAsksFirst)
{
    CORVANE_REQUIRE_PULSE(pulse);
    ASSERT_TRUE(pulse->addDefaultMicrophone(QStringLiteral("desk_mic")).has_value());
    for (const bool dark : {false, true}) {
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        SCOPED_TRACE(scheme.toStdString());
        ScreenProgram program(VoiceMemoProgramSteps::categories());
        if (dark && !program.preferDarkScheme())
            GTEST_SKIP() << "the session already has a settings portal";
        ASSERT_TRUE(program.installTestSpeechModel());
        ASSERT_TRUE(program.start());
        VoiceMemoProgramSteps::startMemo(program, QStringLiteral("Settings quit test"));
        if (HasFatalFailure())
            return;
        const QString settings = program.openSettings();
        ASSERT_FALSE(settings.isEmpty());

        program.press(QStringLiteral("ctrl+q"), settings);
        ASSERT_TRUE(program.waitForLog(kHeld + QStringLiteral(" for the user's answer (quitting: yes)")))
            << program.log().toStdString();
        program.screenshot(QStringLiteral("settings-quit-question-") + scheme);
        // Keep Recording has the keyboard in the main window, now in front.
        program.press(QStringLiteral("Escape"));

        // The settings window is left open: no quit, nothing asked.
        ASSERT_TRUE(program.closeWindow(program.mainWindow()));
        EXPECT_EQ(program.log().count(QStringLiteral("(quitting: yes)")), 1);
        // The last window closed: asked, in the main window shown again.
        ASSERT_TRUE(program.closeWindow(settings));
        ASSERT_TRUE(program.waitForLog(QStringLiteral("(quitting: yes)"), 2)) << program.log().toStdString();
        // A closed window is made anew when it shows again.
        const QString shownAgain = program.waitForWindow(QStringLiteral("^Corvane$"));
        ASSERT_FALSE(shownAgain.isEmpty());
        program.screenshot(QStringLiteral("settings-closed-quit-question-") + scheme, shownAgain);
        EXPECT_FALSE(program.log().contains(QStringLiteral("Voice Memo kept as the flow closed")))
            << "the memo still records";
        program.press(QStringLiteral("Tab"), shownAgain);
        program.press(QStringLiteral("space"), shownAgain);
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Leaving the page that records: confirmed")))
            << program.log().toStdString();
        ASSERT_TRUE(program.waitForExit(30s)) << program.log().toStdString();
        // What was recorded is kept, for the Queue.
        const auto stored = RecordingProgramSteps::readStoredRecording(program);
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->title, QStringLiteral("Settings quit test"));
    }
}
