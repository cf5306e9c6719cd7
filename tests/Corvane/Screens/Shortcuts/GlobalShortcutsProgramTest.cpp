// The global shortcuts in the real program, pressed on the display's keyboard
// while another application's window is active: Shift+Super+L opens live
// captions, Ctrl+Alt+Super+. opens quick dictate (each its set-up window
// here, where no streaming model is installed), and Shift+Super+R starts and
// then stops the tray's recording. The tray's menu shows those chords as
// their key hints, in the desktop's own names.
#include "Corvane/Shell/TrayMenuController.h"

#include "support/PulseFixture.h"
#include "support/RunTask.h"
#include "support/StatusNotifierHost.h"
#include "support/TestDisplay.h"
#include "support/TextTargetWindow.h"
#include "support/Screens/ScreenProgram.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMetaType>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

const QStringList shortcutsCategories{QStringLiteral("com.norrik.Corvane.GlobalShortcuts"),
                             QStringLiteral("com.norrik.Corvane.MenuBar")};

QList<QStringList> shortcutOf(StatusNotifierHost &host, const QString &item, int entry)
{
    return qdbus_cast<QList<QStringList>>(host.entryProperties(item, entry).value(QStringLiteral("shortcut")));
}

// Presses `keys` while the other application's window is the active one.
void pressElsewhere(const TextTargetWindow &target, const QString &keys)
{
    const QString window = QString::number(target.window());
    TestDisplay::activate(window);
    ASSERT_TRUE(waitUntil([&] { return TestDisplay::activeWindow() == window; }, 10s));
    TestDisplay::xdotool({QStringLiteral("key"), keys});
}

} // namespace

TEST(GlobalShortcutsProgram, TheChordsWorkFromAnotherApplicationAndTheTrayShowsThem)
{
    CORVANE_REQUIRE_PULSE(pulse);
    ASSERT_TRUE(pulse->addDefaultMicrophone(QStringLiteral("shortcut_mic")).has_value());
    StatusNotifierHost host(QDBusConnection::sessionBus(), QDBusConnection::sessionBus());
    if (!host.startWatcher())
        GTEST_SKIP() << "no tray watcher can run on this session bus";

    ScreenProgram program(shortcutsCategories);
    ASSERT_TRUE(program.installTestSpeechModel());
    const qsizetype known = host.registered().size();
    ASSERT_TRUE(program.start());
    for (const char *shortcut : {"startStopRecording on Shift+Super+R", "quickDictate on Ctrl+Alt+Super+.",
                                 "liveCaptions on Shift+Super+L"}) {
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Listening for ") + QLatin1String(shortcut)))
            << program.log().toStdString();
    }

    // The menu's hints are the chords heard.
    ASSERT_TRUE(waitUntil([&] { return host.registered().size() > known; }, 30s));
    const QString item = host.registered().at(known);
    ASSERT_TRUE(waitUntil([&] { return !shortcutOf(host, item, TrayMenuController::record).isEmpty(); }, 10s));
    EXPECT_EQ(shortcutOf(host, item, TrayMenuController::record), (QList<QStringList>{{"Shift", "Super", "R"}}));
    EXPECT_EQ(shortcutOf(host, item, TrayMenuController::liveCaptions), (QList<QStringList>{{"Shift", "Super", "L"}}));
    EXPECT_EQ(shortcutOf(host, item, TrayMenuController::quickDictate),
              (QList<QStringList>{{"Control", "Alt", "Super", "."}}));

    TextTargetWindow target(QStringLiteral("another application"));

    // Live captions: its set-up window, as no streaming model is installed.
    pressElsewhere(target, QStringLiteral("shift+super+l"));
    const QString captions = program.waitForWindow(QStringLiteral("^(Set Up )?Live Captions$"));
    ASSERT_FALSE(captions.isEmpty()) << program.log().toStdString();
    EXPECT_TRUE(program.waitForLog(QStringLiteral("Global shortcut liveCaptions pressed")))
        << program.log().toStdString();
    program.screenshot(QStringLiteral("global-shortcut-live-captions-light"), captions);
    ASSERT_TRUE(program.closeWindow(captions));

    // Quick dictate, for the window that was active.
    pressElsewhere(target, QStringLiteral("ctrl+alt+super+period"));
    const QString dictate = program.waitForWindow(QStringLiteral("^(Set Up )?Quick Dictate$"));
    ASSERT_FALSE(dictate.isEmpty()) << program.log().toStdString();
    program.screenshot(QStringLiteral("global-shortcut-quick-dictate-light"), dictate);
    ASSERT_TRUE(program.closeWindow(dictate));

    // Recording: one press starts it, the next stops and transcribes it.
    pressElsewhere(target, QStringLiteral("shift+super+r"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("recording started by the global shortcut")))
        << program.log().toStdString();
    EXPECT_TRUE(waitUntil(
        [&] {
            return host.entryProperties(item, TrayMenuController::stopCapture).value(QStringLiteral("label"))
                == QStringLiteral("Stop and Transcribe");
        },
        10s));
    pressElsewhere(target, QStringLiteral("shift+super+r"));
    EXPECT_TRUE(program.waitForLog(QStringLiteral("recording stopped by the global shortcut")))
        << program.log().toStdString();
}
