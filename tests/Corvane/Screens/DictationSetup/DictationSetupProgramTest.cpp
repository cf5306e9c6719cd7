// The dictation setup wizard in the real program: the Dictations page's
// "Set Up Dictation" leads (keyboard listening being possible on this
// display) to the Dictation pane, whose "Set Up…" opens the wizard in a
// window of its own; Return walks through
// its pages, a real chord pressed on the keyboard becomes the dictation key,
// and Escape ends it, after which the application's own dictation key is
// installed again (with the new chord). With the live model installed the
// last page is the practice: the key held on the keyboard while speech
// plays into a virtual microphone is an attempt of the practice, not a
// dictation, until the wizard ends. Light and dark screenshots of every
// page.
#include "Corvane/App/AppSettings.h"
#include "Integrations/Hotkeys/DictationSettings.h"
#include "Platform/UserDefaults.h"

#include "support/PulseFixture.h"
#include "support/RunTask.h"
#include "support/SpeechFixture.h"
#include "support/TempDir.h"
#include "support/TestDisplay.h"
#include "support/Screens/ScreenProgram.h"
#include "support/Screens/SpokenSentences.h"
#include "support/Screens/StreamingTestModel.h"
#include "support/WordErrorRate.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>


using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

const QString wizardTitle = QStringLiteral("^Set Up Dictation$");

// The empty Dictations page's call to action, in main-window coordinates
// (the sidebar is 232 wide; the empty state is centred in the rest).
const QPoint kSetUpButton(757, 513);
// In settings-window coordinates: the Dictation pane's "Set Up…" button.
const QPoint kRunSetupButton(860, 96);
// In wizard-window coordinates: the custom key tile and then the shortcut
// field's record button below it.
const QPoint kCustomTile(246, 181);
const QPoint kSetupRecordButton(223, 285);

// The wizard opened as a user opens it: the empty Dictations page's call to
// action leads (keyboard listening working on this display) to the
// Dictation pane, whose "Set Up…" opens the wizard. The page and the pane
// are shot on the way (as "<shots>entry-<scheme>" and "<shots>pane-<scheme>"),
// each once drawn, so the clicks land on what is drawn. The wizard's
// window, or empty (with a failure). The program marks kRunSetupMark's
// first frame (markFirstFrames before start()).
const QString kRunSetupMark = QStringLiteral("dictationRunSetup");

QString openWizard(ScreenProgram &program, const QString &shots, const QString &scheme)
{
    program.press(QStringLiteral("ctrl+4"));
    if (!program.waitForLog(QStringLiteral("Selected dictations"))) {
        ADD_FAILURE() << "the Dictations page did not open";
        return {};
    }
    program.screenshot(shots + QStringLiteral("entry-") + scheme);
    program.click(kSetUpButton);
    const QString settings = program.waitForWindow(QStringLiteral("^Settings$"));
    if (settings.isEmpty()) {
        ADD_FAILURE() << "no Dictation pane opened\n" << program.log().toStdString();
        return {};
    }
    // The window draws before its pane is made on a busy machine.
    if (!program.waitForShown(kRunSetupMark))
        return {};
    program.screenshot(shots + QStringLiteral("pane-") + scheme, settings);
    program.click(settings, kRunSetupButton);
    const QString wizard = program.waitForWindow(wizardTitle);
    if (wizard.isEmpty())
        ADD_FAILURE() << "the wizard did not open\n" << program.log().toStdString();
    return wizard;
}

// The practice key: the chord the settings hold, as xdotool presses it.
const QString kPracticeChord = QStringLiteral("ctrl+alt+k");
const QString kAppDictationStarted = QStringLiteral("Recording started after hold-threshold.");

// Dictation on, with the practice key as its custom key.
void configurePracticeKey(ScreenProgram &program)
{
    program.configure([](UserDefaults &defaults) {
        defaults.setValue(AppSettings::dictationsEnabled, true);
        defaults.setValue(DictationSettings::keyPreset, QStringLiteral("custom"));
        defaults.setValue(DictationSettings::hotkey, QStringLiteral("control,option,k"));
    });
}

// The program started and the wizard walked to its practice page, which
// then listens for the practice key (shot as "<shots>open-<scheme>"); the
// wizard's window.
QString openThePractice(ScreenProgram &program, const QString &shots, const QString &scheme)
{
    QString wizard;
    [&] {
        program.markFirstFrames({kRunSetupMark});
        ASSERT_TRUE(program.start());
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Hotkey installed"))) << program.log().toStdString();
        wizard = openWizard(program, shots, scheme);
        ASSERT_FALSE(wizard.isEmpty());
        program.press(QStringLiteral("Return"), wizard);
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Advancing from welcome → permissions")));
        program.press(QStringLiteral("Return"), wizard);
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Advancing from permissions → dictationKey")));
        program.press(QStringLiteral("Return"), wizard);
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Advancing from dictationKey → tryItOut")));

        ASSERT_TRUE(program.waitForLog(QStringLiteral("Try It Out gate resolved: Real"))) << program.log().toStdString();
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Paused runtime HotkeyServiceCoordinator for Try It Out.")));
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Try It Out hotkey watcher installed")))
            << program.log().toStdString();
        program.screenshot(shots + QStringLiteral("open-") + scheme, wizard);
    }();
    return wizard;
}

// One attempt as the program settles it, and how long the test held the key.
struct PracticeAttempt
{
    bool counted = false;
    int words = 0;
    double programHeldSeconds = 0; // an attempt that does not count logs its hold
    double heldSeconds = 0;
};

// Holds the practice key, plays `speech` into the microphone once the
// practice listens to it, calls `whileHeld`, then lets go: the attempt as
// the program then settles it, or none (with a failure).
std::optional<PracticeAttempt> practise(ScreenProgram &program, const PulseFixture &pulse,
                                        const PulseFixture::Microphone &microphone, const QString &speech,
                                        const std::function<void()> &whileHeld)
{
    const auto listening = [&] { return pulse.isRecordedFrom(microphone.sourceName, QStringLiteral("Corvane")); };
    // The capture of an attempt before is closed first.
    if (!waitUntil([&] { return !listening(); }, 30s)) {
        ADD_FAILURE() << "the microphone is still open from before";
        return std::nullopt;
    }
    const QRegularExpression outcome(QStringLiteral(
        "Try It Out attempt (?:\\d+ committed \\(words=(\\d+), wpm=\\d+\\)|ignored \\(words=(\\d+), heldFor=([\\d.]+)s\\))"));
    const qsizetype before = program.log().count(outcome);
    QElapsedTimer held;
    held.start();
    TestDisplay::xdotool({QStringLiteral("keydown"), kPracticeChord});
    QString failure;
    if (!program.waitForLog(QStringLiteral("Try It Out attempt opened."), int(before) + 1))
        failure = QStringLiteral("the practice did not open an attempt");
    else if (!waitUntil(listening, 60s))
        failure = QStringLiteral("the practice never opened the microphone");
    else if (!pulse.playAndWait(speech, microphone.feedSinkName))
        failure = QStringLiteral("the speech did not play");
    else
        whileHeld();
    TestDisplay::xdotool({QStringLiteral("keyup"), QStringLiteral("k"), QStringLiteral("ctrl+alt")});
    const double heldSeconds = double(held.elapsed()) / 1000.0;
    if (!failure.isEmpty()) {
        ADD_FAILURE() << failure.toStdString() << "\n" << program.log().toStdString();
        return std::nullopt;
    }
    if (!waitUntil([&] { return program.log().count(outcome) > before; }, 60s)) {
        ADD_FAILURE() << "the attempt was never settled\n" << program.log().toStdString();
        return std::nullopt;
    }
    QRegularExpressionMatch last;
    for (auto it = outcome.globalMatch(program.log()); it.hasNext();)
        last = it.next();
    PracticeAttempt attempt;
    attempt.counted = last.hasCaptured(1);
    attempt.words = (attempt.counted ? last.captured(1) : last.captured(2)).toInt();
    attempt.programHeldSeconds = last.captured(3).toDouble();
    attempt.heldSeconds = heldSeconds;
    return attempt;
}

} // namespace

TEST(DictationSetupProgram, SetUpDictationWalksThroughTheWizardAndRecordsARealChord)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        ScreenProgram program;
        if (dark && !program.preferDarkScheme())
            GTEST_SKIP() << "the session already has a settings portal";
        program.configure([](UserDefaults &defaults) {
            defaults.setValue(AppSettings::dictationsEnabled, true);
            defaults.setValue(DictationSettings::keyPreset, QStringLiteral("commandRight"));
            defaults.setValue(DictationSettings::hotkey, QStringLiteral("command,right"));
        });
        program.markFirstFrames({QStringLiteral("keyPage"), QStringLiteral("customChordField"), kRunSetupMark});
        ASSERT_TRUE(program.start());
        // Keyboard listening works on this display, so setting up starts in
        // the Dictation pane, whose "Set Up…" opens the wizard.
        const QString wizard = openWizard(program, QStringLiteral("dictation-setup-program-"), scheme);
        ASSERT_FALSE(wizard.isEmpty());
        program.screenshot(QStringLiteral("dictation-setup-program-welcome-") + scheme, wizard);

        program.press(QStringLiteral("Return"), wizard);
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Advancing from welcome → permissions")));
        program.screenshot(QStringLiteral("dictation-setup-program-permissions-") + scheme, wizard);
        program.press(QStringLiteral("Return"), wizard);
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Advancing from permissions → dictationKey")));
        program.screenshot(QStringLiteral("dictation-setup-program-key-") + scheme, wizard);

        // A chord pressed for real: the application's key is paused while
        // it is recorded, so the press records instead of dictating.
        // The page's tiles are laid out in the frame that shows it, and the
        // shortcut field appears only once the custom tile is chosen.
        ASSERT_TRUE(program.waitForShown(QStringLiteral("keyPage")));
        program.click(wizard, kCustomTile);
        ASSERT_TRUE(program.waitForShown(QStringLiteral("customChordField")));
        program.screenshot(QStringLiteral("dictation-setup-program-customKey-") + scheme, wizard);
        program.click(wizard, kSetupRecordButton);
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Paused runtime HotkeyServiceCoordinator")));
        program.press(QStringLiteral("ctrl+alt+k"), wizard);
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Dictation key recorded as control,option,k")))
            << program.log().toStdString();
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Resumed runtime HotkeyServiceCoordinator")));
        program.screenshot(QStringLiteral("dictation-setup-program-custom-") + scheme, wizard);

        program.press(QStringLiteral("Return"), wizard);
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Advancing from dictationKey → tryItOut")));
        // Whatever the gate of this machine, the page settles on it.
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Try It Out gate resolved")));
        program.screenshot(QStringLiteral("dictation-setup-program-tryItOut-") + scheme, wizard);
        program.press(QStringLiteral("Escape"), wizard);
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Setup wizard dismissed via close button")));
    }
}

// The practice in the real program: with the live model installed the page
// opens its gate and takes the dictation key from the application's
// dictation; holding the key while espeak-ng speaks into the microphone is
// an attempt of the practice (its microphone, not a dictation), settled on
// letting go with the hold measured from press to release. The test model
// hears no words live (each window decodes to one word over and over, which
// the live engine drops as a decoding loop), so the attempt does not count;
// Finish stays disabled, Escape ends the wizard and the same key dictates
// again.
TEST(DictationSetupProgram, HoldingTheKeyOnThePracticePageIsAnAttemptNotADictationUntilTheWizardEnds)
{
    CORVANE_REQUIRE_PULSE(pulse);
    if (!speechToolsAvailable(true))
        GTEST_SKIP() << "espeak-ng is not installed";
    const auto microphone = pulse->addDefaultMicrophone(QStringLiteral("practice_mic"));
    ASSERT_TRUE(microphone.has_value());
    TempDir dir;
    const QString speech = dir.filePath(QStringLiteral("speech.wav"));
    ASSERT_TRUE(speakToWav(QStringLiteral("hello from the practice page"), speech, QStringLiteral("en"), 16000));

    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        const QString shots = QStringLiteral("dictation-setup-program-practice-");
        ScreenProgram program({QStringLiteral("com.norrik.Corvane.DictationSetup.TryItOut")});
        if (dark && !program.preferDarkScheme())
            GTEST_SKIP() << "the session already has a settings portal";
        ASSERT_TRUE(installStreamingTestModel(program));
        configurePracticeKey(program);
        const QString wizard = openThePractice(program, shots, scheme);
        if (HasFatalFailure())
            return;

        const auto attempt = practise(program, *pulse, *microphone, speech,
                                      [&] { program.screenshot(shots + QStringLiteral("held-") + scheme, wizard); });
        ASSERT_TRUE(attempt.has_value());
        if (attempt->counted) {
            EXPECT_GE(attempt->words, 1);
        } else {
            // The test model's case: no words, and the hold as measured from
            // press to release (what the program measured and what the test
            // held differ only by when each saw the keys, not by the time
            // the engine took to finish after the release).
            EXPECT_EQ(attempt->words, 0);
            EXPECT_GT(attempt->programHeldSeconds, attempt->heldSeconds / 2) << "held " << attempt->heldSeconds << " s";
            EXPECT_LT(attempt->programHeldSeconds, attempt->heldSeconds + 2) << "held " << attempt->heldSeconds << " s";
        }
        EXPECT_FALSE(program.log().contains(kAppDictationStarted))
            << "the application's dictation started while the key was practised";
        program.screenshot(shots + QStringLiteral("after-") + scheme, wizard);

        // Finish waits for three counted attempts; Escape ends the wizard.
        program.press(QStringLiteral("Return"), wizard);
        program.press(QStringLiteral("Escape"), wizard);
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Setup wizard dismissed via close button")));
        EXPECT_FALSE(program.log().contains(QStringLiteral("Setup wizard completed")));
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Resumed runtime HotkeyServiceCoordinator after Try It Out.")))
            << program.log().toStdString();
        EXPECT_TRUE(
            waitUntil([&] { return TestDisplay::visibleWindowsOf(program.processId(), wizardTitle).isEmpty(); }, 10s));

        // The same key dictates again.
        TestDisplay::xdotool({QStringLiteral("keydown"), kPracticeChord});
        const bool dictating = program.waitForLog(kAppDictationStarted);
        TestDisplay::xdotool({QStringLiteral("keyup"), QStringLiteral("k"), QStringLiteral("ctrl+alt")});
        EXPECT_TRUE(dictating) << program.log().toStdString();
    }
}

// The practice with the real tiny model: a held-out sentence spoken while
// the key is held is a counted attempt, and the page shows its words (the
// live engine's, so within the live limit of the batch figure on the same
// file) and counts them.
TEST(DictationSetupProgram, APracticeAttemptWithSpeechShowsAndCountsTheSpokenWords)
{
    CORVANE_REQUIRE_PULSE(pulse);
    if (!speechToolsAvailable(true))
        GTEST_SKIP() << "espeak-ng is not installed";
    const auto microphone = pulse->addDefaultMicrophone(QStringLiteral("practice_mic"));
    ASSERT_TRUE(microphone.has_value());
    TempDir dir;
    const SpokenSentences speech = speakHeldOutSentences(dir, QStringLiteral("practice"), {8});
    ASSERT_FALSE(speech.file.isEmpty());
    const WordErrorRate batch = batchErrorRate(speech);
    const int said = int(speech.text().split(QLatin1Char(' '), Qt::SkipEmptyParts).size());

    const QString shots = QStringLiteral("dictation-setup-program-practice-speech-");
    ScreenProgram program({QStringLiteral("com.norrik.Corvane.DictationSetup.TryItOut")});
    ASSERT_TRUE(installSpeechTestStreamingModel(program));
    program.revealPrivateLog();
    configurePracticeKey(program);
    const QString wizard = openThePractice(program, shots, QStringLiteral("light"));
    if (HasFatalFailure())
        return;

    // Held until the words shown have caught up with the speech (or the live
    // engine has heard past its end): what is not yet heard when the key
    // goes up is not written.
    const QRegularExpression shown(QStringLiteral("Try It Out live words shown \\(words=(\\d+)\\)"));
    const auto wordsShown = [&] {
        int most = 0;
        for (auto it = shown.globalMatch(program.log()); it.hasNext();)
            most = std::max(most, it.next().captured(1).toInt());
        return most;
    };
    const auto attempt = practise(program, *pulse, *microphone, speech.file, [&] {
        waitForLiveEngine(program, [&] { return wordsShown() >= said; });
        program.screenshot(shots + QStringLiteral("held-light"), wizard);
    });
    ASSERT_TRUE(attempt.has_value());
    ASSERT_TRUE(attempt->counted) << program.log().toStdString();
    static const QRegularExpression showsLine(QStringLiteral("Try It Out attempt shows: ([^\\n]*)"));
    const QString words = loggedWords(program.log(), showsLine);
    const WordErrorRate wer = WordErrorRate::of(speech.text(), words);
    std::printf("practice attempt: %s\n  %s\n", qPrintable(wer.summary()),
                qPrintable(WordErrorRate::alignment(speech.text(), words)));
    EXPECT_LE(wer.rate(), liveErrorLimit(batch)) << WordErrorRate::alignment(speech.text(), words).toStdString();
    EXPECT_EQ(attempt->words, int(words.split(QLatin1Char(' '), Qt::SkipEmptyParts).size()))
        << "the count is of the words shown";
    program.screenshot(shots + QStringLiteral("after-light"), wizard);
}
