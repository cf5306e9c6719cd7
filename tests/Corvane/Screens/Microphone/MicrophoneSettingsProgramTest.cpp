// The microphone pane in the real program over a private PulseAudio server
// with two virtual microphones: the second is picked from the list with the
// keyboard, stored, and its level bar moves while espeak-ng speaks into it.
// Light and dark.
#include "Corvane/App/AppSettings.h"
#include "Platform/UserDefaults.h"
#include "Recording/RecordingSettings.h"

#include "support/PulseFixture.h"
#include "support/RunTask.h"
#include "support/SpeechFixture.h"
#include "support/TempDir.h"
#include "support/TestDisplay.h"
#include "support/Screens/ScreenProgram.h"

#include <QColor>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

const QString settingsTitle = QStringLiteral("^Settings$");

// How many pixels of a screenshot are drawn in a clear green: the meter's
// fill (and the permission row's small check mark, the same in every shot).
int greenPixels(const QImage &screen)
{
    int count = 0;
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            const QColor pixel = screen.pixelColor(x, y);
            if (pixel.green() > pixel.red() + 25 && pixel.green() > pixel.blue() + 25)
                ++count;
        }
    }
    return count;
}

// The device picker in the 900×600 settings window (measured on the pane's screenshot).
constexpr QPoint kPicker{571, 227};
// A fifth of the 6-pixel-high meter, about 630 pixels wide, filled.
constexpr int kMovedLevel = 6 * 630 / 5;

} // namespace

TEST(MicrophoneSettingsProgram, ThePickedMicrophoneIsStoredAndItsLevelMovesWithSpeech)
{
    CORVANE_REQUIRE_PULSE(pulse);
    if (!speechToolsAvailable())
        GTEST_SKIP() << "espeak-ng is not installed";
    const auto first = pulse->addMicrophone(QStringLiteral("first-mic"));
    const auto second = pulse->addMicrophone(QStringLiteral("second-mic"));
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(pulse->setDefaultSource(first->sourceName));
    TempDir dir;
    const QString speech = dir.filePath(QStringLiteral("speech.wav"));
    ASSERT_TRUE(speakToWav(QStringLiteral("testing the second microphone, one two three, testing"), speech));

    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        ScreenProgram program({QStringLiteral("com.norrik.Corvane.MicrophoneSettingsViewModel")});
        if (dark && !program.preferDarkScheme())
            GTEST_SKIP() << "the session already has a settings portal";
        program.configure([](UserDefaults &defaults) {
            defaults.setValue(AppSettings::settingsLastCategory, QStringLiteral("microphone"));
        });
        ASSERT_TRUE(program.start());
        program.press(QStringLiteral("ctrl+comma"));
        const QString window = program.waitForWindow(settingsTitle);
        ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Measuring input (system default)")))
            << program.log().toStdString();
        program.screenshot(QStringLiteral("microphone-program-pane-") + scheme, window);

        // The list: the system default, then the two microphones in the
        // server's order; Down twice and Return pick the second one.
        program.click(window, kPicker);
        program.screenshot(QStringLiteral("microphone-program-list-") + scheme, window);
        program.press(QStringLiteral("Down"), window);
        program.press(QStringLiteral("Down"), window);
        program.press(QStringLiteral("Return"), window);
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Measuring input ") + second->sourceName))
            << program.log().toStdString();
        UserDefaults stored(program.configFolder() + QStringLiteral("/Corvane/defaults.json"));
        EXPECT_EQ(stored.value(RecordingSettings::inputDevice), second->sourceName);

        const int silent =
            greenPixels(program.screenshot(QStringLiteral("microphone-program-silent-") + scheme, window));
        // The speech plays again whenever it has ended and the bar has not
        // moved yet (the meter may still be connecting to the new source);
        // shot until the bar moves, so the last shot kept shows it moved.
        std::unique_ptr<QProcess> player;
        int loudest = silent;
        const bool moved = waitUntil(
            [&] {
                if (!player || player->state() == QProcess::NotRunning)
                    player = pulse->play(speech, second->feedSinkName);
                loudest = std::max(
                    loudest, greenPixels(program.screenshot(QStringLiteral("microphone-program-speaking-") + scheme,
                                                            window)));
                return loudest > silent + kMovedLevel;
            },
            60s);
        EXPECT_TRUE(moved) << "the level never rose while speech played into the picked microphone: " << silent
                           << " green pixels in silence, at most " << loudest << "\n"
                           << pulse->pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("source-outputs")})
                                  .value_or(QString())
                                  .toStdString()
                           << pulse->pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sources")})
                                  .value_or(QString())
                                  .toStdString();
        if (player)
            player->waitForFinished(30000);
    }
}
