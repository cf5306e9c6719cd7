// The microphone pane in the real program over a private PulseAudio server
// with two virtual microphones: the second is picked from the list with the
// keyboard and stored, its level bar rises while espeak-ng speaks into it and
// falls back once the speech stops. Light and dark.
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

// In the 900×600 settings window, measured on the pane's screenshots: the
// device picker in the microphone card, and a band around the level bar
// (300 wide and 6 high, right-aligned under the picker) with the span of its
// track. The window manager's idea of where the window starts may be off by
// a few pixels, and the permission card is taller while access is not
// granted, so the band is generous in height; it spans only the bar's
// columns, which keeps the permission row's green check mark out of it.
constexpr QPoint kMicrophonePicker{710, 233};
constexpr int kMeterTop = 205;
constexpr int kMeterBottom = 290;
constexpr int kMeterLeft = 550;
constexpr int kMeterRight = 875;

// The meter's fill is the palette's green in both schemes (#4F7345 light,
// #7EB88A dark).
bool isGreen(QColor pixel)
{
    return pixel.green() > pixel.red() + 20 && pixel.green() > pixel.blue() + 20;
}

// How wide the level bar is lit in a screenshot of the display, `frame`
// being where the settings window is: the longest run of green pixels on a
// row of the band (a stray green pixel of text or an icon is no run).
int litWidth(const QImage &screen, const QRect &frame)
{
    if (screen.isNull())
        return 0;
    const int right = std::min(frame.left() + kMeterRight, screen.width());
    int widest = 0;
    for (int y = std::max(frame.top() + kMeterTop, 0); y <= frame.top() + kMeterBottom && y < screen.height(); ++y) {
        int run = 0;
        for (int x = std::max(frame.left() + kMeterLeft, 0); x < right; ++x) {
            run = isGreen(screen.pixelColor(x, y)) ? run + 1 : 0;
            widest = std::max(widest, run);
        }
    }
    return widest;
}

// Speech that keeps playing into a sink: started again each time it ends,
// until stop() (or the end of the scope).
class SpeechLoop
{
public:
    SpeechLoop(const PulseFixture &pulse, QString file, QString sink)
        : m_pulse(pulse)
        , m_file(std::move(file))
        , m_sink(std::move(sink))
    {
        keepGoing();
    }
    ~SpeechLoop() { stop(); }

    void keepGoing()
    {
        if (!m_player || m_player->state() == QProcess::NotRunning)
            m_player = m_pulse.play(m_file, m_sink);
    }
    void stop()
    {
        if (!m_player)
            return;
        m_player->kill();
        m_player->waitForFinished(5000);
        m_player.reset();
    }

private:
    const PulseFixture &m_pulse;
    QString m_file;
    QString m_sink;
    std::unique_ptr<QProcess> m_player;
};

// The lit width of the bar, shot again and again until `reached` holds of it
// (the last shot is kept as `name`); the last width seen. Plain display
// shots, not ScreenProgram::screenshot(): that one waits for a picture that
// stops changing, which a moving meter only gives in a pause of the speech.
int watchTheMeter(const QString &name, const QString &window, const std::function<bool(int)> &reached,
                  const std::function<void()> &eachTime = {})
{
    const QString path = QStringLiteral(CORVANE_SCREEN_ARTEFACTS_DIR "/") + name + QStringLiteral(".png");
    const QRect frame = TestDisplay::geometry(window);
    int width = -1;
    QImage shot;
    waitUntil(
        [&] {
            if (eachTime)
                eachTime();
            shot = TestDisplay::grabScreen();
            width = litWidth(shot, frame);
            return reached(width);
        },
        20s);
    shot.save(path);
    return width;
}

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
    // Long enough to cover a whole wait; it is played again if it ends first.
    ASSERT_TRUE(speakToWav(QStringLiteral("Testing the second microphone, one two three, testing. "
                                          "The quick brown fox jumps over the lazy dog, again and again. "
                                          "Counting slowly: four five six seven eight nine ten. "
                                          "This is the second microphone speaking, can you hear me now."),
                           speech));

    // A fifth of the bar lit is speech; a few pixels (the rounded end) is silence.
    constexpr int kSpeaking = (kMeterRight - kMeterLeft) / 5;
    constexpr int kQuiet = 8;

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
        const QString window = program.openSettings();
        ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Measuring input (system default)")));
        program.screenshot(QStringLiteral("microphone-settings-program-pane-") + scheme, window);

        // The list: the system default, then the two microphones in the
        // server's order; Down twice and Return pick the second one.
        program.click(window, kMicrophonePicker);
        program.screenshot(QStringLiteral("microphone-settings-program-list-") + scheme, window);
        program.press(QStringLiteral("Down"), window);
        program.press(QStringLiteral("Down"), window);
        program.press(QStringLiteral("Return"), window);
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Measuring input ") + second->sourceName));
        UserDefaults stored(program.configFolder() + QStringLiteral("/Corvane/defaults.json"));
        EXPECT_EQ(stored.value(RecordingSettings::inputDevice), second->sourceName);

        // Nothing plays yet: the bar stays dark.
        const int silent =
            watchTheMeter(QStringLiteral("microphone-settings-program-silent-") + scheme, window,
                          [&](int width) { return width <= kQuiet; });
        EXPECT_LE(silent, kQuiet) << "the bar is lit before anything plays";

        // Speech into the second microphone lights it.
        SpeechLoop speaking(*pulse, speech, second->feedSinkName);
        const int loud = watchTheMeter(QStringLiteral("microphone-settings-program-speaking-") + scheme, window,
                                       [&](int width) { return width >= kSpeaking; },
                                       [&] { speaking.keepGoing(); });
        EXPECT_GE(loud, kSpeaking) << "the level never rose while speech played into the picked microphone\n"
                                   << pulse->pactl({QStringLiteral("list"), QStringLiteral("short"),
                                                    QStringLiteral("source-outputs")})
                                          .value_or(QString())
                                          .toStdString()
                                   << program.log().toStdString();

        // Once the speech stops the bar falls back.
        speaking.stop();
        const int after = watchTheMeter(QStringLiteral("microphone-settings-program-quiet-") + scheme, window,
                                        [&](int width) { return width <= kQuiet; });
        EXPECT_LE(after, kQuiet) << "the level stayed up after the speech stopped";
    }
}
