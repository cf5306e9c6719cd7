// The status icon's menu over a real SQLite library: which entries show in
// which state (labels, enabled, key hints), the four newest recordings
// outside the trash and where a click on one goes, the meetings in progress
// with their running times, and a whole recording made from the menu with the
// real pipeline over a scripted microphone and engine, also as a tray host on
// a private bus sees it.
#include "Corvane/AppState/ActiveRecordingsCoordinator.h"
#include "Corvane/AppState/AppCoordinator.h"
#include "Corvane/Pipeline/PipelineHarness.h"
#include "Corvane/Pipeline/ScriptedEngines.h"
#include "Corvane/Shell/TrayMenuController.h"
#include "Models/InstalledModel.h"
#include "Models/RecordingSource.h"
#include "Platform/Tray/StatusNotifierTray.h"
#include "Recording/MicrophoneRecorderError.h"

#include "support/LogCapture.h"
#include "support/StatusNotifierHost.h"

#include <QSignalSpy>

#include <QTest>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
namespace Entries = Corvane::TrayMenuEntries;

namespace {

// "id label" with " [off]" for a disabled entry and " {keys}" for a key hint;
// "-" for a separator.
QStringList describe(const std::vector<TrayMenuItem> &menu)
{
    QStringList lines;
    for (const TrayMenuItem &item : menu) {
        // A separator is written without its id or label, so the expected lists do not depend on
        // what those hold.
        if (item.separator) {
            lines.append(QStringLiteral("-"));
            continue;
        }
        // The label is filled in last, so a percent sign inside it is not taken for a placeholder.
        // A disabled entry 14 with keys ends up as "14 menubar.action.settings [off] {Ctrl+,}".
        QString line = QStringLiteral("%1 %2").arg(item.id).arg(item.label);
        if (!item.enabled)
            line += QStringLiteral(" [off]");
        if (!item.shortcut.isEmpty())
            line += QStringLiteral(" {%1}").arg(item.shortcut);
        lines.append(line);
    }
    return lines;
}

// A descriptor in meeting mode with a new id on each call, so two meetings with the same title
// stay distinct. The running time in the menu is counted from startedAt to the controller's clock.
ActiveRecordingDescriptor meeting(
    const QString &title, std::optional<QString> platform, const QDateTime &startedAt,
    ActiveRecordingDescriptor::State state = ActiveRecordingDescriptor::State::recording())
{
    ActiveRecordingDescriptor descriptor;
    descriptor.id = QUuid::createUuid();
    descriptor.title = title;
    descriptor.platform = std::move(platform);
    descriptor.startedAt = startedAt;
    descriptor.mode = ActiveRecordingDescriptor::Mode::meeting;
    descriptor.state = state;
    return descriptor;
}

// A controller over a real library file, a private tray (never shown) and a
// clock the test moves.
struct TrayFixture
{
    // The members are all constructed by the time this body runs, which is why the controller can
    // be built here from the tray, the coordinators and the library. With canRecord false the
    // factory stays empty, and that alone turns recording off.
    explicit TrayFixture(TrayMenuController::Actions actions = defaultActions(), bool canRecord = true)
    {
        TrayMenuController::Dependencies deps{tray, recordings};
        deps.store = harness.container.get();
        deps.coordinator = &coordinator;
        if (canRecord) {
            // Runs once for each recording attempt and counts it in made, so a test can tell a
            // refused press (no call) from a failed start (one call). Each call builds a new
            // pipeline, while the scripted recorder and engine are shared, so their counters add
            // up over several recordings.
            deps.makeCapture = [this]() -> std::shared_ptr<MicrophoneCaptureRunner> {
                ++made;
                auto services = harness.services(engine);
                services.recorder = recorder;
                return std::make_shared<RecordingPipeline>(std::move(services));
            };
        }
        // Reads the member at each call, so a test moves the controller's time by assigning now.
        deps.now = [this] { return now; };
        controller = std::make_unique<TrayMenuController>(std::move(deps), std::move(actions));
    }

    // Each callback is filled with one that does nothing, since an empty one changes the menu: the
    // entry is switched off or left out. Tests replace the callbacks they want to count.
    static TrayMenuController::Actions defaultActions()
    {
        TrayMenuController::Actions actions;
        actions.openMainWindow = [] {};
        actions.openSettings = [] {};
        actions.quit = [] {};
        actions.openLiveCaptions = [] {};
        actions.openQuickDictate = [] {};
        // The key hints come from the default chords, so the expected texts, such as
        // {Shift+Meta+L}, do not depend on any stored setting.
        actions.globalKeys = [](GlobalShortcut shortcut) {
            return GlobalShortcuts::defaultChord(shortcut).portableText();
        };
        return actions;
    }

    // Can be called before or after the controller is in use: the tests that call it late read the
    // changed menu right after the save.
    void installModel()
    {
        harness.context().insert(
            InstalledModel::make(QUuid::createUuid(), QStringLiteral("tiny"), QStringLiteral("Tiny"), 75));
        harness.context().save();
    }

    // Dates the recording back from the test's clock, so 600 means ten minutes old. It inserts
    // without saving; the caller saves once after adding all it needs.
    std::shared_ptr<Recording> addRecording(const QString &title, qint64 secondsAgo, bool withTranscript = true,
                                            RecordingSource source = RecordingSource::microphone)
    {
        auto recording = Recording::make(QUuid::createUuid(), now.addSecs(-secondsAgo), 10, std::nullopt, source,
                                         title);
        harness.context().insert(recording);
        if (withTranscript) {
            auto transcript = Transcript::make();
            harness.context().insert(transcript);
            // Set from the transcript's side; the recording then finds it through transcript(),
            // which the Recents test reads.
            transcript->setRecording(recording);
        }
        return recording;
    }

    // Stands in for a host's click. It emits whatever the entry's enabled state is, so the
    // controller itself has to ignore presses on entries that are off.
    void click(int id) { Q_EMIT tray.triggered(id); }
    QStringList menu() const { return describe(tray.menu()); }
    // Searches the current menu at each call and gives null for an entry that is not shown. Ask
    // again after each change instead of keeping the pointer, since the menu may have been
    // rebuilt.
    const TrayMenuItem *entry(int id) const
    {
        for (const TrayMenuItem &item : tray.menu()) {
            if (item.id == id)
                return &item;
        }
        return nullptr;
    }

    PipelineHarness harness;
    // A fixed moment, so ages and running times come out the same on every run.
    QDateTime now = QDateTime(QDate(2026, 12, 17), QTime(10, 0), Qt::UTC);
    std::shared_ptr<ScriptedRecorder> recorder = std::make_shared<ScriptedRecorder>();
    std::shared_ptr<ScriptedTranscriptionEngine> engine = std::make_shared<ScriptedTranscriptionEngine>(
        QList<TranscriptionEvent>{TranscriptionEvent::completed(ScriptedTranscriptionEngine::result({seg(0, 2)}))});
    int made = 0;
    StatusNotifierTray tray{QStringLiteral("corvane-test"), QDBusConnection(QString())};
    ActiveRecordingsCoordinator recordings;
    AppCoordinator coordinator;
    // Declared last and therefore destroyed first, while the tray, the coordinators and the
    // library it uses still exist.
    std::unique_ptr<TrayMenuController> controller;
};

} // namespace

TEST(TrayMenuController, TheEntriesFollowTheAppsStateAndWhatItCanDo)
{
    struct Case
    {
        const char *name;
        bool model;
        bool meetings;
        bool allActions;
        QStringList expected;
    };
    // These close the menu in the three cases that have all actions; the last case spells out its
    // own shorter list.
    const QStringList actions{"11 menubar.action.openMainWindow", "12 menubar.action.liveCaptions {Shift+Meta+L}",
                              "13 menubar.action.quickDictate {Ctrl+Alt+Meta+.}",
                              "14 menubar.action.settings {Ctrl+,}", "15 menubar.action.quit {Ctrl+Q}"};
    // The library holds no recordings in this test, so the section shows its title and a
    // placeholder, both disabled.
    const QStringList recents{"8 menubar.recent.title [off]", "9 menubar.recent.empty [off]", "-"};
    // Each meeting takes two ids, a line and its stop: 100 and 101, then 102 and 103. Started 65
    // seconds ago reads 1:05, and 3725 seconds (3600 + 120 + 5) reads 1:02:05. The second meeting
    // has an empty title and platform, so both fallback texts appear.
    const std::vector<Case> cases{
        {"no speech model", false, false, true,
         QStringList{"3 menubar.record.startRecording [off] {Shift+Meta+R}", "6 menubar.noModel.hint", "-"} + recents + actions},
        {"a model", true, false, true, QStringList{"3 menubar.record.startRecording {Shift+Meta+R}", "-"} + recents + actions},
        {"two meetings, one transcribing", true, true, true,
         QStringList{"1 menubar.inProgress.sectionTitle [off]",
                     QStringLiteral("100 Weekly sync \u2014 Zoom \u00B7 1:05 [off]"),
                     "101 menubar.inProgress.button.stop",
                     QStringLiteral("102 meetings.onAir.untitled \u2014 menubar.inProgress.platform.fallback "
                                    "\u00B7 1:02:05 [off]"),
                     "103 menubar.inProgress.button.stop", "-", "3 menubar.record.microphoneBusy [off]", "-"}
             + recents + actions},
        {"no settings window, captions or dictation", true, false, false,
         QStringList{"3 menubar.record.startRecording {Shift+Meta+R}", "-"} + recents
             + QStringList{"11 menubar.action.openMainWindow", "14 menubar.action.settings [off] {Ctrl+,}",
                           "15 menubar.action.quit {Ctrl+Q}"}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        TrayMenuController::Actions actions = TrayFixture::defaultActions();
        if (!row.allActions) {
            // An empty callback has two effects: Settings stays in the menu but is disabled, while
            // captions and dictation disappear altogether.
            actions.openSettings = {};
            actions.openLiveCaptions = {};
            actions.openQuickDictate = {};
        }
        TrayFixture f(actions);
        if (row.model)
            f.installModel();
        if (row.meetings) {
            // Added after the controller was built, so the expected menu also shows that it
            // follows the coordinator.
            f.recordings.add(meeting(QStringLiteral("Weekly sync"), QStringLiteral("Zoom"), f.now.addSecs(-65)));
            // A voice memo is no meeting: it shows in no line here, but it
            // (like the meetings) holds the microphone.
            ActiveRecordingDescriptor memo;
            memo.id = QUuid::createUuid();
            // Placed between the two meetings on purpose: the second one still gets 102, so
            // entries are numbered by meeting and not by position among all recordings.
            f.recordings.add(memo);
            f.recordings.add(
                meeting({}, QString(), f.now.addSecs(-3725), ActiveRecordingDescriptor::State::transcribing(0.5)));
        }
        EXPECT_EQ(f.menu(), row.expected);
        EXPECT_EQ(f.tray.iconName(),
                  row.meetings ? TrayMenuController::recordingIconName() : TrayMenuController::idleIconName());
        EXPECT_EQ(f.tray.status(), row.meetings ? QStringLiteral("NeedsAttention") : QStringLiteral("Active"));
        EXPECT_EQ(f.tray.toolTip(),
                  row.meetings ? QStringLiteral("menubar.inProgress.icon.a11y") : QStringLiteral("menubar.title"));
    }
}

TEST(TrayMenuController, RecentsAreTheFourNewestRecordingsOutsideTheTrashAndOpenTheirTranscript)
{
    TrayFixture f;
    int windowRaised = 0;
    TrayMenuController::Actions actions = TrayFixture::defaultActions();
    // The fixture's own controller goes first; otherwise two controllers would write to one tray
    // and both would answer each click.
    f.controller.reset();
    actions.openMainWindow = [&windowRaised] { ++windowRaised; };
    TrayMenuController::Dependencies deps{f.tray, f.recordings};
    deps.store = f.harness.container.get();
    deps.coordinator = &f.coordinator;
    deps.now = [&f] { return f.now; };

    // From six days down to ten seconds old. By age alone Trashed would come second; without it
    // the four newest are Newest, the untitled dictation, Waiting and Standup, which leaves Oldest
    // just outside.
    f.addRecording(QStringLiteral("Oldest"), 6 * 86400);
    f.addRecording(QStringLiteral("Standup"), 3 * 86400);
    f.addRecording(QStringLiteral("Waiting"), 2 * 3600, false);
    const auto dictation = f.addRecording({}, 600, true, RecordingSource::dictation);
    const auto trashed = f.addRecording(QStringLiteral("Trashed"), 30);
    trashed->setDeletedAt(f.now);
    const auto newest = f.addRecording(QStringLiteral("Newest"), 10);
    f.harness.context().save();
    // Built after the save, so the first list comes from what the library already holds.
    TrayMenuController controller(std::move(deps), std::move(actions));

    const auto recentLines = [&f] {
        QStringList lines;
        for (const QString &line : f.menu()) {
            // Recents have the ids 200 to 203, and no other entry in this menu begins with "20".
            if (line.startsWith(QLatin1String("20")))
                lines.append(line);
        }
        return lines;
    };
    // One entry for each unit: 10 seconds is just now, 600 seconds minutes, 7200 seconds hours and
    // three days days. A recording without a transcript is listed like the others.
    EXPECT_EQ(recentLines(),
              (QStringList{QStringLiteral("200 Newest \u00B7 home.recent.when.justNow"),
                           QStringLiteral("201 menubar.recent.untitled \u00B7 home.recent.when.minutes"),
                           QStringLiteral("202 Waiting \u00B7 home.recent.when.hours"),
                           QStringLiteral("203 Standup \u00B7 home.recent.when.days")}));

    // Times age with the menu: they are renewed when the host opens it.
    f.now = f.now.addSecs(300);
    // Newest is now 310 seconds old, but moving the clock alone does not rewrite the line; the
    // signal below does, and then it reads in minutes.
    EXPECT_EQ(recentLines().first(), QStringLiteral("200 Newest \u00B7 home.recent.when.justNow"));
    Q_EMIT f.tray.aboutToShow();
    EXPECT_EQ(recentLines().first(), QStringLiteral("200 Newest \u00B7 home.recent.when.minutes"));

    // The library is followed: trashing the newest brings the oldest in.
    newest->setDeletedAt(f.now);
    f.harness.context().save();
    // Newest has left, so each of the others moves up one place: recent(0) is now the dictation,
    // recent(1) Waiting, and Oldest takes 203.
    ASSERT_EQ(recentLines().size(), 4);
    EXPECT_TRUE(recentLines().last().startsWith(QLatin1String("203 Oldest")));

    // Captures from here on, so it has to exist before the click whose message is checked.
    LogCapture log;
    f.click(Entries::recent(0)); // the untitled dictation
    // A click leaves the transcript's id with the coordinator as well as selecting the list, so
    // the page can be opened from there.
    EXPECT_EQ(f.coordinator.pendingTranscriptID(), dictation->transcript()->id());
    EXPECT_EQ(f.coordinator.selection(), SidebarDestination::of(SidebarDestination::Case::transcriptions));
    EXPECT_EQ(windowRaised, 1);
    EXPECT_TRUE(log.contains(QStringLiteral("MenuBar: open recent")));

    // One without a transcript yet opens the list it will appear in.
    f.coordinator.setPendingTranscriptID(std::nullopt);
    // Both values are put back first; otherwise the checks after the second click could pass on
    // what the first one left.
    f.coordinator.setSelection(SidebarDestination::of(SidebarDestination::Case::home));
    f.click(Entries::recent(1));
    EXPECT_FALSE(f.coordinator.pendingTranscriptID());
    EXPECT_EQ(f.coordinator.selection(), SidebarDestination::of(SidebarDestination::Case::transcriptions));
    EXPECT_EQ(windowRaised, 2);
}

TEST(TrayMenuController, MeetingTimesRunOnAndStopStopsTheMeetingCapture)
{
    TrayFixture f;
    int stops = 0;
    // Stopping a meeting is handed to this callback; the controller only asks for it, and the
    // meeting stays listed until it is removed below.
    f.recordings.onStopMeeting = [&stops] { ++stops; };
    const auto running = meeting(QStringLiteral("Design review"), QStringLiteral("Teams"), f.now.addSecs(-59));
    f.recordings.add(running);
    ASSERT_NE(f.entry(Entries::meetingLine(0)), nullptr);
    EXPECT_EQ(f.entry(Entries::meetingLine(0))->label, QStringLiteral("Design review \u2014 Teams \u00B7 0:59"));

    // The line is rewritten as the clock moves on, without any other change.
    f.now = f.now.addSecs(2);
    // Runs the event loop for up to five seconds of real time. The test's clock stands still
    // meanwhile, so the text settles at exactly 59 + 2 = 61 seconds, 1:01.
    QTRY_COMPARE_WITH_TIMEOUT(f.entry(Entries::meetingLine(0))->label,
                              QStringLiteral("Design review \u2014 Teams \u00B7 1:01"), 5000);

    LogCapture log;
    f.click(Entries::meetingStop(0));
    EXPECT_EQ(stops, 1);
    // The id is logged without braces and in upper case, so the expected text has to be converted
    // the same way.
    EXPECT_TRUE(log.contains(QStringLiteral("MenuBar: Stop tapped for meeting capture id=")
                             + running.id.toString(QUuid::WithoutBraces).toUpper()));
    // One meeting means index 1 points past the end: a late click on a line that has gone must be
    // ignored, not stop another meeting.
    f.click(Entries::meetingStop(1)); // no such meeting
    EXPECT_EQ(stops, 1);

    f.recordings.remove(running.id);
    EXPECT_EQ(f.entry(Entries::meetingLine(0)), nullptr);
    EXPECT_EQ(f.tray.iconName(), TrayMenuController::idleIconName());
    EXPECT_EQ(f.tray.toolTip(), QStringLiteral("menubar.title"));
}

TEST(TrayMenuController, ARecordPressRecordsUntilStoppedThenTheRecordingIsAmongTheRecents)
{
    TrayFixture f;
    // The file the scripted recorder hands over when it stops; the pipeline needs one to finish
    // the recording.
    f.recorder->file = f.harness.placeholderAudio(QStringLiteral("capture.m4a"));
    int settingsOpened = 0;
    f.controller.reset();
    TrayMenuController::Actions actions = TrayFixture::defaultActions();
    actions.openSettings = [&settingsOpened] { ++settingsOpened; };
    TrayMenuController::Dependencies deps{f.tray, f.recordings};
    // No clock is given here, so the controller falls back on its own, and the check on the title
    // further down compares just its beginning.
    deps.store = f.harness.container.get();
    deps.makeCapture = [&f]() -> std::shared_ptr<MicrophoneCaptureRunner> {
        ++f.made;
        auto services = f.harness.services(f.engine);
        services.recorder = f.recorder;
        return std::make_shared<RecordingPipeline>(std::move(services));
    };
    TrayMenuController controller(std::move(deps), std::move(actions));

    // No model: the press does nothing, and the hint leads to Settings.
    EXPECT_FALSE(f.entry(Entries::record)->enabled);
    // The click arrives although the entry is disabled; made staying at 0 shows that the
    // controller checks for a model before it builds a pipeline.
    f.click(Entries::record);
    EXPECT_EQ(f.made, 0);
    {
        LogCapture log;
        f.click(Entries::noModelHint);
        EXPECT_EQ(settingsOpened, 1);
        EXPECT_TRUE(log.contains(
            QStringLiteral("MenuBar: Start Recording blocked (no model installed) \u2014 routing to Settings")));
    }

    f.installModel();
    // The save in installModel is enough for the hint to go and the entry to become usable; the
    // controller is not rebuilt.
    EXPECT_EQ(f.entry(Entries::noModelHint), nullptr);
    ASSERT_TRUE(f.entry(Entries::record)->enabled);
    f.click(Entries::record);
    EXPECT_EQ(f.made, 1);
    EXPECT_EQ(f.recorder->starts, 1);
    // While recording, the key hint moves from the record entry to the stop entry, because the
    // same shortcut now stops.
    EXPECT_EQ(f.menu().mid(0, 2), (QStringList{"3 menubar.record.recording [off]", "4 menubar.record.stop {Shift+Meta+R}"}));

    f.click(Entries::stopCapture);
    // Stopping is not the end: the pipeline still transcribes and saves, so the test waits for the
    // start label before it looks at the results.
    QTRY_COMPARE_WITH_TIMEOUT(f.entry(Entries::record)->label, QStringLiteral("menubar.record.startRecording"), 5000);
    EXPECT_TRUE(f.entry(Entries::record)->enabled);
    EXPECT_EQ(f.entry(Entries::stopCapture), nullptr);
    EXPECT_EQ(f.recorder->stops, 1);
    ASSERT_NE(f.entry(Entries::recent(0)), nullptr);
    EXPECT_TRUE(f.entry(Entries::recent(0))->label.startsWith(QLatin1String("Voice Memo at ")));

    // The finished pipeline is not reused: a second press records again.
    f.click(Entries::record);
    EXPECT_EQ(f.made, 2);
    EXPECT_EQ(f.recorder->starts, 2);
    EXPECT_EQ(f.entry(Entries::record)->label, QStringLiteral("menubar.record.recording"));
}

// Here the recording is driven through toggleRecording, without menu clicks; the menu is read to
// see that both ways share one state.
TEST(TrayMenuController, TheGlobalRecordShortcutStartsAndStopsTheTraysRecording)
{
    TrayFixture f;
    f.recorder->file = f.harness.placeholderAudio(QStringLiteral("capture.m4a"));
    // Without a speech model the shortcut starts nothing, as the entry would.
    f.controller->toggleRecording();
    EXPECT_EQ(f.made, 0);
    EXPECT_EQ(f.entry(Entries::record)->label, QStringLiteral("menubar.record.startRecording"));

    f.installModel();
    f.controller->toggleRecording();
    EXPECT_EQ(f.recorder->starts, 1);
    EXPECT_EQ(f.entry(Entries::record)->label, QStringLiteral("menubar.record.recording"));
    // The same call now stops: made stays at 1 because no second pipeline is built for it.
    f.controller->toggleRecording();
    EXPECT_EQ(f.recorder->stops, 1);
    EXPECT_EQ(f.made, 1);
    QTRY_COMPARE_WITH_TIMEOUT(f.entry(Entries::record)->label, QStringLiteral("menubar.record.startRecording"), 5000);
    ASSERT_NE(f.entry(Entries::recent(0)), nullptr);
    EXPECT_TRUE(f.entry(Entries::recent(0))->label.startsWith(QLatin1String("Voice Memo at ")));
}

TEST(TrayMenuController, AFailedRecordingSaysSoAndAnotherPressTriesAgain)
{
    TrayFixture f;
    f.installModel();
    f.recorder->failStart = true;
    f.click(Entries::record);
    // The failure comes back through the event loop, so the entry is awaited rather than read
    // right after the click.
    QTRY_VERIFY_WITH_TIMEOUT(f.entry(Entries::captureFailure) != nullptr, 5000);
    // The failure is a line to read, not to press; trying again goes through the record entry,
    // which stays enabled.
    EXPECT_FALSE(f.entry(Entries::captureFailure)->enabled);
    EXPECT_EQ(f.entry(Entries::captureFailure)->label, QStringLiteral("menubar.record.failed: the microphone is gone"));
    EXPECT_TRUE(f.entry(Entries::record)->enabled);

    f.recorder->failStart = false;
    f.click(Entries::record);
    // Two, since the failed attempt had built a pipeline as well. The failure line goes as soon as
    // the new attempt starts.
    EXPECT_EQ(f.made, 2);
    EXPECT_EQ(f.entry(Entries::captureFailure), nullptr);
    EXPECT_EQ(f.entry(Entries::record)->label, QStringLiteral("menubar.record.recording"));
}

// While a memo records in the booth (or a meeting captures) the microphone
// is taken: the menu offers no start of its own, and says why.
TEST(TrayMenuController, AnotherCaptureHoldingTheMicrophoneOffersNoStart)
{
    TrayFixture f;
    f.installModel();
    // Neither mode nor state is set: a descriptor left at its defaults already counts as holding
    // the microphone.
    ActiveRecordingDescriptor memo;
    memo.id = QUuid::createUuid();
    memo.title = QStringLiteral("Voice Memo");
    memo.startedAt = f.now;
    f.recordings.add(memo);
    ASSERT_NE(f.entry(Entries::record), nullptr);
    EXPECT_EQ(f.entry(Entries::record)->label, QStringLiteral("menubar.record.microphoneBusy"));
    EXPECT_FALSE(f.entry(Entries::record)->enabled);
    f.click(Entries::record);
    // The menu entry and the shortcut are both tried, as each must respect the busy microphone by
    // itself.
    f.controller->toggleRecording();
    EXPECT_EQ(f.made, 0) << "no capture is tried while the microphone is taken";

    // Once the memo only transcribes the microphone is free again.
    f.recordings.markTranscribing(memo.id, std::nullopt);
    // The memo is still in the coordinator at this point; its state, not its presence, decides
    // whether the microphone is busy.
    EXPECT_EQ(f.entry(Entries::record)->label, QStringLiteral("menubar.record.startRecording"));
    EXPECT_TRUE(f.entry(Entries::record)->enabled);
}

// The Recent entry of the memo being recorded brings the window forward at
// the booth that records it, and leaves the selection alone.
TEST(TrayMenuController, TheRecentEntryOfTheMemoBeingRecordedStaysWithItsBooth)
{
    TrayFixture f;
    int windowRaised = 0;
    TrayMenuController::Actions actions = TrayFixture::defaultActions();
    actions.openMainWindow = [&windowRaised] { ++windowRaised; };
    f.controller.reset();
    TrayMenuController::Dependencies deps{f.tray, f.recordings};
    deps.store = f.harness.container.get();
    deps.coordinator = &f.coordinator;
    deps.now = [&f] { return f.now; };
    const auto memo = f.addRecording(QStringLiteral("Voice Memo"), 5, false);
    f.harness.context().save();
    TrayMenuController controller(std::move(deps), std::move(actions));
    ActiveRecordingDescriptor active;
    // The shared id is what ties the saved recording to the one in progress. Without it, a
    // recording that has no transcript would send the click to the Transcriptions list.
    active.id = memo->id();
    active.title = QStringLiteral("Voice Memo");
    active.startedAt = f.now;
    f.recordings.add(active);
    // Taken just before the click, so the comparison holds whatever selection the coordinator
    // starts with.
    const auto selected = f.coordinator.selection();
    f.click(Entries::recent(0));
    EXPECT_EQ(windowRaised, 1);
    EXPECT_EQ(f.coordinator.selection(), selected);
}

// A start the microphone refuses because it already records reads as a
// sentence, never as the error's case name.
TEST(TrayMenuController, AMicrophoneAlreadyRecordingIsRefusedInWords)
{
    TrayFixture f;
    f.installModel();
    // The recorder fails with a typed error here instead of the plain failure used above, so the
    // controller's text for this error code is what gets checked.
    f.recorder->startError = std::make_exception_ptr(MicrophoneRecorderError(MicrophoneRecorderErrorCode::alreadyRunning));
    f.click(Entries::record);
    QTRY_VERIFY_WITH_TIMEOUT(f.entry(Entries::captureFailure) != nullptr, 5000);
    EXPECT_EQ(f.entry(Entries::captureFailure)->label,
              QStringLiteral("menubar.record.failed: pipeline.record.microphoneBusy"));
}

TEST(TrayMenuController, WithoutAPipelineFactoryRecordingStaysOff)
{
    // A model is installed below, so the missing factory is the one reason left for the entry to
    // be off.
    TrayFixture f(TrayFixture::defaultActions(), false);
    f.installModel();
    EXPECT_FALSE(f.entry(Entries::record)->enabled);
    f.click(Entries::record);
    // The click must leave the label as it was: without a factory there is nothing to start and
    // nothing to report.
    EXPECT_EQ(f.entry(Entries::record)->label, QStringLiteral("menubar.record.startRecording"));
}

TEST(TrayMenuController, AHostOnTheBusSeesTheRecordEntryFollowTheTraysRecording)
{
    PrivateTrayHost host;
    if (!host.bus)
        GTEST_SKIP() << "no dbus-daemon";
    // The watcher has to run before the tray is shown, because showing the tray registers it
    // there.
    ASSERT_TRUE(host.host->startWatcher());
    PipelineHarness library;
    library.context().insert(InstalledModel::make(QUuid::createUuid(), QStringLiteral("tiny")));
    // Saved before the controller exists, so the record entry is enabled in the first menu the
    // host reads.
    library.context().save();
    auto recorder = std::make_shared<ScriptedRecorder>();
    recorder->file = library.placeholderAudio(QStringLiteral("capture.m4a"));
    auto engine = std::make_shared<ScriptedTranscriptionEngine>(
        QList<TranscriptionEvent>{TranscriptionEvent::completed(ScriptedTranscriptionEngine::result({seg(0, 2)}))});

    StatusNotifierTray tray(QStringLiteral("corvane"), host.appBus);
    ActiveRecordingsCoordinator recordings;
    TrayMenuController::Dependencies deps{tray, recordings};
    deps.store = library.container.get();
    // Captures the locals by reference; they are declared before the controller and so outlive it.
    deps.makeCapture = [&]() -> std::shared_ptr<MicrophoneCaptureRunner> {
        auto services = library.services(engine);
        services.recorder = recorder;
        return std::make_shared<RecordingPipeline>(std::move(services));
    };
    // Three callbacks are given and the rest stay empty, which recording does not need.
    TrayMenuController controller(std::move(deps), {[] {}, [] {}, [] {}});
    // Connected before show(), so the answer to the registration cannot be missed.
    QSignalSpy registered(&tray, &StatusNotifierTray::registrationFinished);
    ASSERT_TRUE(tray.show());
    ASSERT_TRUE(registered.wait(5000));
    const QString service = tray.serviceName();

    // Asks over the bus at each call, so the checks see what a tray host would see and not the
    // tray's own list.
    const auto record = [&] { return host.host->entryProperties(service, Entries::record); };
    EXPECT_EQ(record().value(QStringLiteral("label")).toString(), QStringLiteral("menubar.record.startRecording"));
    EXPECT_TRUE(record().value(QStringLiteral("enabled")).toBool());
    host.host->click(service, Entries::record);
    // The click and the changed menu both travel over the bus, so the result is polled; the tests
    // on the fixture can read it at once.
    QTRY_COMPARE_WITH_TIMEOUT(record().value(QStringLiteral("label")).toString(),
                              QStringLiteral("menubar.record.recording"), 5000);
    EXPECT_FALSE(record().value(QStringLiteral("enabled")).toBool());
    EXPECT_EQ(recorder->starts, 1);

    host.host->click(service, Entries::stopCapture);
    QTRY_COMPARE_WITH_TIMEOUT(record().value(QStringLiteral("label")).toString(),
                              QStringLiteral("menubar.record.startRecording"), 5000);
    EXPECT_TRUE(record().value(QStringLiteral("enabled")).toBool());
    EXPECT_EQ(recorder->stops, 1);
    // The finished recording reaches the host as the first recent entry, which shows that the
    // library change was published too.
    const QString newest =
        host.host->entryProperties(service, Entries::recent(0)).value(QStringLiteral("label")).toString();
    EXPECT_TRUE(newest.startsWith(QLatin1String("Voice Memo at "))) << newest.toStdString();
}
