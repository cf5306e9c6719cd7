/*
 * Checks the rules of a dictation take by driving the real coordinator through the doubles in
 * DictationHarness. A test sets fields or stored settings, starts the coordinator, emits key
 * events and spins the event loop until takesEnded or the recorder shows the effect. It then reads
 * the status, the requests that reached the runner and the files the recorder left. A take counts
 * as ended whether it was delivered, cancelled, failed or only a tap, so the end alone says
 * nothing about success.
 */
#include "DictationHarness.h"

#include "Integrations/Hotkeys/DictationSettings.h"
#include "Integrations/Hotkeys/HotkeyError.h"
#include "Models/Transcript.h"
#include "support/RunTask.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using Kind = DictationState::Kind;

TEST(HotkeyServiceCoordinator, HoldingTheChordRecordsAndDeliversToTheTargetOfThePress)
{
    DictationHarness h;
    runTask(h.coordinator->start());
    ASSERT_TRUE(h.hotkey->isRunning());
    EXPECT_EQ(h.hotkey->activeChord(), KeystrokeChord::defaultHotkey());

    // Copied, because h.target is overwritten during the take and the request has to carry the
    // earlier value.
    const DictationTarget atPress = h.target;
    h.press();
    // The recorder starts once the hold threshold, 60 ms in the harness, has passed. A release
    // before that would be a tap.
    ASSERT_TRUE(h.waitUntil([&] { return h.recorder->running; }));
    EXPECT_TRUE(h.escape->isRunning()) << "Escape is watched while recording";
    h.target = {99, 0x77, QStringLiteral("elsewhere")}; // focus moves on; the take keeps its target
    h.release();
    ASSERT_TRUE(h.waitUntil([&] { return h.takesEnded == 1; }));

    ASSERT_EQ(h.requests.size(), 1u);
    const DictationRequest &request = h.requests.front();
    EXPECT_EQ(request.target, atPress);
    EXPECT_EQ(request.audioURL.toLocalFile(), h.recorder->files.at(0));
    EXPECT_EQ(request.pasteMode, PasteMode::verbatim);
    EXPECT_EQ(request.strategy, DictationInsertionStrategy::clipboard);
    EXPECT_EQ(request.engineID, QStringLiteral("local-whisper"));
    // The selector is asked for the stored id, here the default, while the request above carries
    // the id the selector answered with. The two may differ, as they do here.
    EXPECT_EQ(h.engineIDsAsked, std::vector<QString>{QStringLiteral("local-whisper-small.en")});
    EXPECT_FALSE(request.grammarFix);
    // Recording follows the hold, transcribing the release, pasting the runner's onDelivering call
    // and completed its outcome. Every write is recorded, so a repeated or skipped state would
    // show.
    EXPECT_EQ(h.states, (std::vector<Kind>{Kind::recording, Kind::transcribing, Kind::pasting, Kind::completed}));
    EXPECT_EQ(h.status.currentState(), DictationState::completed(h.outcome.transcript->id()));
    // Escape is watched only for the length of a take; afterwards the key is the user's again.
    EXPECT_FALSE(h.escape->isRunning());
}

TEST(HotkeyServiceCoordinator, ATapRecordsNothingAndReleasesInToggleModeDoNothing)
{
    DictationHarness h;
    runTask(h.coordinator->start());
    h.press();
    // Press and release come with no event loop between them, so the hold threshold cannot pass
    // and this is a tap.
    h.release();
    ASSERT_TRUE(h.waitUntil([&] { return h.takesEnded == 1; }));
    // A threshold timer left running by the tap would fire within these 150 ms and start the
    // recorder.
    h.settle(std::chrono::milliseconds(150)); // past the hold threshold
    EXPECT_TRUE(h.recorder->calls.empty());
    EXPECT_TRUE(h.states.empty());

    // The coordinator is not restarted: the activation mode is picked up by the next press.
    h.defaults->setValue(DictationSettings::activationMode, QStringLiteral("toggle"));
    h.press();
    ASSERT_TRUE(h.waitUntil([&] { return h.recorder->running; })) << "toggle records at once";
    h.release();
    // Gives a wrongly handled release time to stop the recorder before the check.
    h.settle();
    EXPECT_TRUE(h.recorder->running) << "a release does not end a toggle take";
    h.press();
    ASSERT_TRUE(h.waitUntil([&] { return h.takesEnded == 2; }));
    // The one request is from the toggle take; the tap before it made none.
    EXPECT_EQ(h.requests.size(), 1u);
    EXPECT_EQ(h.status.currentState().kind, Kind::completed);
}

// Escape, and a chord broken by another key, end the take: the recorder
// stops, its audio is deleted, nothing is transcribed, the status is idle.
TEST(HotkeyServiceCoordinator, CancellingATakeStopsTheRecorderAndDeletesItsAudio)
{
    for (const bool byEscape : {true, false}) {
        SCOPED_TRACE(byEscape ? "escape" : "broken chord");
        DictationHarness h;
        runTask(h.coordinator->start());
        h.press();
        // Waits for the Escape monitor as well, so that the simulated key is not sent before it is
        // being watched for.
        ASSERT_TRUE(h.waitUntil([&] { return h.recorder->running && h.escape->isRunning(); }));
        if (byEscape)
            h.escape->simulateEscape();
        else
            h.hotkey->emit(HotkeyEvent::cancelled(HotkeyEvent::Reason::chordBroken));
        ASSERT_TRUE(h.waitUntil([&] { return h.takesEnded == 1; }));
        EXPECT_FALSE(h.recorder->running);
        // Exactly one file name shows that the recorder was stopped properly, which is what writes
        // the file, before its audio was deleted.
        ASSERT_EQ(h.recorder->files.size(), 1u);
        EXPECT_FALSE(QFile::exists(h.recorder->files.front()));
        EXPECT_TRUE(h.requests.empty());
        EXPECT_EQ(h.status.currentState(), DictationState::idle());

        h.release(); // the chord's later release belongs to no take
        h.settle();
        EXPECT_TRUE(h.requests.empty());
    }
}

TEST(HotkeyServiceCoordinator, FollowsTheEnabledAndChordSettingsOnly)
{
    DictationHarness h;
    // Set before the start, so the listener must not be installed even for a moment; the start
    // count of 0 proves that.
    h.defaults->setValue(DictationSettings::enabled, false);
    runTask(h.coordinator->start());
    EXPECT_FALSE(h.hotkey->isRunning());
    EXPECT_EQ(h.hotkey->startCount(), 0);

    // The running coordinator follows the setting without another call to start.
    h.defaults->setValue(DictationSettings::enabled, true);
    ASSERT_TRUE(h.waitUntil([&] { return h.hotkey->isRunning(); }));
    const int starts = h.hotkey->startCount();

    h.defaults->setValue(DictationSettings::pasteMode, QStringLiteral("characterByCharacter"));
    h.defaults->setValue(DictationSettings::hotkey, QStringLiteral("control,option,command,d")); // the same chord
    h.settle();
    // Comparing start counts catches a reinstall that isRunning would hide, since the listener
    // would be running again afterwards.
    EXPECT_EQ(h.hotkey->startCount(), starts) << "unrelated or unchanged settings reinstall nothing";

    h.defaults->setValue(DictationSettings::hotkey, QStringLiteral("shift,alt,f5"));
    ASSERT_TRUE(h.waitUntil([&] { return h.hotkey->startCount() == starts + 1; }));
    // The stored word "alt" is read as the option modifier, and the order of words in the setting
    // does not matter to the chord.
    const KeystrokeChord expected{KeystrokeKey::f5, {KeystrokeModifierSet::shift | KeystrokeModifierSet::option}, {}};
    EXPECT_EQ(h.hotkey->activeChord(), expected);

    // A chord without Ctrl, Alt or Super would take keys away from typing:
    // the default chord is heard instead.
    h.defaults->setValue(DictationSettings::hotkey, QStringLiteral("shift,a"));
    // The refused chord still causes one reinstall, because the chord heard changes from
    // Shift+Alt+F5 back to the default.
    ASSERT_TRUE(h.waitUntil([&] { return h.hotkey->startCount() == starts + 2; }));
    EXPECT_EQ(h.hotkey->activeChord(), KeystrokeChord::defaultHotkey());

    // Switching off removes the listener, and a take under way ends.
    h.press();
    ASSERT_TRUE(h.waitUntil([&] { return h.recorder->running; }));
    h.defaults->setValue(DictationSettings::enabled, false);
    ASSERT_TRUE(h.waitUntil([&] { return !h.hotkey->isRunning(); }));
    // Waited for separately, as the listener may be gone before the recorder has finished
    // stopping.
    ASSERT_TRUE(h.waitUntil([&] { return !h.recorder->running; }));
    EXPECT_EQ(h.status.currentState(), DictationState::idle());
    EXPECT_TRUE(h.requests.empty());
}

TEST(HotkeyServiceCoordinator, StopCancelsTheTakeAndASecondStartDoesNotDoubleTheLoops)
{
    DictationHarness h;
    runTask(h.coordinator->start());
    h.press();
    ASSERT_TRUE(h.waitUntil([&] { return h.recorder->running; }));
    // No waiting follows: once stop has finished, the recorder, both listeners and the status must
    // already be at rest.
    runTask(h.coordinator->stop());
    EXPECT_FALSE(h.recorder->running) << "the microphone does not stay open";
    EXPECT_FALSE(QFile::exists(h.recorder->files.at(0)));
    EXPECT_FALSE(h.hotkey->isRunning());
    EXPECT_FALSE(h.escape->isRunning());
    EXPECT_EQ(h.status.currentState(), DictationState::idle());

    runTask(h.coordinator->start());
    // The coordinator can be started again after a stop, and a start while it is running has to
    // change nothing.
    runTask(h.coordinator->start());
    EXPECT_TRUE(h.hotkey->isRunning());
    ASSERT_TRUE(h.holdAndRelease());
    // A second handler for the same events might add its request late, so the loop spins once more
    // before counting.
    h.settle();
    EXPECT_EQ(h.requests.size(), 1u) << "each event is handled once";
}

TEST(HotkeyServiceCoordinator, AwaitsTheRecorderStartBeforeStoppingIt)
{
    DictationHarness h;
    // Longer than the 60 ms hold threshold, so the release below falls between "start" and
    // "started".
    h.recorder->startDelay = std::chrono::milliseconds(300);
    runTask(h.coordinator->start());
    h.press();
    // Waits for the noted call and not for running, which turns true only after the delay.
    ASSERT_TRUE(h.waitUntil([&] { return !h.recorder->calls.empty(); }));
    h.release(); // while the recorder is still starting
    ASSERT_TRUE(h.waitUntil([&] { return h.takesEnded == 1; }));
    // Stopping without awaiting the start would put "stop" before "started" and could leave the
    // microphone open after the take. The short take is still transcribed, as the completed state
    // shows.
    EXPECT_EQ(h.recorder->calls, (std::vector<std::string>{"start", "started", "stop"}));
    EXPECT_EQ(h.status.currentState().kind, Kind::completed);
}

TEST(HotkeyServiceCoordinator, AFailedRecorderStartEndsTheTakeAndDisarmsTheToggle)
{
    DictationHarness h;
    h.defaults->setValue(DictationSettings::activationMode, QStringLiteral("toggle"));
    // The text of the exception becomes the reason in captureFailed, so the user gets to see it.
    h.recorder->startError = std::make_exception_ptr(std::runtime_error("no microphone"));
    runTask(h.coordinator->start());
    h.press();
    // The take ends by itself, without a second press, although the recorder did not run.
    ASSERT_TRUE(h.waitUntil([&] { return h.takesEnded == 1; }));
    const auto failure = DictationState::failed(DictationError::captureFailed(QStringLiteral("no microphone")));
    EXPECT_EQ(h.status.currentState(), failure);
    // The failure is kept as the setup error as well as in the current state.
    EXPECT_EQ(h.status.lastSetupError(), DictationError::captureFailed(QStringLiteral("no microphone")));

    // The next press arms a new take rather than "committing" the failed one.
    h.recorder->startError = nullptr;
    h.press();
    ASSERT_TRUE(h.waitUntil([&] { return h.recorder->running; }));
    h.press();
    ASSERT_TRUE(h.waitUntil([&] { return h.takesEnded == 2; }));
    // Only the second take reached the runner. Had the toggle stayed armed, the first press after
    // the failure would have ended a take instead of starting one.
    EXPECT_EQ(h.requests.size(), 1u);
}

TEST(HotkeyServiceCoordinator, EndsEveryTakeWithTheStateItsOutcomeDeserves)
{
    struct Case
    {
        const char *name;
        bool withTranscript;
        std::optional<PasteError> pasteError;
        bool engineAvailable;
        std::optional<DictationError> expectedError; // none: completed
    };
    // A vanished target has an error of its own, while the other paste errors are passed on as
    // captureFailed with their message. With no engine the error names the id that was asked for
    // and an empty replacement.
    const Case cases[] = {
        {"delivered", true, std::nullopt, true, std::nullopt},
        {"target gone", true, PasteError::targetAppGone(4242), true, DictationError::targetAppGone()},
        {"keys could not be posted", true, PasteError::synthesisFailed(-1), true,
         DictationError::captureFailed(PasteError::synthesisFailed(-1).message())},
        {"clipboard refused", true, PasteError::pasteboardWriteFailed(), true,
         DictationError::captureFailed(PasteError::pasteboardWriteFailed().message())},
        {"no target captured", true, PasteError::noTarget(), true,
         DictationError::captureFailed(PasteError::noTarget().message())},
        {"pipeline gave nothing", false, std::nullopt, true,
         DictationError::captureFailed(QStringLiteral("pipeline returned nil"))},
        {"no usable engine", false, std::nullopt, false,
         DictationError::engineUnavailable(QStringLiteral("local-whisper-small.en"), QString())},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DictationHarness h;
        if (!c.withTranscript)
            h.outcome.transcript.reset();
        // A paste error decides the result even when there is a transcript: "target gone" has one
        // and still ends as failed.
        h.outcome.pasteError = c.pasteError;
        h.engineAvailable = c.engineAvailable;
        runTask(h.coordinator->start());
        // Returns true for failing takes too, because it waits for the end of the take and not for
        // success.
        ASSERT_TRUE(h.holdAndRelease());
        if (c.expectedError)
            EXPECT_EQ(h.status.currentState(), DictationState::failed(*c.expectedError));
        else
            EXPECT_EQ(h.status.currentState().kind, Kind::completed);
        // The engine is chosen before a runner is asked, so a missing engine gives 0 requests and
        // every other case gives 1.
        EXPECT_EQ(h.requests.size(), c.engineAvailable ? 1u : 0u)
            << "no engine: nothing is transcribed, nothing invented";
    }
}

TEST(HotkeyServiceCoordinator, ChoosesPasteModeStrategyAndGrammarFixPerTake)
{
    const QUuid record = QUuid::createUuid();
    struct Case
    {
        const char *name;
        QString application;
        QString storedMode;
        bool accessibilitySetting, accessibilityGranted;
        bool grammarOn;
        QString recordID;
        int lookup; // 0 none, 1 a corrector, 2 the lookup throws
        PasteMode mode;
        DictationInsertionStrategy strategy;
        bool grammar;
    };
    // The setting holds the id without braces; the coordinator has to turn it back into the same
    // QUuid, which the lookup checks.
    const QString id = record.toString(QUuid::WithoutBraces);
    // Each setting is tried with and without what it depends on. Accessibility needs both the
    // setting and the grant: on and granted gives accessibility, on alone gives clipboard. The
    // grammar fix needs the switch, a readable id and a corrector: id "nope" and the switch turned
    // off give none, although the lookup would have found one.
    const Case cases[] = {
        {"an xterm is typed into", QStringLiteral("xterm"), QString(), false, false, false, QString(), 0,
         PasteMode::characterByCharacter, DictationInsertionStrategy::clipboard, false},
        {"typing chosen stays typing", QStringLiteral("gedit"), QStringLiteral("characterByCharacter"), false, false,
         false, QString(), 0, PasteMode::characterByCharacter, DictationInsertionStrategy::clipboard, false},
        {"accessibility on and granted", QStringLiteral("gedit"), QString(), true, true, false, QString(), 0,
         PasteMode::verbatim, DictationInsertionStrategy::accessibility, false},
        {"accessibility on but not granted", QStringLiteral("gedit"), QString(), true, false, false, QString(), 0,
         PasteMode::verbatim, DictationInsertionStrategy::clipboard, false},
        {"grammar fix with an enabled record", QString(), QString(), false, false, true, id, 1, PasteMode::verbatim,
         DictationInsertionStrategy::clipboard, true},
        {"grammar fix, record absent or off", QString(), QString(), false, false, true, id, 0, PasteMode::verbatim,
         DictationInsertionStrategy::clipboard, false},
        {"grammar fix, records unreadable", QString(), QString(), false, false, true, id, 2, PasteMode::verbatim,
         DictationInsertionStrategy::clipboard, false},
        {"grammar fix, id not a UUID", QString(), QString(), false, false, true, QStringLiteral("nope"), 1,
         PasteMode::verbatim, DictationInsertionStrategy::clipboard, false},
        {"grammar fix switched off", QString(), QString(), false, false, false, id, 1, PasteMode::verbatim,
         DictationInsertionStrategy::clipboard, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DictationHarness h;
        // Set before the press, when the target is captured, because the application decides
        // whether the text is typed.
        h.target.applicationID = c.application;
        // An empty mode leaves the setting unwritten, so the default applies, which is verbatim
        // outside a terminal.
        if (!c.storedMode.isEmpty())
            h.defaults->setValue(DictationSettings::pasteMode, c.storedMode);
        h.defaults->setValue(DictationSettings::useAccessibilityInsertion, c.accessibilitySetting);
        h.accessibilityGranted = c.accessibilityGranted;
        h.defaults->setValue(DictationSettings::grammarFixEnabled, c.grammarOn);
        h.defaults->setValue(DictationSettings::defaultProviderConfigID, c.recordID);
        // The lambda is a coroutine and reads its captures through the closure, so the closure has
        // to outlive the task. It is stored in the harness, and the case it refers to outlives the
        // harness.
        h.grammarFix = [&c, record](QUuid asked) -> QCoro::Task<std::shared_ptr<DictationTextCorrector>> {
            EXPECT_EQ(asked, record);
            // The exception is kept in the task and thrown again where the lookup is awaited. The
            // take must go on regardless, delivering the text without a grammar fix.
            if (c.lookup == 2)
                throw std::runtime_error("store unreadable");
            if (c.lookup == 1)
                co_return std::shared_ptr<DictationTextCorrector>(std::make_shared<FixedCorrector>());
            co_return std::shared_ptr<DictationTextCorrector>();
        };
        runTask(h.coordinator->start());
        ASSERT_TRUE(h.holdAndRelease());
        ASSERT_EQ(h.requests.size(), 1u);
        EXPECT_EQ(h.requests[0].pasteMode, c.mode);
        EXPECT_EQ(h.requests[0].strategy, c.strategy);
        EXPECT_EQ(h.requests[0].grammarFix.has_value(), c.grammar);
        // The language is looked at only when there is a grammar fix, as the optional is empty in
        // the other cases.
        if (h.requests[0].grammarFix) {
            EXPECT_TRUE(h.requests[0].grammarFix->language.isEmpty()) << "asked in the transcript's own language";
        }
    }
}

TEST(HotkeyServiceCoordinator, ReportsAHotkeyThatCannotBeInstalled)
{
    DictationHarness h;
    h.hotkey->setStartError(std::make_exception_ptr(HotkeyError::inputMonitoringNotGranted()));
    // The failed installation does not throw out of start. It is turned from a HotkeyError into
    // the matching DictationError and kept in the status.
    runTask(h.coordinator->start());
    EXPECT_EQ(h.status.lastSetupError(), DictationError::inputMonitoringNotGranted());
    h.hotkey->setStartError(nullptr);
    // Changing the chord makes the coordinator try the installation again. Once that succeeds, the
    // earlier setup error has to be gone.
    h.defaults->setValue(DictationSettings::hotkey, QStringLiteral("control,f9"));
    ASSERT_TRUE(h.waitUntil([&] { return h.hotkey->isRunning(); }));
    EXPECT_FALSE(h.status.lastSetupError());
}
