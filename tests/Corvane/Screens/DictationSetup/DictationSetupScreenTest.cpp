// The dictation setup wizard: its steps, the practice runtime and what
// becomes of the application's hotkey dictation while it runs and after.

#include "Corvane/AppState/AppCoordinator.h"
#include "Corvane/AppState/ScreenNavigator.h"
#include "Corvane/Dictation/HotkeyServiceCoordinator.h"
#include "Corvane/Screens/Dictation/DictationSettingsViewModel.h"
#include "Corvane/Screens/Dictation/DictationsViewModel.h"
#include "Corvane/Screens/DictationSetup/DictationKeyStep.h"
#include "Corvane/Screens/DictationSetup/DictationPermissionsStep.h"
#include "Corvane/Screens/DictationSetup/DictationSetupViewModel.h"
#include "Corvane/Screens/DictationSetup/DictationTryItOutStep.h"
#include "Corvane/Screens/DictationSetup/TryItOutRuntime.h"
#include "Integrations/Hotkeys/DictationSettings.h"
#include "Integrations/Hotkeys/FakeEscapeKeyMonitor.h"
#include "Integrations/Hotkeys/FakeHotkeyService.h"
#include "Integrations/Hotkeys/HotkeyError.h"
#include "Integrations/Hotkeys/LiveDictationStatus.h"
#include "Permissions/PermissionsService.h"
#include "Platform/Analytics/RecordingAnalyticsClient.h"
#include "Transcription/StreamingTranscriptionEngine.h"
#include "Platform/Store/ModelContainer.h"
#include "support/Gate.h"
#include "support/LogCapture.h"
#include "support/RunTask.h"
#include "support/Screens/ScreenFixture.h"
#include "support/TestUserDefaults.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;
using SetupStep = DictationSetupViewModel::Step;
using GateState = DictationTryItOutStep::Gate;
using Pane = TryItOutRuntime::PaneState;

namespace {

// Permissions as seeded; requests answer with `requestAnswers` when given
// (else the status stays), and every settings page opened is remembered.
class ScriptedPermissions final : public PermissionsService
{
public:
    // A kind missing from here reads as notDetermined, both when its status is asked for and when
    // a request has no scripted answer.
    QHash<PermissionKind, PermissionStatus> statuses;
    QHash<PermissionKind, PermissionStatus> requestAnswers;
    QList<PermissionKind> opened;
    Gate *microphoneGate = nullptr; // holds the microphone status until opened

    QCoro::Task<PermissionStatus> status(PermissionKind kind) override
    {
        if (kind == PermissionKind::microphone && microphoneGate)
            co_await microphoneGate->wait();
        co_return statuses.value(kind, PermissionStatus::notDetermined);
    }
    QCoro::Task<PermissionStatus> request(PermissionKind kind) override
    {
        // The answer is written into the statuses, so a later status() agrees with what the
        // request returned. Without a scripted answer the request changes nothing, like a prompt
        // the user left undecided.
        if (requestAnswers.contains(kind))
            statuses.insert(kind, requestAnswers.value(kind));
        co_return statuses.value(kind, PermissionStatus::notDetermined);
    }
    void openSystemSettings(PermissionKind kind) override { opened.append(kind); }
    void quitAndReopen() override {}
    AsyncChannel<bool> accessibilityTrustChanges() override { return {}; }
};

// A live engine driven by the test: segments are emitted on demand, and
// stop() completes the run with `completion` (or ends it with a failure, or,
// like an engine stopped while its model loads, with no result at all).
class ScriptedEngine final : public StreamingTranscriptionEngine
{
public:
    TranscriptionSegmentList completion;
    std::optional<QString> failure;
    bool endsWithoutResult = false;
    // Tests wait for this to reach 1 before they emit words, because only startStreaming() creates
    // the stream that emitSegment() writes to.
    int starts = 0;
    int stops = 0;

    // The engine keeps one handle to the stream and returns a copy, so what the test sends later
    // through emitSegment() or stop() reaches the reader of that copy. The started event is
    // already queued when the caller gets it.
    TranscriptionEventStream startStreaming(const std::optional<QString> &) override
    {
        ++starts;
        m_stream = TranscriptionEventStream();
        m_stream->send(TranscriptionEvent::started());
        return *m_stream;
    }
    // A run is settled at most once: the stream is dropped after it finishes, so a second stop()
    // only raises the count. Stopping before any start is allowed too and sends nothing.
    QCoro::Task<void> stop() override
    {
        ++stops;
        // This case comes first and drops the stream, which makes the block below skip itself. It
        // therefore wins over both `failure` and `completion`, and the reader sees the stream end
        // with neither a completed nor a failed event.
        if (m_stream && endsWithoutResult) {
            m_stream->finish();
            m_stream.reset();
        }
        if (m_stream) {
            TranscriptionResultDTO result;
            result.language = QStringLiteral("en");
            result.segments = completion;
            // A failure takes the place of the completion, never both. The final event has to go
            // out before finish(), which ends the stream.
            m_stream->send(failure ? TranscriptionEvent::failed(*failure) : TranscriptionEvent::completed(result));
            m_stream->finish();
            m_stream.reset();
        }
        co_return;
    }
    // Call it only between a start and its stop: the stream is dereferenced unchecked. Every
    // segment carries the same 0 and 1, so segments differ only in their text.
    void emitSegment(const QString &text) { m_stream->send(TranscriptionEvent::segmentEmitted({0, 1, text})); }

private:
    std::optional<TranscriptionEventStream> m_stream;
};

// Builds segments with the same 0 and 1 as emitSegment(), so that a completion can repeat a
// segment already shown live exactly.
TranscriptionSegmentList segments(const QStringList &texts)
{
    TranscriptionSegmentList list;
    for (const QString &text : texts)
        list.push_back({0, 1, text});
    return list;
}

// Press and release times are computed from this fixed moment instead of the clock, so a hold of
// 1500 ms measures as 1.5 s however slowly the test runs.
const QDateTime kPress = QDateTime::fromString(QStringLiteral("2026-03-02T09:00:00Z"), Qt::ISODate);

// The application's hotkey dictation as it runs in the app: the real
// coordinator over a fake keyboard.
struct AppDictation
{
    explicit AppDictation(UserDefaults &defaults)
        : coordinator(HotkeyServiceCoordinator::Services{hotkey, std::make_shared<FakeEscapeKeyMonitor>(), nullptr,
                                                         status, defaults, {}, {}, {}, {}, {}})
    {
    }

    // The wizard gets these three functions and not the coordinator itself. They capture this
    // object, so it must outlive every wizard given them; in the tests the wizard is a local,
    // destroyed before the fixture's members.
    DictationHotkeyPause::Dictation controls()
    {
        return {[this] { return coordinator.stop(); }, [this] { return coordinator.start(); },
                [this] { return coordinator.isRunning(); }};
    }
    // Both conditions matter: a coordinator can count as running without a key installed, and then
    // no press would reach the dictation.
    bool listening() const { return coordinator.isRunning() && coordinator.isHotkeyInstalled(); }

    // The coordinator is constructed from the status and the hotkey service, so both must stay
    // declared above it: members are initialised in the order of declaration and destroyed in
    // reverse.
    LiveDictationStatus status;
    std::shared_ptr<FakeHotkeyService> hotkey = std::make_shared<FakeHotkeyService>();
    HotkeyServiceCoordinator coordinator;
};

// The wizard over scripted permissions, a practice keyboard the test drives,
// a live engine per attempt and the application's dictation, started.
class DictationSetupScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With both permissions granted nothing but the key page and the practice can hold the
        // wizard back. Tests that need a refusal change the entries afterwards.
        permissions.statuses = {{PermissionKind::microphone, PermissionStatus::granted},
                                {PermissionKind::inputMonitoring, PermissionStatus::granted}};
        // The application's key is installed before any wizard exists, so each test can see the
        // wizard take it and give it back. If the assertion below fails, googletest does not run
        // the test's body.
        runTask(app.coordinator.start());
        ASSERT_TRUE(app.listening());
    }

    // The functions handed over read the fixture's fields when they are called, not when the
    // wizard is made. A test can therefore change `completion`, `selection` or the practice
    // keyboard between steps. They capture the fixture, so the wizard must not outlive it.
    std::unique_ptr<DictationSetupViewModel> makeWizard()
    {
        auto wizard = std::make_unique<DictationSetupViewModel>(DictationSetupViewModel::Services{
            *settings,
            &permissions,
            &analytics,
            nullptr,
            app.controls(),
            [this] {
                // Counts how often a practice keyboard was asked for. Zero is the tests' proof
                // that the practice never got as far as listening.
                ++watchersMade;
                // The same object is handed out on each request, so the test can press keys on
                // exactly the keyboard the practice listens to.
                return practiceKeys;
            },
            [this]() -> QCoro::Task<DictationStreamingSelection> {
                // While this gate is closed the question stays unanswered, which lets a test leave
                // the page with the answer still outstanding.
                if (selectionGate)
                    co_await selectionGate->wait();
                // Any other reason is answered just as the test set it and makes no engine, so
                // `engines` holds only engines that could really be practised with.
                if (selection.reason != DictationStreamingSelection::Reason::real)
                    co_return selection;
                // Each answer gets an engine of its own, which tests reach as engines.back(). The
                // completion and the way it ends are copied in here, so a test must set them
                // before the press; later changes do not reach an engine already made.
                auto engine = std::make_shared<ScriptedEngine>();
                engine->completion = completion;
                engine->endsWithoutResult = endWithoutResult;
                engines.push_back(engine);
                co_return DictationStreamingSelection{DictationStreamingSelection::Reason::real, engine,
                                                      QStringLiteral("tiny.en"), {}};
            },
        });
        // Appearing is part of making the wizard, as showing its window would be; tests receive it
        // ready on its first page.
        wizard->appear();
        return wizard;
    }

    // Next until the wizard shows `step` (each page allowing it).
    static void walkTo(DictationSetupViewModel &wizard, SetupStep step)
    {
        // Walks forward only, so `step` must be the current one or one ahead. The loop also stops
        // at a page that holds the user back, and the check below then reports where it got stuck.
        while (wizard.step() != step && wizard.canAdvance())
            wizard.next();
        // A fatal assertion returns from this helper only, not from the calling test, which
        // continues on the wrong page. The first failure in the output is the one to read.
        ASSERT_EQ(wizard.step(), step);
    }

    bool practiceRunning() const { return practiceKeys->isRunning(); }

    // One hold of the practice chord: press, the live words, release `heldFor` later.
    void attempt(DictationSetupViewModel &wizard, const QStringList &said, std::chrono::milliseconds heldFor)
    {
        // Taken before the press, so that the wait below recognises the engine of this attempt and
        // not one left from an earlier attempt.
        const int before = int(engines.size());
        // The runtime must already exist, so callers first wait until the practice keyboard is
        // running. Asking it for the chord keeps the helper independent of which key the settings
        // hold.
        const KeystrokeChord chord = wizard.runtime()->chord();
        practiceKeys->emit(HotkeyEvent::pressed(chord, kPress));
        // Presses are handled asynchronously. Words may be emitted only after this wait, since the
        // engine has no stream before its start.
        ASSERT_TRUE(waitUntil([&] { return int(engines.size()) > before && engines.back()->starts == 1; }));
        for (const QString &text : said)
            engines.back()->emitSegment(text);
        // The release time is the fixed press plus the wanted hold; no real time passes for it.
        // Three words with 1500 ms thus give 3 × 60 / 1.5 = 120 words a minute.
        practiceKeys->emit(HotkeyEvent::released(chord, kPress.addMSecs(heldFor.count())));
        // Leaving Recording is the sign that the attempt is settled, whether it counted
        // (Committed) or was ignored (Idle). Only then may the next attempt press, because a press
        // during a running attempt opens none.
        ASSERT_TRUE(waitUntil([&] { return wizard.runtime()->paneState() != Pane::Recording; }));
    }

    // Must stay declared above `app`, which is constructed from these settings and keeps using
    // them.
    TestUserDefaults settings;
    ScriptedPermissions permissions;
    RecordingAnalyticsClient analytics;
    AppDictation app{*settings};
    std::shared_ptr<FakeHotkeyService> practiceKeys = std::make_shared<FakeHotkeyService>();
    int watchersMade = 0;
    // The null engine here is never what a real selection delivers: makeWizard() puts a fresh
    // scripted engine in its place.
    DictationStreamingSelection selection{DictationStreamingSelection::Reason::real, nullptr, {}, {}};
    TranscriptionSegmentList completion;
    bool endWithoutResult = false;
    Gate *selectionGate = nullptr;
    std::vector<std::shared_ptr<ScriptedEngine>> engines;
};

} // namespace

// The score is words × 60 / seconds, rounded and kept between 1 and 999, or empty when the attempt
// does not count. An attempt needs at least one word and a hold of at least 0.5 s, the limit
// itself included.
TEST(TryItOutScoring, CountsAttemptsOfAWordAndHalfASecondAndKeepsTheSpeedWithinRange)
{
    struct Case
    {
        int words;
        double heldSeconds;
        std::optional<int> wpm;
    };
    // The first two rows sit on either side of the shortest hold. Twenty words in one second would
    // be 1200 a minute and are kept at 999. A hold that is not a number compares false with
    // everything, so it has to be refused and not slip past the range checks.
    const std::vector<Case> cases{
        {1, 0.5, 120},
        {1, 0.49, std::nullopt},
        {0, 5.0, std::nullopt},
        {20, 1.0, 999},
        {1, 120.0, 1}, // 0.5 rounds away from zero
        {1, 200.0, 1}, // 0.3 rounds to 0, kept at 1
        {3, 2.0, 90},
        {1, std::numeric_limits<double>::quiet_NaN(), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.words << " words in " << c.heldSeconds << " s");
        EXPECT_EQ(TryItOutRuntime::score(c.words, c.heldSeconds), c.wpm);
    }
    // Any run of whitespace separates words, and whitespace at the ends adds none. Text of nothing
    // but whitespace has 0 words, so it cannot become a counted attempt.
    EXPECT_EQ(TryItOutRuntime::wordCount(QStringLiteral("  one\ttwo\nthree  ")), 3);
    EXPECT_EQ(TryItOutRuntime::wordCount(QStringLiteral(" \n ")), 0);
}

// A named preset decides alone: with commandRight the stored "control,d" is ignored. Custom takes
// the stored chord, and the default stands in when that chord is missing or cannot be used, as
// with a bare "d". The label then falls back to the general name for a custom key, while a usable
// chord is spelled out as "Ctrl+Shift+K".
TEST(TryItOutKey, PracticesThePresetsChordElseTheStoredChordElseTheDefault)
{
    struct Case
    {
        const char *name;
        std::optional<QString> preset;
        std::optional<QString> hotkey;
        QString chord;
        QString label;
    };
    const std::vector<Case> cases{
        {"right super", QStringLiteral("commandRight"), QStringLiteral("control,d"), QStringLiteral("command,right"),
         qtTrId("dictation.setup.tryItOut.keyName.commandRight")},
        {"right alt", QStringLiteral("optionRight"), std::nullopt, QStringLiteral("option,right"),
         qtTrId("dictation.setup.tryItOut.keyName.optionRight")},
        {"custom", QStringLiteral("custom"), QStringLiteral("control,shift,k"), QStringLiteral("control,shift,k"),
         QStringLiteral("Ctrl+Shift+K")},
        {"custom, unparsable", QStringLiteral("custom"), QStringLiteral("d"),
         KeystrokeChord::defaultHotkey().storageString(), qtTrId("dictation.setup.tryItOut.keyName.custom")},
        {"nothing stored", std::nullopt, std::nullopt, KeystrokeChord::defaultHotkey().storageString(),
         qtTrId("dictation.setup.tryItOut.keyName.custom")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a store of its own, so a preset or chord from the row before cannot leak
        // into a row that stores nothing.
        TestUserDefaults settings;
        if (c.preset)
            settings->setValue(DictationSettings::keyPreset, *c.preset);
        if (c.hotkey)
            settings->setValue(DictationSettings::hotkey, *c.hotkey);
        EXPECT_EQ(TryItOutRuntime::resolveChord(*settings).storageString(), c.chord);
        EXPECT_EQ(TryItOutRuntime::resolveKeyLabel(*settings), c.label);
    }
}

TEST_F(DictationSetupScreen, GoesThroughTheStepsInOrderOneNeighbourAtATime)
{
    auto wizard = makeWizard();
    // Connected before the refused moves below, so that they would be counted if they wrongly
    // announced a change.
    QSignalSpy steps(wizard.get(), &DictationSetupViewModel::stepChanged);
    EXPECT_EQ(wizard->step(), SetupStep::Welcome);
    wizard->back();
    EXPECT_EQ(wizard->step(), SetupStep::Welcome) << "nothing before the first step";
    wizard->finish();
    EXPECT_FALSE(wizard->isDismissed()) << "finishing belongs to the last step";

    LogCapture logs;
    std::vector<SetupStep> seen;
    // Three moves lead from the first of the four steps to the last; the step is noted after each
    // one to catch any that is skipped.
    for (int i = 0; i < 3; ++i) {
        wizard->next();
        seen.push_back(wizard->step());
    }
    EXPECT_EQ(seen, (std::vector<SetupStep>{SetupStep::Permissions, SetupStep::DictationKey, SetupStep::TryItOut}));
    EXPECT_TRUE(logs.contains(QStringLiteral("Advancing from permissions → dictationKey")));
    wizard->next();
    EXPECT_EQ(wizard->step(), SetupStep::TryItOut) << "nothing after the last step";
    wizard->back();
    EXPECT_EQ(wizard->step(), SetupStep::DictationKey);
    EXPECT_TRUE(logs.contains(QStringLiteral("Going back from tryItOut → dictationKey")));
    // Three moves forward and one back. The back() on the first page, the early finish() and the
    // next() on the last page announce nothing.
    EXPECT_EQ(steps.count(), 4);
}

// Whether Next is allowed belongs to the page being shown. A refusal by the key page must not
// follow the user back to the permissions page, and must return when the key page is shown again,
// since the stored preset is still unusable.
TEST_F(DictationSetupScreen, EveryStepChangeAllowsNextAgainUntilTheStepHoldsTheUserBack)
{
    settings->setValue(DictationSettings::keyPreset, QStringLiteral("Fn")); // names no preset
    auto wizard = makeWizard();
    walkTo(*wizard, SetupStep::DictationKey);
    EXPECT_FALSE(wizard->canAdvance()) << "no key chosen";
    wizard->next();
    EXPECT_EQ(wizard->step(), SetupStep::DictationKey) << "Next does nothing while held back";
    wizard->back();
    EXPECT_TRUE(wizard->canAdvance()) << "the permissions page never holds back";
    wizard->next();
    EXPECT_FALSE(wizard->canAdvance()) << "the key page decides again when shown";
    // Choosing a usable preset reports to the wizard at once; the page need not be left and shown
    // again.
    wizard->keyStep()->select(QStringLiteral("optionRight"));
    EXPECT_TRUE(wizard->canAdvance());
}

// Custom is filled in only where no preset is stored at all, with or without a chord. A preset
// that is stored but unknown is left as it is and holds the user back, and so does custom with a
// chord that has no modifier.
TEST_F(DictationSetupScreen, TheKeyStepTurnsAnOlderSetupIntoCustomAndAllowsOnlyAUsableKey)
{
    struct Case
    {
        const char *name;
        std::optional<QString> preset;
        std::optional<QString> hotkey;
        QString presetAfter;
        bool canAdvance;
        bool migrated;
    };
    const std::vector<Case> cases{
        {"nothing stored", std::nullopt, std::nullopt, QStringLiteral("custom"), true, true},
        {"a chord, no preset", std::nullopt, QStringLiteral("control,shift,k"), QStringLiteral("custom"), true,
         true},
        {"blank chord", QString(), QStringLiteral("  \t "), QString(), false, false},
        {"a preset", QStringLiteral("commandRight"), QStringLiteral("command,right"),
         QStringLiteral("commandRight"), true, false},
        {"an unknown preset", QStringLiteral("Fn"), std::nullopt, QStringLiteral("Fn"), false, false},
        {"custom with a key alone", QStringLiteral("custom"), QStringLiteral("d"), QStringLiteral("custom"), false,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestUserDefaults stored;
        // An absent key and a stored empty value are different cases here, so nothing is written
        // for a row without a value.
        if (c.preset)
            stored->setValue(DictationSettings::keyPreset, *c.preset);
        if (c.hotkey)
            stored->setValue(DictationSettings::hotkey, *c.hotkey);
        // Starts empty, so a step that never reports anything fails the comparison below whichever
        // answer the row expects.
        std::optional<bool> canAdvance;
        DictationKeyStep step(*stored, nullptr, [&](bool value) { canAdvance = value; });
        LogCapture logs;
        // Appearing does the whole work under test: it reads the stored values, fills in the
        // preset where needed and reports whether Next is allowed.
        step.appear();
        EXPECT_EQ(step.preset(), c.presetAfter);
        EXPECT_EQ(canAdvance, c.canAdvance);
        EXPECT_EQ(logs.contains(QStringLiteral("Migrated existing dictation.hotkey → preset custom")), c.migrated);
        // Even when nothing was stored and custom is filled in, the default chord is only used,
        // not saved.
        EXPECT_EQ(stored->contains(DictationSettings::hotkey), c.hotkey.has_value()) << "the chord is not written";
        // The page falls back to showing the default chord, yet Next stays refused: what counts
        // for advancing is the stored chord, not the one shown in its place.
        if (c.hotkey == QStringLiteral("d")) {
            EXPECT_EQ(step.customChord(), KeystrokeChord::defaultHotkey().storageString());
        }
    }
}

TEST_F(DictationSetupScreen, ChoosingAKeyStoresItAndARecordedChordNeedsAModifier)
{
    auto wizard = makeWizard();
    walkTo(*wizard, SetupStep::DictationKey);
    DictationKeyStep &key = *wizard->keyStep();
    EXPECT_EQ(key.presets(), (QStringList{QStringLiteral("commandRight"), QStringLiteral("optionRight"),
                                          QStringLiteral("custom")}))
        << "X11 never hears fn";
    // A named preset stores two values together, its own name and the chord belonging to it.
    // Custom stores only the name, which is why the right Super chord is still there after
    // switching to it.
    key.select(QStringLiteral("commandRight"));
    EXPECT_EQ(settings->value(DictationSettings::keyPreset), QStringLiteral("commandRight"));
    EXPECT_EQ(settings->value(DictationSettings::hotkey), QStringLiteral("command,right"));
    key.select(QStringLiteral("custom"));
    EXPECT_EQ(settings->value(DictationSettings::hotkey), QStringLiteral("command,right")) << "custom keeps the chord";
    EXPECT_EQ(key.customChord(), QStringLiteral("command,right"));
    EXPECT_TRUE(wizard->canAdvance());

    EXPECT_FALSE(key.recordChord(QStringLiteral("shift,a"))) << "would take a key away from typing";
    EXPECT_FALSE(key.recordChord(QStringLiteral("k")));
    // A refused chord leaves the stored one untouched, so the user never ends up without a working
    // key.
    EXPECT_EQ(settings->value(DictationSettings::hotkey), QStringLiteral("command,right"));
    // "alt" is accepted as another spelling of "option", and the chord is stored in one normal
    // form: "control,alt,k" becomes "control,option,k".
    EXPECT_TRUE(key.recordChord(QStringLiteral("control,alt,k")));
    EXPECT_EQ(settings->value(DictationSettings::hotkey), QStringLiteral("control,option,k"));
}

TEST_F(DictationSetupScreen, RecordingAChordPausesTheApplicationsDictationKey)
{
    auto wizard = makeWizard();
    walkTo(*wizard, SetupStep::DictationKey);
    wizard->keyStep()->setRecordingChord(true);
    // The pause is asynchronous, hence the wait. Both the coordinator and its keyboard service
    // have to stop, because a service still running would go on hearing the chord.
    ASSERT_TRUE(waitUntil([&] { return !app.coordinator.isRunning() && !app.hotkey->isRunning(); }))
        << "pressing the current chord must record it, not dictate";
    EXPECT_TRUE(wizard->keyStep()->recordChord(QStringLiteral("control,alt,j")));
    ASSERT_TRUE(waitUntil([&] { return app.listening(); })) << "a recorded chord ends the recording";
    // The resumed dictation listens for the new chord, so resuming has to take the key from the
    // settings again and not reinstall the one it was paused with.
    EXPECT_EQ(app.coordinator.activeChord().storageString(), QStringLiteral("control,option,j"));
}

// The grant event is tied to one showing of the page, not to each refresh: three refreshes with
// the same answer make one event, and returning to the page makes the second.
TEST_F(DictationSetupScreen, ThePermissionsPageReportsKeyboardListeningOncePerShowingAndSendsRefusalsToSettings)
{
    permissions.statuses.insert(PermissionKind::microphone, PermissionStatus::denied);
    auto wizard = makeWizard();
    walkTo(*wizard, SetupStep::Permissions);
    DictationPermissionsStep &page = *wizard->permissions();
    // The first refresh has to finish before the extra ones, so that they find the grant already
    // reported.
    ASSERT_TRUE(waitUntil([&] { return page.isInputMonitoringGranted(); }));
    runTask(page.refreshStatuses());
    settings->setValue(DictationSettings::overlayPosition, QStringLiteral("bottom")); // any write refreshes
    runTask(page.refreshStatuses());
    EXPECT_EQ(analytics.named(QStringLiteral("dictation_setup_permission_granted")).size(), 1);
    EXPECT_TRUE(wizard->canAdvance());

    // A denied microphone opens its settings at the first tap.
    page.requestMicrophone();
    // The microphone was denied before the page opened, so asking again could bring no prompt; the
    // tap goes straight to the system settings.
    ASSERT_TRUE(waitUntil([&] { return permissions.opened.size() == 1; }));
    EXPECT_EQ(permissions.opened.first(), PermissionKind::microphone);

    // Back and forward again: a new showing reports the grant again.
    wizard->back();
    wizard->next();
    ASSERT_TRUE(waitUntil([&] { return analytics.named(QStringLiteral("dictation_setup_permission_granted")).size() == 2; }));

    // Keyboard listening refused at the request.
    permissions.statuses.insert(PermissionKind::inputMonitoring, PermissionStatus::notDetermined);
    // With the status back at notDetermined the tap has to make a real request, and this is its
    // answer.
    permissions.requestAnswers.insert(PermissionKind::inputMonitoring, PermissionStatus::denied);
    page.requestInputMonitoring();
    // For keyboard listening a refusal at the request itself already opens the settings. The
    // microphone differs: its first refusal opens nothing, as the next test shows.
    ASSERT_TRUE(waitUntil([&] { return permissions.opened.size() == 2; }));
    EXPECT_EQ(permissions.opened.last(), PermissionKind::inputMonitoring);
    EXPECT_TRUE(settings->value(DictationSettings::inputMonitoringPromptShown));
    const auto denied = analytics.named(QStringLiteral("dictation_setup_permission_denied"));
    ASSERT_EQ(denied.size(), 1);
    EXPECT_EQ(denied.first().properties.at(QStringLiteral("permission")), AnalyticsValue(QStringLiteral("input_monitoring")));
    // The page drops the grant it showed earlier, so it follows the newest answer and does not
    // hold on to a former yes.
    EXPECT_FALSE(page.isInputMonitoringGranted());
}

TEST_F(DictationSetupScreen, TheMicrophoneOpensItsSettingsOnlyFromTheSecondRefusal)
{
    permissions.statuses.insert(PermissionKind::microphone, PermissionStatus::notDetermined);
    permissions.requestAnswers.insert(PermissionKind::microphone, PermissionStatus::denied);
    auto wizard = makeWizard();
    walkTo(*wizard, SetupStep::Permissions);
    DictationPermissionsStep &page = *wizard->permissions();
    ASSERT_TRUE(waitUntil([&] { return page.isInputMonitoringGranted(); }));
    page.requestMicrophone();
    ASSERT_TRUE(waitUntil([&] { return page.microphoneStatus() == PermissionStatus::denied; }));
    EXPECT_TRUE(permissions.opened.isEmpty()) << "the first refusal was at the prompt";
    // The status is now denied from the start, so this second tap opens the settings where the
    // first one only asked.
    page.requestMicrophone();
    ASSERT_TRUE(waitUntil([&] { return permissions.opened.size() == 1; }));
    EXPECT_EQ(permissions.opened.first(), PermissionKind::microphone);
}

// Five reasons for no practice, told apart by the gate, and each leaves Next allowed: the three
// attempts could never be made, and demanding them would trap the user on the last page.
TEST_F(DictationSetupScreen, TheGateLetsTheUserFinishAtOnceWheneverPracticeCannotRun)
{
    useEnglishTexts(); // a cloud service is named as the user reads it
    struct Case
    {
        const char *name;
        PermissionStatus microphone;
        DictationStreamingSelection selection;
        GateState gate;
        QString modelName;
        QString providerName;
    };
    using Reason = DictationStreamingSelection::Reason;
    // The microphone decides before the engine does: the first two rows would have a real engine
    // and still end at the permission gate. A selection left at its defaults means an unsupported
    // host. The model's folder-like name is shortened for display, from "openai_whisper-base.en"
    // to "base.en".
    const std::vector<Case> cases{
        {"microphone denied", PermissionStatus::denied, {Reason::real, nullptr, {}, {}}, GateState::NeedsMicPermission,
         {}, {}},
        {"microphone restart required", PermissionStatus::restartRequired, {Reason::real, nullptr, {}, {}},
         GateState::NeedsMicPermission, {}, {}},
        {"missing model", PermissionStatus::granted,
         {Reason::missingModel, nullptr, QStringLiteral("openai_whisper-base.en"), {}}, GateState::MissingModel,
         QStringLiteral("base.en"), {}},
        {"unsupported host", PermissionStatus::granted, {}, GateState::UnsupportedHost, {}, {}},
        {"cloud engine", PermissionStatus::granted, DictationStreamingSelection::cloudPreviewUnavailable(QStringLiteral("cloud-groq")),
         GateState::CloudPreviewUnavailable, {}, QStringLiteral("Groq")},
        {"cloud engine named in its own spelling", PermissionStatus::granted,
         DictationStreamingSelection::cloudPreviewUnavailable(QStringLiteral("cloud-openAIWhisper")),
         GateState::CloudPreviewUnavailable, {}, QStringLiteral("OpenAI Whisper")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is shared by all rows, so each row sets both the permission and the
        // selection anew.
        permissions.statuses.insert(PermissionKind::microphone, c.microphone);
        selection = c.selection;
        auto wizard = makeWizard();
        walkTo(*wizard, SetupStep::TryItOut);
        // The gate is answered asynchronously; until then it reads Resolving, and checking earlier
        // would test nothing.
        ASSERT_TRUE(waitUntil([&] { return wizard->tryItOut()->gate() != GateState::Resolving; }));
        EXPECT_EQ(wizard->tryItOut()->gate(), c.gate);
        EXPECT_TRUE(wizard->canAdvance());
        EXPECT_EQ(wizard->tryItOut()->modelName(), c.modelName);
        EXPECT_EQ(wizard->tryItOut()->providerName(), c.providerName);
        EXPECT_EQ(watchersMade, 0) << "no practice without an open gate";
        // The application's key is taken only for a practice that runs, so here it must have
        // stayed installed throughout.
        EXPECT_TRUE(app.listening());
        wizard->tryItOut()->skip();
        wizard->finish();
        EXPECT_TRUE(wizard->isDismissed());
    }
}

TEST_F(DictationSetupScreen, PracticeNeedsThreeCountedAttemptsAndPausesTheApplicationsKeyMeanwhile)
{
    auto wizard = makeWizard();
    walkTo(*wizard, SetupStep::TryItOut);
    ASSERT_TRUE(waitUntil([&] { return practiceRunning(); }));
    EXPECT_EQ(wizard->tryItOut()->gate(), GateState::Real);
    // Checked without waiting: the application's dictation has to be stopped before the practice
    // keyboard starts, or there would be a moment when one press reached both.
    EXPECT_FALSE(app.coordinator.isRunning()) << "the practice key belongs to the wizard";
    EXPECT_FALSE(app.hotkey->isRunning());
    EXPECT_EQ(wizard->tryItOut()->attemptsLeft(), 3);
    EXPECT_FALSE(wizard->canAdvance());
    // This reference is good for this stay on the page only. After leaving and returning, the test
    // asks the wizard for its runtime again.
    TryItOutRuntime &runtime = *wizard->runtime();

    // Too short, then silence: neither counts.
    attempt(*wizard, {QStringLiteral("hi")}, 490ms);
    // The first attempt had a word but only 0.49 s, this one 5 s but no word; both conditions must
    // hold for an attempt to count.
    attempt(*wizard, {}, 5s);
    EXPECT_EQ(runtime.attemptsCount(), 0);
    EXPECT_EQ(runtime.paneState(), Pane::Idle);

    // A completion that repeats an emitted segment does not double it.
    completion = segments({QStringLiteral("hello there"), QStringLiteral("general")});
    // The live segment and the completion's first are the same one. Counted twice, they would give
    // five words and 200 a minute instead of three and 120.
    attempt(*wizard, {QStringLiteral("hello there")}, 1500ms);
    EXPECT_EQ(runtime.paneState(), Pane::Committed);
    EXPECT_EQ(runtime.paneText(), QStringLiteral("hello there general"));
    EXPECT_EQ(runtime.wordsPerMinute(), 120) << "3 words in 1.5 s, press to release";
    EXPECT_EQ(wizard->tryItOut()->attemptsLeft(), 2);

    // From here the engines complete with no segments, so the following attempts count by the
    // words shown live alone.
    completion = {};
    attempt(*wizard, {QStringLiteral("two")}, 1s);
    EXPECT_FALSE(wizard->canAdvance());
    attempt(*wizard, {QStringLiteral("three")}, 1s);
    EXPECT_TRUE(wizard->canAdvance());
    EXPECT_EQ(wizard->tryItOut()->attemptsLeft(), 0);
    // The requirement is a minimum: further attempts are still counted and do not take Next away.
    attempt(*wizard, {QStringLiteral("four")}, 1s);
    EXPECT_EQ(runtime.attemptsCount(), 4);
    EXPECT_TRUE(wizard->canAdvance());

    // The same words said twice count twice.
    completion = segments({QStringLiteral("yes"), QStringLiteral("yes")});
    // One "yes" was shown live and the completion holds two. Comparing by text alone would swallow
    // the second, so the repeat is matched to its own segment only.
    attempt(*wizard, {QStringLiteral("yes")}, 1s);
    EXPECT_EQ(runtime.paneText(), QStringLiteral("yes yes"));
    EXPECT_EQ(runtime.attemptsCount(), 5);
    completion = {};

    // Leaving and coming back asks for three attempts again.
    wizard->back();
    ASSERT_TRUE(waitUntil([&] { return app.listening(); })) << "leaving the page gives the key back";
    wizard->next();
    ASSERT_TRUE(waitUntil([&] { return practiceRunning() && !app.coordinator.isRunning(); }));
    // Coming back starts a new practice, so none of the five earlier attempts carries over.
    EXPECT_EQ(wizard->runtime()->attemptsCount(), 0);
    EXPECT_FALSE(wizard->canAdvance());
}

TEST_F(DictationSetupScreen, PracticeIgnoresOtherChordsAndACancelDropsTheAttempt)
{
    auto wizard = makeWizard();
    walkTo(*wizard, SetupStep::TryItOut);
    ASSERT_TRUE(waitUntil([&] { return practiceRunning(); }));
    TryItOutRuntime &runtime = *wizard->runtime();
    const KeystrokeChord other = *KeystrokeChord::fromStorageString(u"control,shift,x");
    // Pressed ten seconds early on purpose. Had this press opened the hold, it would last 11 s up
    // to the release below, and one word would score 5 a minute instead of 60.
    practiceKeys->emit(HotkeyEvent::pressed(other, kPress.addSecs(-10)));
    practiceKeys->emit(HotkeyEvent::released(other, kPress.addSecs(-9)));
    attempt(*wizard, {QStringLiteral("one")}, 1s);
    EXPECT_EQ(runtime.wordsPerMinute(), 60) << "the hold began at the practice chord's press, not the other's";
    EXPECT_EQ(runtime.attemptsCount(), 1);

    const std::size_t before = engines.size();
    practiceKeys->emit(HotkeyEvent::pressed(runtime.chord(), kPress));
    ASSERT_TRUE(waitUntil([&] { return engines.size() == before + 1 && engines.back()->starts == 1; }));
    // A second press without a release, as a held key can produce. It must neither open a second
    // engine nor start the attempt over.
    practiceKeys->emit(HotkeyEvent::pressed(runtime.chord(), kPress.addSecs(1)));
    engines.back()->emitSegment(QStringLiteral("half a"));
    ASSERT_TRUE(waitUntil([&] { return runtime.paneText() == QStringLiteral("half a"); }));
    EXPECT_EQ(engines.size(), before + 1) << "one attempt at a time";
    // The attempt has words by now and would count on a normal release; the cancel must drop it
    // all the same.
    practiceKeys->emit(HotkeyEvent::cancelled(HotkeyEvent::Reason::escape));
    ASSERT_TRUE(waitUntil([&] { return runtime.paneState() == Pane::Idle; }));
    EXPECT_EQ(runtime.attemptsCount(), 1);
    // A dropped attempt still stops its engine, and does so exactly once.
    EXPECT_EQ(engines.back()->stops, 1);
}

TEST_F(DictationSetupScreen, AnEngineThatEndsWithoutAResultSettlesTheAttemptSoTheNextPressPractises)
{
    auto wizard = makeWizard();
    walkTo(*wizard, SetupStep::TryItOut);
    ASSERT_TRUE(waitUntil([&] { return practiceRunning(); }));
    TryItOutRuntime &runtime = *wizard->runtime();

    // Let go before the engine could hear anything: it ends with no result.
    endWithoutResult = true;
    // If the missing result left the attempt open, the pane would stay at Recording, this helper's
    // wait would fail, and later presses would be ignored as belonging to a running attempt.
    attempt(*wizard, {}, 300ms);
    EXPECT_EQ(runtime.paneState(), Pane::Idle);
    EXPECT_EQ(runtime.attemptsCount(), 0);
    // Words it showed live still count.
    attempt(*wizard, {QStringLiteral("one two")}, 1s);
    EXPECT_EQ(runtime.paneState(), Pane::Committed);
    // Two words in one second: 2 × 60 = 120, taken from the live text because the engine delivered
    // no completion.
    EXPECT_EQ(runtime.wordsPerMinute(), 120);

    endWithoutResult = false;
    completion = segments({QStringLiteral("three")});
    // The opposite case: nothing is shown live and the word comes only with the completion, which
    // is enough for the attempt to count.
    attempt(*wizard, {}, 1s);
    EXPECT_EQ(runtime.paneText(), QStringLiteral("three")) << "the next press practises again";
    EXPECT_EQ(runtime.attemptsCount(), 2);
}

TEST_F(DictationSetupScreen, AKeyThatCannotBeHeardOffersToSkipPractice)
{
    // Makes starting the practice keyboard throw, as it would when the system refuses to let the
    // program listen to keys.
    practiceKeys->setStartError(std::make_exception_ptr(HotkeyError::inputMonitoringNotGranted()));
    auto wizard = makeWizard();
    walkTo(*wizard, SetupStep::TryItOut);
    ASSERT_TRUE(waitUntil([&] { return wizard->tryItOut()->gate() == GateState::HotkeyUnavailable; }));
    EXPECT_TRUE(wizard->canAdvance()) << "three attempts could never come";
    wizard->finish();
    EXPECT_TRUE(wizard->isDismissed());
    wizard.reset();
    // A practice that failed to start must not keep the application's key either.
    ASSERT_TRUE(waitUntil([&] { return app.listening(); }));
}

TEST_F(DictationSetupScreen, AGateAnswerAfterThePageLeftStartsNothing)
{
    // Declared before the wizard, so it is destroyed after it and outlives the question waiting on
    // it.
    Gate answer;
    selectionGate = &answer;
    auto wizard = makeWizard();
    walkTo(*wizard, SetupStep::TryItOut);
    // Wait until the question is really pending; going back earlier would only test leaving before
    // it was asked.
    ASSERT_TRUE(waitUntil([&] { return answer.waiting() == 1; }));
    wizard->back();
    EXPECT_TRUE(wizard->canAdvance());
    answer.open();
    // That something does not happen cannot be waited for, so the event loop runs a little to let
    // a late answer do its harm if it can.
    spinFor(50ms);
    EXPECT_EQ(watchersMade, 0);
    EXPECT_EQ(wizard->runtime(), nullptr);
    EXPECT_TRUE(app.listening()) << "the application's key was never taken";
    EXPECT_EQ(wizard->step(), SetupStep::DictationKey);
}

TEST_F(DictationSetupScreen, TheApplicationsKeyComesBackHoweverTheWizardEnds)
{
    // Finish and the close button go through the wizard's own methods, while the windowGone cases
    // only destroy it. The key has to come back by either way, so the destructor has to give it
    // back as well.
    enum class End { finish, closeButton, windowGone, windowGoneWhileRecordingAChord, windowGoneWhileStarting };
    struct Case
    {
        const char *name;
        End end;
    };
    const std::vector<Case> cases{
        {"finish after practice was skipped", End::finish},
        {"close while practising", End::closeButton},
        {"window closed while practising", End::windowGone},
        {"window closed while recording a chord", End::windowGoneWhileRecordingAChord},
        {"window closed while practice starts", End::windowGoneWhileStarting},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new keyboard for each row, so that the check for a stopped watcher looks at this row's
        // and not at one stopped before. makeWizard()'s function picks it up when the practice
        // asks for one.
        practiceKeys = std::make_shared<FakeHotkeyService>();
        auto wizard = makeWizard();
        if (c.end == End::windowGoneWhileRecordingAChord) {
            walkTo(*wizard, SetupStep::DictationKey);
            wizard->keyStep()->setRecordingChord(true);
            ASSERT_TRUE(waitUntil([&] { return !app.coordinator.isRunning(); }));
        } else {
            walkTo(*wizard, SetupStep::TryItOut);
            // The starting case skips this wait on purpose: the wizard goes away while pausing the
            // application's key and starting the practice may still be under way.
            if (c.end != End::windowGoneWhileStarting) {
                ASSERT_TRUE(waitUntil([&] { return practiceRunning() && !app.coordinator.isRunning(); }));
            }
        }
        switch (c.end) {
        case End::finish:
            wizard->tryItOut()->skip();
            wizard->finish();
            EXPECT_TRUE(wizard->isDismissed());
            break;
        case End::closeButton:
            wizard->close();
            EXPECT_TRUE(wizard->isDismissed());
            break;
        case End::windowGone:
        case End::windowGoneWhileRecordingAChord:
        case End::windowGoneWhileStarting:
            wizard.reset();
            break;
        }
        ASSERT_TRUE(waitUntil([&] { return app.listening(); }));
        EXPECT_FALSE(practiceKeys->isRunning()) << "the practice watcher is gone";
        // After finish or close this destroys a wizard that has already given the key back; in the
        // other rows it is already gone and nothing happens.
        wizard.reset();
        spinFor(20ms);
        // Ending a second time must not disturb the key that was returned, which is why the same
        // check is made again after the loop has run.
        EXPECT_TRUE(app.listening());
    }
}

TEST_F(DictationSetupScreen, ADictationThatWasOffStaysOff)
{
    // Dictation is stopped before the wizard exists. The pause therefore has to note whether it
    // was running, through isRunning in the controls, and resume only what it stopped itself.
    runTask(app.coordinator.stop());
    auto wizard = makeWizard();
    walkTo(*wizard, SetupStep::TryItOut);
    ASSERT_TRUE(waitUntil([&] { return practiceRunning(); }));
    wizard->close();
    wizard.reset();
    // A wrong resume would arrive asynchronously, so it is given time to show itself before the
    // check.
    spinFor(50ms);
    EXPECT_FALSE(app.coordinator.isRunning());
}

TEST(DictationSetupEntry, SetUpDictationOpensTheWizardUnlessKeyboardListeningIsAllowedAlready)
{
    for (const PermissionStatus status : {PermissionStatus::notDetermined, PermissionStatus::denied,
                                          PermissionStatus::granted}) {
        SCOPED_TRACE(caseName(status).toStdString());
        ScreenFixture fixture;
        AppCoordinator coordinator;
        // Only the wizard's route has a window here; every other route is unavailable, so the
        // recorded list can hold nothing but requests for the wizard.
        ScreenNavigator navigator(coordinator, [](const QString &route) {
            return route == DictationsViewModel::setupRoute ? ScreenNavigator::Placement::window
                                                             : ScreenNavigator::Placement::unavailable;
        });
        QStringList opened;
        navigator.setWindowOpener([&opened](const QString &route) { opened.append(route); });
        ScriptedPermissions permissions;
        permissions.statuses.insert(PermissionKind::inputMonitoring, status);
        DictationsViewModel page({fixture.store().mainContext(), fixture.defaults(), &permissions, &navigator});
        page.setupDictation();
        // The permission is asked for asynchronously, and the page is busy until it has decided
        // where to lead.
        ASSERT_TRUE(waitUntil([&] { return !page.isBusy(); }));
        // Both an undecided and a refused permission lead to the wizard, which can ask for it;
        // once granted, no wizard window is opened.
        EXPECT_EQ(opened, status == PermissionStatus::granted ? QStringList() : QStringList{DictationsViewModel::setupRoute});
    }
}

TEST(DictationSetupEntry, TheDictationPaneOffersTheWizardWhereItCanOpen)
{
    for (const bool opens : {false, true}) {
        SCOPED_TRACE(opens ? "with windows" : "without windows");
        TestUserDefaults settings;
        AppCoordinator coordinator;
        // The route is placed in a window in both rounds. What differs is whether anyone can open
        // one, so the pane's offer has to depend on the opener too.
        ScreenNavigator navigator(coordinator, [](const QString &route) {
            return route == DictationsViewModel::setupRoute ? ScreenNavigator::Placement::window
                                                             : ScreenNavigator::Placement::unavailable;
        });
        QStringList opened;
        if (opens)
            navigator.setWindowOpener([&opened](const QString &route) { opened.append(route); });
        DictationSettingsViewModel pane({*settings, nullptr, nullptr, nullptr, nullptr,
                                         [] { return QStringLiteral("x11"); }, &navigator});
        EXPECT_EQ(pane.canRunSetup(), opens);
        // Called even when the offer is not made: without an opener it has to do nothing.
        pane.runSetup();
        EXPECT_EQ(opened, opens ? QStringList{DictationsViewModel::setupRoute} : QStringList());
    }
}
