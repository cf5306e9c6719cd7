// The live-captions pane in the real program: Ctrl+, opens the settings at
// the pane, and what the user picks there (the font size, the window's shape,
// the speaker names) is what the settings file holds for the captions window
// to read. Drawn in both schemes.
#include "Corvane/App/AppSettings.h"
#include "Corvane/LiveCaptions/LiveCaptionsWindowSettings.h"
#include "Platform/UserDefaults.h"

#include "support/RunTask.h"
#include "support/Screens/ScreenProgram.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// In the 900×600 settings window, measured on the pane's screenshots.
constexpr QPoint kExtraLargeFont{840, 279};
constexpr QPoint kSpeakerNamesSwitch{842, 344};
constexpr QPoint kCompactShape{772, 464};

// The value the program stored under `key` once it is `wanted` (the file is
// read again until then); the last value read otherwise.
template<SettingValue T>
T storedOnce(ScreenProgram &program, const SettingKey<T> &key, const T &wanted)
{
    const QString file = program.configFolder() + QStringLiteral("/Corvane/defaults.json");
    T value = UserDefaults(file).value(key);
    waitUntil(
        [&] {
            value = UserDefaults(file).value(key);
            return value == wanted;
        },
        10s);
    return value;
}

} // namespace

TEST(LiveCaptionsSettingsProgram, WhatThePaneSetsIsWhatTheCaptionsWindowReads)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        ScreenProgram program;
        if (dark && !program.preferDarkScheme())
            GTEST_SKIP() << "the session already has a settings portal";
        program.configure([](UserDefaults &defaults) {
            defaults.setValue(AppSettings::settingsLastCategory, QStringLiteral("liveCaptions"));
        });
        ASSERT_TRUE(program.start());
        const QString window = program.openSettings();
        ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
        program.screenshot(QStringLiteral("live-captions-settings-program-pane-") + scheme, window);

        program.click(window, kExtraLargeFont);
        EXPECT_EQ(storedOnce(program, LiveCaptionsWindowSettings::fontSize, QStringLiteral("xl")),
                  QStringLiteral("xl"));
        program.click(window, kSpeakerNamesSwitch);
        EXPECT_FALSE(storedOnce(program, LiveCaptionsWindowSettings::showSpeakerNames, false));
        program.click(window, kCompactShape);
        EXPECT_EQ(storedOnce(program, LiveCaptionsWindowSettings::layout, QStringLiteral("compact")),
                  QStringLiteral("compact"));
        program.screenshot(QStringLiteral("live-captions-settings-program-changed-") + scheme, window);
    }
}
