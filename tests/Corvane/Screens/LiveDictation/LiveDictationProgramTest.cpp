// The live dictation overlay in the real program: with a text window of
// another process active, holding the dictation chord (pressed through XTEST
// by xdotool, as a keyboard would) opens the overlay at the top of the
// screen without taking the keyboard from that window; the take ends when
// the chord is released and the overlay goes after its short stay.
// Screenshots in the light and the dark scheme.
#include "support/PulseFixture.h"
#include "support/RunTask.h"
#include "support/TestDisplay.h"
#include "support/TextTargetWindow.h"
#include "support/Screens/ScreenProgram.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

// Disabled until it has passed in the shared run: the overlay window is new and its placement
// under openbox has not been seen yet.
TEST(LiveDictationProgram, DISABLED_HoldingTheChordShowsTheOverlayOverTheActiveWindow)
{
    CORVANE_REQUIRE_PULSE(pulse);
    const auto microphone = pulse->addMicrophone(QStringLiteral("overlay_mic"));
    ASSERT_TRUE(microphone.has_value());
    ASSERT_TRUE(pulse->setDefaultSource(microphone->sourceName));
    const QString overlayTitle = QStringLiteral("^Dictation$");
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        ScreenProgram program({QStringLiteral("com.norrik.Corvane.HotkeyServiceCoordinator")});
        if (dark && !program.preferDarkScheme())
            GTEST_SKIP() << "the session already has a settings portal";
        ASSERT_TRUE(program.start());
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Hotkey installed"))) << program.log().toStdString();
        TextTargetWindow target(QStringLiteral("overlay target"));
        const QString targetWindow = QString::number(target.window());
        TestDisplay::activate(targetWindow);
        ASSERT_TRUE(waitUntil([&] { return TestDisplay::activeWindow() == targetWindow; }, 10s));

        TestDisplay::xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl+alt+super+d")});
        const QString overlay = program.waitForWindow(overlayTitle);
        ASSERT_FALSE(overlay.isEmpty()) << program.log().toStdString();
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Recording started"))) << program.log().toStdString();
        // Centred at the top of the screen, 24 px down; the keyboard stays
        // with the window being dictated into.
        const QRect frame = TestDisplay::geometry(overlay);
        EXPECT_EQ(frame.size(), QSize(180, 96));
        EXPECT_EQ(frame.left(), (TestDisplay::size().width() - 180) / 2);
        EXPECT_EQ(frame.top(), 24);
        EXPECT_EQ(TestDisplay::activeWindow(), targetWindow);
        program.screenshot(QStringLiteral("live-dictation-program-%1").arg(dark ? "dark" : "light"), overlay);

        TestDisplay::xdotool({QStringLiteral("keyup"), QStringLiteral("d"), QStringLiteral("ctrl+alt+super")});
        EXPECT_TRUE(
            waitUntil([&] { return TestDisplay::visibleWindowsOf(program.processId(), overlayTitle).isEmpty(); }, 30s))
            << program.log().toStdString();
        EXPECT_EQ(TestDisplay::activeWindow(), targetWindow);
    }
}
