// The meeting-capture gate in the real program: on a profile that never asked
// for it, the per-application rules of the settings' meeting pane are locked
// behind "Allow Screen Recording…", which opens the sheet saying what
// recording the other side of a call needs on this desktop (the sound
// server's monitor of the output). Asking for it here, where the test
// session's sound server has one, unlocks the rules, and the answer is kept
// for the next start. Screenshots of the sheet before and after.
#include "Corvane/App/AppSettings.h"
#include "Permissions/PermissionsSettings.h"
#include "Platform/UserDefaults.h"

#include "support/Screens/ScreenProgram.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Points in the 900×600 settings window, measured on the screenshots: the
// meeting pane's link to the applications, the locked list's button, and the
// sheet's first button, which asks (and opens the help only for what the
// asking did not grant).
constexpr QPoint kAppsLink{560, 307};
constexpr QPoint kAllowScreenRecording{345, 223};
constexpr QPoint kGateRequest{449, 423};

} // namespace

TEST(ScreenRecordingGateProgram, TheLockedRulesOpenTheSheetAndAskingUnlocksThem)
{
    ScreenProgram program({QStringLiteral("com.norrik.Corvane.RecordMeetingsAppsViewModel"),
                           QStringLiteral("com.norrik.Corvane.PermissionGate"),
                           QStringLiteral("com.norrik.Corvane.Permissions")});
    program.configure([](UserDefaults &defaults) {
        defaults.setValue(AppSettings::settingsLastCategory, QStringLiteral("recordMeetings"));
    });
    ASSERT_TRUE(program.start());
    const QString window = program.openSettings();
    ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
    program.click(window, kAppsLink);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("refreshPermissionStatus -> notDetermined")))
        << program.log().toStdString();
    program.screenshot(QStringLiteral("screen-recording-gate-program-locked"), window);

    program.click(window, kAllowScreenRecording);
    program.screenshot(QStringLiteral("screen-recording-gate-program-sheet"), window);
    program.click(window, kGateRequest);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("request(screenRecording) -> granted")))
        << program.log().toStdString();
    program.screenshot(QStringLiteral("screen-recording-gate-program-granted"), window);

    UserDefaults stored(program.configFolder() + QStringLiteral("/Corvane/defaults.json"));
    EXPECT_TRUE(stored.value(PermissionsSettings::screenRecordingEverRequested));
}
