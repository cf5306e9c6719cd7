// Quick dictate in the real program: with a text window of another process
// active and the preview's streaming model installed, the tray's "Quick
// Dictate" opens the editor (the target is the window that was active), and
// Return pastes into that window: the text the user typed as they typed it,
// or, without edits, what the dictation engine hears in the captured speech.
// Without the streaming model the prerequisite window opens instead; with a
// cloud dictation engine it offers to go on without the preview, which leads
// to the editor. Screenshots in the light and the dark scheme.
#include "Corvane/Shell/TrayMenuController.h"
#include "Integrations/Hotkeys/DictationSettings.h"
#include "Platform/UserDefaults.h"

#include "support/PulseFixture.h"
#include "support/RunTask.h"
#include "support/SpeechFixture.h"
#include "support/StatusNotifierHost.h"
#include "support/TempDir.h"
#include "support/TestDisplay.h"
#include "support/TextTargetWindow.h"
#include "support/HeldOutSpeech.h"
#include "support/WordErrorRate.h"
#include "support/Screens/ScreenProgram.h"
#include "support/Screens/SpokenSentences.h"
#include "support/Screens/StreamingTestModel.h"

#include <QDBusConnection>

#include <gtest/gtest.h>

#include <cstdio>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

const QString editorTitle = QStringLiteral("^Quick Dictate$");
const QString quickDictatePrereqTitle = QStringLiteral("^Set Up Quick Dictate$");
const QStringList quickDictateCategories{QStringLiteral("com.norrik.Corvane.QuickDictateWindowViewModel"),
                             QStringLiteral("com.norrik.Corvane.QuickDictateLauncher"),
                             QStringLiteral("com.norrik.Corvane.QuickDictatePrereqWindowVM")};

// Clicks "Quick Dictate" in the tray while `target` is the active window;
// the id of the window titled `title` that opens then.
QString clickQuickDictate(ScreenProgram &program, StatusNotifierHost &host, const TextTargetWindow &target,
                          qsizetype known, const QString &title)
{
    if (!waitUntil([&] { return host.registered().size() > known; }, 30s))
        return {};
    const QString targetWindow = QString::number(target.window());
    TestDisplay::activate(targetWindow);
    if (!waitUntil([&] { return TestDisplay::activeWindow() == targetWindow; }, 10s))
        return {};
    host.click(host.registered().at(known), TrayMenuController::quickDictate);
    return program.waitForWindow(title);
}

// Opens the editor from the tray while `target` is the active window; the
// editor once typed keys reach it: the window manager made it the active
// window (the tray's click gives the program no input event of its own) and
// the program says the editor holds the focus there. `known` is how many
// items the tray held before this program started: the host keeps the items
// of programs that have gone, so this program's item is the one after them.
QString openFromTray(ScreenProgram &program, StatusNotifierHost &host, const TextTargetWindow &target,
                     qsizetype known)
{
    const QString editor = clickQuickDictate(program, host, target, known, editorTitle);
    if (editor.isEmpty() || !waitUntil([&] { return TestDisplay::activeWindow() == editor; }, 10s)) {
        ADD_FAILURE() << "the editor did not become the active window: " << TestDisplay::activeWindow().toStdString();
        return {};
    }
    if (!program.waitForLog(QStringLiteral("QuickDictate editor has the keyboard")))
        return {};
    return editor;
}

} // namespace

TEST(QuickDictateProgram, TypedTextLandsInTheWindowThatWasActive)
{
    CORVANE_REQUIRE_PULSE(pulse);
    ASSERT_TRUE(pulse->addDefaultMicrophone(QStringLiteral("quick_mic")).has_value());
    StatusNotifierHost host(QDBusConnection::sessionBus(), QDBusConnection::sessionBus());
    if (!host.startWatcher())
        GTEST_SKIP() << "no tray watcher can run on this session bus";
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        ScreenProgram program(quickDictateCategories);
        if (dark && !program.preferDarkScheme())
            GTEST_SKIP() << "the session already has a settings portal";
        ASSERT_TRUE(installStreamingTestModel(program));
        const qsizetype known = host.registered().size();
        ASSERT_TRUE(program.start());
        TextTargetWindow target(QStringLiteral("quick dictate target"));
        const QString window = openFromTray(program, host, target, known);
        ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
        const QRect frame = TestDisplay::geometry(window);
        EXPECT_GE(frame.width(), 480);
        EXPECT_GE(frame.height(), 200);
        ASSERT_TRUE(program.waitForLog(QStringLiteral("QuickDictate started"))) << program.log().toStdString();

        program.type(QStringLiteral("Quick note"), window);
        program.screenshot(QStringLiteral("quick-dictate-program-%1").arg(dark ? "dark" : "light"), window);
        program.press(QStringLiteral("Return"), window);
        EXPECT_EQ(target.waitForText(QStringLiteral("Quick note"), 15s), QStringLiteral("Quick note"))
            << program.log().toStdString();
        EXPECT_TRUE(
            waitUntil([&] { return TestDisplay::visibleWindowsOf(program.processId(), editorTitle).isEmpty(); }, 10s));
        EXPECT_TRUE(program.waitForLog(QStringLiteral("QuickDictate committed to pid %1").arg(target.pid())))
            << program.log().toStdString();
    }
}

TEST(QuickDictateProgram, WithoutEditsTheSpokenWordsArePasted)
{
    CORVANE_REQUIRE_PULSE(pulse);
    if (!speechToolsAvailable(true))
        GTEST_SKIP() << "espeak-ng is not installed";
    const auto microphone = pulse->addDefaultMicrophone(QStringLiteral("quick_mic"));
    ASSERT_TRUE(microphone.has_value());
    StatusNotifierHost host(QDBusConnection::sessionBus(), QDBusConnection::sessionBus());
    if (!host.startWatcher())
        GTEST_SKIP() << "no tray watcher can run on this session bus";
    TempDir dir;
    // A held-out sentence, as one take says it.
    const HeldOutUtterance said = heldOutSpeech().value(62);
    ASSERT_FALSE(said.text.isEmpty());
    const QString speech = dir.filePath(QStringLiteral("speech.wav"));
    // A second of quiet after it, as a speaker stops before pressing Return:
    // what is still on its way to the recorder when playback ends is that
    // quiet, not the last word.
    ASSERT_TRUE(speakUtterancesToWav({said}, speech, 0.4, {1.0}));
    const WordErrorRate batch = WordErrorRate::of(said.text, batchWords(speech));

    ScreenProgram program(quickDictateCategories);
    ASSERT_TRUE(installSpeechTestStreamingModel(program));
    const qsizetype known = host.registered().size();
    ASSERT_TRUE(program.start());
    TextTargetWindow target(QStringLiteral("quick dictate target"));
    const QString window = openFromTray(program, host, target, known);
    ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
    ASSERT_TRUE(program.waitForLog(QStringLiteral("QuickDictate started"))) << program.log().toStdString();
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Recording started"))) << program.log().toStdString();
    ASSERT_TRUE(pulse->playAndWait(speech, microphone->feedSinkName));
    program.screenshot(QStringLiteral("quick-dictate-program-heard-light"), window);
    program.press(QStringLiteral("Return"), window);
    // The words said arrive in the window that was active.
    EXPECT_TRUE(waitUntil([&] { return !target.text().trimmed().isEmpty(); }, 60s)) << program.log().toStdString();
    const QString pasted = target.text();
    const WordErrorRate wer = WordErrorRate::of(said.text, pasted);
    std::printf("quick dictate %s, batch %s: %s\n", qPrintable(wer.summary()), qPrintable(batch.summary()),
                qPrintable(WordErrorRate::alignment(said.text, pasted)));
    EXPECT_LE(wer.rate(), storedErrorLimit(batch)) << WordErrorRate::alignment(said.text, pasted).toStdString();
    // Written as a person types it: no space in front, one between words.
    EXPECT_FALSE(pasted.startsWith(QLatin1Char(' '))) << pasted.toStdString();
    EXPECT_FALSE(pasted.contains(QStringLiteral("  "))) << pasted.toStdString();
    EXPECT_EQ(pasted, pasted.trimmed()) << pasted.toStdString();
}

TEST(QuickDictateProgram, WithoutThePreviewModelThePrerequisiteWindowOpens)
{
    CORVANE_REQUIRE_PULSE(pulse);
    ASSERT_TRUE(pulse->addDefaultMicrophone(QStringLiteral("quick_mic")).has_value());
    StatusNotifierHost host(QDBusConnection::sessionBus(), QDBusConnection::sessionBus());
    if (!host.startWatcher())
        GTEST_SKIP() << "no tray watcher can run on this session bus";
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        ScreenProgram program(quickDictateCategories);
        if (dark && !program.preferDarkScheme())
            GTEST_SKIP() << "the session already has a settings portal";
        const qsizetype known = host.registered().size();
        ASSERT_TRUE(program.start());
        TextTargetWindow target(QStringLiteral("quick dictate target"));
        const QString window = clickQuickDictate(program, host, target, known, quickDictatePrereqTitle);
        ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
        EXPECT_TRUE(TestDisplay::visibleWindowsOf(program.processId(), editorTitle).isEmpty());
        const QRect frame = TestDisplay::geometry(window);
        EXPECT_GE(frame.width(), 480);
        EXPECT_GE(frame.height(), 360);
        EXPECT_TRUE(program.waitForLog(QStringLiteral("needsStreamingModel"))) << program.log().toStdString();
        program.screenshot(QStringLiteral("quick-dictate-prereq-program-%1").arg(dark ? "dark" : "light"), window);
    }
}

TEST(QuickDictateProgram, WithACloudEngineContinuingWithoutThePreviewOpensTheEditor)
{
    CORVANE_REQUIRE_PULSE(pulse);
    ASSERT_TRUE(pulse->addDefaultMicrophone(QStringLiteral("quick_mic")).has_value());
    StatusNotifierHost host(QDBusConnection::sessionBus(), QDBusConnection::sessionBus());
    if (!host.startWatcher())
        GTEST_SKIP() << "no tray watcher can run on this session bus";
    ScreenProgram program(quickDictateCategories);
    program.configure([](UserDefaults &defaults) {
        defaults.setValue(DictationSettings::engineID, QStringLiteral("cloud-deepgramNova"));
    });
    const qsizetype known = host.registered().size();
    ASSERT_TRUE(program.start());
    TextTargetWindow target(QStringLiteral("quick dictate target"));
    const QString window = clickQuickDictate(program, host, target, known, quickDictatePrereqTitle);
    ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
    ASSERT_TRUE(program.waitForLog(QStringLiteral("cloudPreviewUnavailable(cloud-deepgramNova)")))
        << program.log().toStdString();
    program.screenshot(QStringLiteral("quick-dictate-prereq-program-cloud-light"), window);

    // Continue is the pane's first button.
    program.press(QStringLiteral("Tab"), window);
    program.press(QStringLiteral("space"), window);
    const QString editor = program.waitForWindow(editorTitle);
    ASSERT_FALSE(editor.isEmpty()) << program.log().toStdString();
    EXPECT_TRUE(
        waitUntil([&] { return TestDisplay::visibleWindowsOf(program.processId(), quickDictatePrereqTitle).isEmpty(); }, 10s))
        << "the prerequisite window closes first";
    // The log is read as the program writes it: wait for the line rather
    // than look once.
    EXPECT_TRUE(program.waitForLog(QStringLiteral("continueWithoutPreview(cloud-deepgramNova)")))
        << program.log().toStdString();
}
