// The live dictation overlay in the real program: with a text window of
// another process active, holding the dictation chord (pressed through XTEST
// by xdotool, as a keyboard would) opens the overlay at the top of the
// screen without taking the keyboard from that window; the take ends when
// the chord is released and the overlay goes after its short stay. The test
// display has no compositor, so the overlay is shaped to its capsule: what
// lies around the capsule stays visible, and a click on the capsule itself
// still reaches the window below. Screenshots in the light and the dark
// scheme.
#include "Integrations/Hotkeys/DictationSettings.h"
#include "Platform/UserDefaults.h"

#include "support/PulseFixture.h"
#include "support/QtPrinters.h"
#include "support/RunTask.h"
#include "support/TestDisplay.h"
#include "support/TextTargetWindow.h"
#include "support/Screens/ScreenProgram.h"
#include "support/Screens/SpokenSentences.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

const QString overlayTitle = QStringLiteral("^Dictation$");
const QString chord = QStringLiteral("ctrl+alt+super+d");
// The target window stretched across the top of the screen and active, so
// the overlay opens over it; false when it never becomes active.
bool spreadUnderTheOverlay(const TextTargetWindow &target)
{
    const QString window = QString::number(target.window());
    TestDisplay::xdotool({QStringLiteral("windowsize"), QStringLiteral("--sync"), window,
                          QString::number(TestDisplay::size().width()), QStringLiteral("400")});
    TestDisplay::xdotool(
        {QStringLiteral("windowmove"), QStringLiteral("--sync"), window, QStringLiteral("0"), QStringLiteral("0")});
    TestDisplay::activate(window);
    return waitUntil([&] { return TestDisplay::activeWindow() == window; }, 10s);
}

// The overlay once the take it shows has started (empty, with the
// program's log in a failure, when it never opens).
QString overlayOfTheTake(ScreenProgram &program)
{
    const QString overlay = program.waitForWindow(overlayTitle);
    if (overlay.isEmpty() || !program.waitForLog(QStringLiteral("Recording started"))) {
        ADD_FAILURE() << "no take showed the overlay\n" << program.log().toStdString();
        return {};
    }
    return overlay;
}

// The overlay's shape once it is clipped: the capsule, 8 px from the top,
// centred, narrower and lower than the window (empty when it never is).
QRect capsuleShape(const QString &overlay)
{
    QRect shape;
    const bool clipped = waitUntil(
        [&] {
            shape = TestDisplay::shapeExtents(overlay);
            return shape.isValid() && shape.width() < 180 && shape.height() < 60;
        },
        10s);
    return clipped ? shape : QRect();
}

bool overlayGone(const ScreenProgram &program)
{
    return waitUntil([&] { return TestDisplay::visibleWindowsOf(program.processId(), overlayTitle).isEmpty(); }, 30s);
}

} // namespace

TEST(LiveDictationProgram, HoldingTheChordShowsTheOverlayOverTheActiveWindow)
{
    CORVANE_REQUIRE_PULSE(pulse);
    ASSERT_TRUE(pulse->addDefaultMicrophone(QStringLiteral("overlay_mic")).has_value());
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        ScreenProgram program({QStringLiteral("com.norrik.Corvane.HotkeyServiceCoordinator")});
        if (dark && !program.preferDarkScheme())
            GTEST_SKIP() << "the session already has a settings portal";
        ASSERT_TRUE(program.start());
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Hotkey installed"))) << program.log().toStdString();
        TextTargetWindow target(QStringLiteral("overlay target"));
        const QString targetWindow = QString::number(target.window());
        ASSERT_TRUE(spreadUnderTheOverlay(target));

        TestDisplay::xdotool({QStringLiteral("keydown"), chord});
        const QString overlay = overlayOfTheTake(program);
        ASSERT_FALSE(overlay.isEmpty());
        // Centred at the top of the screen, 24 px down; the keyboard stays
        // with the window being dictated into. The window manager places a
        // window a moment after it is mapped: the frame is read once placed.
        const QRect placed((TestDisplay::size().width() - 180) / 2, 24, 180, 96);
        QRect frame;
        waitUntil([&] { return (frame = TestDisplay::geometry(overlay)) == placed; }, 10s);
        EXPECT_EQ(frame.size(), QSize(180, 96));
        EXPECT_EQ(frame.left(), (TestDisplay::size().width() - 180) / 2);
        EXPECT_EQ(frame.top(), 24);
        EXPECT_EQ(TestDisplay::activeWindow(), targetWindow);
        // Only the capsule is drawn: below it the target window shows, not black.
        const QRect capsule = capsuleShape(overlay);
        ASSERT_TRUE(capsule.isValid()) << "the overlay is not clipped to its capsule";
        EXPECT_EQ(capsule.top(), 8);
        EXPECT_LE(std::abs(capsule.left() - (180 - capsule.right() - 1)), 1) << "the capsule is not centred";
        const QImage shot = program.screenshot(QStringLiteral("live-dictation-program-%1").arg(dark ? "dark" : "light"),
                                               overlay);
        ASSERT_FALSE(shot.isNull());
        const QRect below(frame.left(), frame.top() + capsule.bottom() + 4, frame.width(),
                          frame.height() - capsule.bottom() - 4);
        EXPECT_GT(TestDisplay::drawnShare(shot, below), 0.99) << "the overlay's see-through part is drawn black";

        TestDisplay::xdotool({QStringLiteral("keyup"), QStringLiteral("d"), QStringLiteral("ctrl+alt+super")});
        EXPECT_TRUE(overlayGone(program)) << program.log().toStdString();
        EXPECT_EQ(TestDisplay::activeWindow(), targetWindow);
    }
}

// In toggle mode the take runs with no key held, so a plain click can be
// made on the capsule while the overlay shows.
TEST(LiveDictationProgram, AClickOnTheOverlayReachesTheWindowBelow)
{
    CORVANE_REQUIRE_PULSE(pulse);
    ASSERT_TRUE(pulse->addDefaultMicrophone(QStringLiteral("overlay_mic")).has_value());
    ScreenProgram program({QStringLiteral("com.norrik.Corvane.HotkeyServiceCoordinator")});
    program.configure(
        [](UserDefaults &defaults) { defaults.setValue(DictationSettings::activationMode, QStringLiteral("toggle")); });
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Hotkey installed"))) << program.log().toStdString();
    TextTargetWindow target(QStringLiteral("overlay target"));
    const QString targetWindow = QString::number(target.window());
    ASSERT_TRUE(spreadUnderTheOverlay(target));

    TestDisplay::xdotool({QStringLiteral("key"), chord});
    const QString overlay = overlayOfTheTake(program);
    ASSERT_FALSE(overlay.isEmpty());
    const QRect capsule = capsuleShape(overlay);
    ASSERT_TRUE(capsule.isValid()) << "the overlay is not clipped to its capsule";

    const QPoint onCapsule = TestDisplay::geometry(overlay).topLeft() + capsule.center();
    ASSERT_TRUE(TestDisplay::geometry(targetWindow).contains(onCapsule))
        << "the target window does not lie under the overlay";
    // Beside the overlay first: the target window reports clicks at all.
    const QPoint beside = onCapsule + QPoint(0, 200);
    TestDisplay::xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(beside.x()),
                          QString::number(beside.y())});
    TestDisplay::xdotool({QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(target.waitForPress(beside, 10s)) << "the target window reports no click";
    TestDisplay::xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(onCapsule.x()),
                          QString::number(onCapsule.y())});
    TestDisplay::xdotool({QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_TRUE(target.waitForPress(onCapsule, 10s))
        << "the click stayed with the overlay; the target saw " << target.presses().size() << " presses, first "
        << (target.presses().isEmpty()
                ? QString()
                : QStringLiteral("%1,%2").arg(target.presses().first().x()).arg(target.presses().first().y()))
               .toStdString()
        << " for " << onCapsule.x() << "," << onCapsule.y();
    EXPECT_EQ(TestDisplay::activeWindow(), targetWindow);
    EXPECT_FALSE(TestDisplay::visibleWindowsOf(program.processId(), overlayTitle).isEmpty())
        << "the overlay closed before the click";

    TestDisplay::xdotool({QStringLiteral("key"), chord});
    EXPECT_TRUE(overlayGone(program)) << program.log().toStdString();
}

// A take spoken into the virtual microphone between two presses of the
// chord (toggle mode) is transcribed with the real tiny model and typed
// into the text window that was active: the words said, as a person types
// them (no space in front, one between words), beside the batch engine's
// reading of the same speech.
TEST(LiveDictationProgram, ASpokenTakeArrivesInTheActiveWindowAsTheWordsSaid)
{
    CORVANE_REQUIRE_PULSE(pulse);
    if (!speechToolsAvailable(true))
        GTEST_SKIP() << "espeak-ng and sox are needed";
    const auto microphone = pulse->addDefaultMicrophone(QStringLiteral("dictation_mic"));
    ASSERT_TRUE(microphone.has_value());
    TempDir dir;
    // Two held-out sentences in the two voices; a second of quiet after
    // them, as a speaker stops before pressing the chord again.
    const QList<HeldOutUtterance> heldOut = heldOutSpeech();
    ASSERT_GT(heldOut.size(), 110);
    const QList<HeldOutUtterance> said{heldOut[30], heldOut[110]};
    const QString speech = dir.filePath(QStringLiteral("take.wav"));
    ASSERT_TRUE(speakUtterancesToWav(said, speech, 0.4, {0.8, 1.2}));
    const QString reference = spokenText(said);
    const WordErrorRate batch = WordErrorRate::of(reference, batchWords(speech));

    ScreenProgram program({QStringLiteral("com.norrik.Corvane.HotkeyServiceCoordinator"),
                           QStringLiteral("com.norrik.Corvane.Pipeline")});
    ASSERT_TRUE(program.installRealSpeechModel());
    program.configure(
        [](UserDefaults &defaults) { defaults.setValue(DictationSettings::activationMode, QStringLiteral("toggle")); });
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Hotkey installed"))) << program.log().toStdString();
    TextTargetWindow target(QStringLiteral("dictation target"));
    ASSERT_TRUE(spreadUnderTheOverlay(target));

    TestDisplay::xdotool({QStringLiteral("key"), chord});
    ASSERT_FALSE(overlayOfTheTake(program).isEmpty());
    ASSERT_TRUE(
        waitUntil([&] { return pulse->isRecordedFrom(microphone->sourceName, QStringLiteral("Corvane")); }, 30s))
        << "the take never opened the microphone";
    ASSERT_TRUE(pulse->playAndWait(speech, microphone->feedSinkName));
    TestDisplay::xdotool({QStringLiteral("key"), chord});

    EXPECT_TRUE(waitUntil([&] { return !target.text().trimmed().isEmpty(); }, 120s)) << program.log().toStdString();
    const QString typed = target.text();
    const WordErrorRate wer = WordErrorRate::of(reference, typed);
    std::printf("dictation into a window %s, batch %s: %s\n", qPrintable(wer.summary()), qPrintable(batch.summary()),
                qPrintable(WordErrorRate::alignment(reference, typed)));
    EXPECT_LE(wer.rate(), storedErrorLimit(batch)) << WordErrorRate::alignment(reference, typed).toStdString();
    EXPECT_FALSE(typed.startsWith(QLatin1Char(' '))) << typed.toStdString();
    EXPECT_FALSE(typed.contains(QStringLiteral("  "))) << typed.toStdString();
    EXPECT_EQ(typed.toStdString(), typed.trimmed().toStdString());
    EXPECT_TRUE(overlayGone(program)) << program.log().toStdString();
}
