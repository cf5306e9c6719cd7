// Live captions in the real program: Ctrl+Shift+L and the tray open them
// through the launcher. Without the streaming model the prerequisite window
// opens; with it installed the frameless captions panel opens, its real
// streaming engine listens to the virtual microphone, and its stop button
// closes it. Screenshots in the light and the dark scheme.
#include "Corvane/LiveCaptions/LiveCaptionsWindowSettings.h"
#include "Corvane/Shell/TrayMenuController.h"
#include "Models/Recording.h"
#include "Models/Transcript.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"

#include "support/PulseFixture.h"
#include "support/RunTask.h"
#include "support/SpeechFixture.h"
#include "support/StatusNotifierHost.h"
#include "support/TempDir.h"
#include "support/TestDisplay.h"
#include "support/Screens/ScreenProgram.h"
#include "support/Screens/StreamingTestModel.h"

#include <QDBusConnection>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

const QString prereqTitle = QStringLiteral("^Set Up Live Captions$");
const QString captionsTitle = QStringLiteral("^Live Captions$");
const QStringList categories{QStringLiteral("com.norrik.Corvane.LiveCaptionsWindow"),
                             QStringLiteral("com.norrik.Corvane.LiveCaptionsLauncher")};

} // namespace

TEST(LiveCaptionsProgram, WithoutTheStreamingModelThePrerequisiteWindowOpens)
{
    CORVANE_REQUIRE_PULSE(pulse);
    const auto microphone = pulse->addMicrophone(QStringLiteral("caption_mic"));
    ASSERT_TRUE(microphone.has_value());
    ASSERT_TRUE(pulse->setDefaultSource(microphone->sourceName));
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        ScreenProgram program(categories);
        if (dark && !program.preferDarkScheme())
            GTEST_SKIP() << "the session already has a settings portal";
        ASSERT_TRUE(program.start());
        program.press(QStringLiteral("ctrl+shift+l"));
        const QString window = program.waitForWindow(prereqTitle);
        ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
        EXPECT_TRUE(TestDisplay::visibleWindowsOf(program.processId(), captionsTitle).isEmpty());
        const QRect frame = TestDisplay::geometry(window);
        EXPECT_GE(frame.width(), 480);
        EXPECT_GE(frame.height(), 360);
        EXPECT_TRUE(program.log().contains(QStringLiteral("needsStreamingModel"))) << program.log().toStdString();
        program.screenshot(QStringLiteral("live-captions-prereq-program-%1").arg(dark ? "dark" : "light"), window);
    }
}

TEST(LiveCaptionsProgram, WithTheModelTheCaptionsPanelListensAndItsStopButtonClosesIt)
{
    CORVANE_REQUIRE_PULSE(pulse);
    const auto microphone = pulse->addMicrophone(QStringLiteral("caption_mic"));
    ASSERT_TRUE(microphone.has_value());
    ASSERT_TRUE(pulse->setDefaultSource(microphone->sourceName));
    StatusNotifierHost host(QDBusConnection::sessionBus(), QDBusConnection::sessionBus());
    const bool tray = host.startWatcher();

    ScreenProgram program(categories);
    ASSERT_TRUE(installStreamingTestModel(program));
    ASSERT_TRUE(program.start());
    if (tray) {
        ASSERT_TRUE(waitUntil([&] { return !host.registered().isEmpty(); }, 30s));
        host.click(host.registered().constLast(), TrayMenuController::liveCaptions);
    } else {
        program.press(QStringLiteral("ctrl+shift+l"));
    }
    const QString window = program.waitForWindow(captionsTitle);
    ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
    EXPECT_TRUE(TestDisplay::visibleWindowsOf(program.processId(), prereqTitle).isEmpty());
    const QRect frame = TestDisplay::geometry(window);
    EXPECT_GE(frame.width(), 600);
    EXPECT_GE(frame.height(), 280);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("loadingState → ready"), 60s)) << program.log().toStdString();
    program.screenshot(QStringLiteral("live-captions-program-listening-light"), window);

    // The stop button (top bar, trailing end) closes the panel.
    program.click(window, {frame.width() - 10 - 14, 22});
    EXPECT_TRUE(
        waitUntil([&] { return TestDisplay::visibleWindowsOf(program.processId(), captionsTitle).isEmpty(); }, 10s));
}
