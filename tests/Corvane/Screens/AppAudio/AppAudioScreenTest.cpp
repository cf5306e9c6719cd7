// The app-audio source page and its capture flow: the list rules (hidden
// programs, search, the tile first, loading and error states) over a list
// of the test's own; the flow's states (microphone denied or off, a
// recorder that cannot start, a second stop, leaving while recording, a
// failed transcription) over simulated recorders; and, over the private
// PulseAudio server, the page listing a playing application and recording
// that application alone while another one plays. Screenshots of the page
// and the flow, light and dark.
#include "Corvane/App/AppServices.h"
#include "Corvane/App/AppSettings.h"
#include "Corvane/App/ScreenEnvironment.h"
#include "Corvane/AppState/ActiveRecordingsCoordinator.h"
#include "Corvane/AppState/AppCoordinator.h"
#include "Corvane/Screens/AppAudio/AppAudioFlowViewModel.h"
#include "Corvane/Screens/AppAudio/AppAudioSourcePickerViewModel.h"
#include "Corvane/Screens/Home/HomeViewModel.h"
#include "Permissions/FakePermissionsService.h"
#include "Platform/AppPaths.h"
#include "Platform/Audio/PulseContext.h"
#include "Platform/Audio/PulseInfo.h"
#include "Platform/UserDefaults.h"
#include "Recording/ApplicationAudioTap.h"
#include "Recording/FakeAudioRecorder.h"
#include "Recording/FakeScreenCaptureAppEnumerator.h"
#include "Recording/ScreenCaptureAppEnumerator.h"
#include "Recording/SystemAudioRecorder.h"
#include "support/AudioProbe.h"
#include "support/PulseFixture.h"
#include "support/RecordingErrorAnalytics.h"
#include "support/RowListColumn.h"
#include "support/RunTask.h"
#include "support/Screens/ScreenFixture.h"
#include "support/TempDir.h"
#include "support/ViewModelTesting.h"

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;
using FlowState = AppAudioFlowViewModel::State;
using Content = AppAudioSourcePickerViewModel::Content;

namespace {

// Runs the source picker and its capture flow as plain view models, with the page itself shown
// only for the screenshots. The fixture builds the picker's services from simulated parts, and its
// recorder factory notes what each start asked for. Tests set choices on the picker, start a flow
// from it or build one directly, wait for the asynchronous work to settle, and then read back list
// columns, flow state and the shared registry of active recordings. That registry and the user
// defaults belong to the fixture, so tests that loop over cases must leave the first empty and
// reset the second.
ScreenCaptureApp app(const char *id, const char *name, int32_t pid = 100)
{
    return {QString::fromUtf8(id), QString::fromUtf8(id), QString::fromUtf8(name), pid};
}

// GoogleTest builds a new fixture object for each test, so requests, permissions and active
// recordings never carry over from one test to the next, only between the cases of a loop inside
// one test.
class AppAudioScreen : public ::testing::Test
{
protected:
    // The recorder factory captures this fixture, and the permissions and registry are handed over
    // as plain pointers, so a picker built from these services must not outlive the fixture.
    // Locals of a test body meet that by themselves.
    AppAudioSourcePickerViewModel::Services services(std::shared_ptr<ScreenCaptureAppEnumerating> enumerator)
    {
        AppAudioSourcePickerViewModel::Services s{fixture.defaults(), std::move(enumerator)};
        s.makeRecorder = [this](const QString &applicationId, bool withMicrophone) -> std::shared_ptr<AudioRecorder> {
            // Noted before a recorder is chosen, so the list holds the calls in order, whichever
            // recorder is returned.
            requested.emplace_back(applicationId, withMicrophone);
            if (recorder)
                return recorder;
            // A new one for each call, so a second capture in the same test does not get a
            // recorder that has already run.
            return std::make_shared<FakeSystemAudioRecorder>();
        };
        s.makePipeline = fixture.environment().context().makeCapturePipeline;
        s.permissions = &permissions;
        // The same registry that active() reads, which is how a test sees the entries a flow adds
        // and removes.
        s.activeRecordings = fixture.services().recording.activeRecordings.get();
        return s;
    }
    // Returns a picker whose first load has ended. The load begins in the constructor, so the
    // enumerator's failure, hidden ids and applications must be set before this is called.
    std::unique_ptr<AppAudioSourcePickerViewModel> picker(std::shared_ptr<ScreenCaptureAppEnumerating> enumerator)
    {
        auto viewModel = std::make_unique<AppAudioSourcePickerViewModel>(services(std::move(enumerator)));
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function with
        // a result cannot do.
        EXPECT_TRUE(settle(*viewModel));
        return viewModel;
    }
    ActiveRecordingsCoordinator &active() { return *fixture.services().recording.activeRecordings; }

    ScreenFixture fixture;
    // Granted by default, so only a test that brings its own service meets a refusal.
    FakePermissionsService permissions{{{PermissionKind::microphone, PermissionStatus::granted}}};
    std::shared_ptr<AudioRecorder> recorder;
    // Application id and microphone choice of each recorder asked for; an empty id stands for all
    // system audio.
    std::vector<std::pair<QString, bool>> requested;
};

} // namespace

TEST_F(AppAudioScreen, TheGridShowsTheTileThenTheOrdinaryApplicationsThatMatchTheSearch)
{
    auto listed = std::make_shared<FakeScreenCaptureAppEnumerator>(std::vector<ScreenCaptureApp>{
        app("org.example.Cafe", "Café Radio"), app("agent.tray", "Tray Agent"), app("org.example.Notes", "Notes"),
        app("org.example.Podcasts", "Podcasts")});
    listed->hidden = {QStringLiteral("agent.tray")}; // a menu-bar agent, say
    auto viewModel = picker(listed);
    // Held until the end of the test so that it is there for every row change below, and declared
    // after the picker so that it goes before the model it checks.
    const auto tester = checkListModel(*viewModel->apps());
    EXPECT_EQ(viewModel->content(), Content::Grid);

    // The names always begin with the tile, which no search removes; empty is therefore true when
    // the tile is the only row left, not when there are no rows.
    struct Case
    {
        const char *query;
        bool showHidden;
        QStringList names;
        bool empty;
    };
    const QString tile = QStringLiteral("All System Audio");
    // With hidden programs shown, Tray Agent stands between Café Radio and Notes, as in the list
    // given above: the picker keeps the enumerator's order and does not sort by name.
    const std::vector<Case> cases = {
        {"", false, {tile, "Café Radio", "Notes", "Podcasts"}, false},
        {"", true, {tile, "Café Radio", "Tray Agent", "Notes", "Podcasts"}, false},
        {"  cafe \n", false, {tile, "Café Radio"}, false}, // blanks, case and accents do not matter
        {"POD", false, {tile, "Podcasts"}, false},
        {" \n\t ", false, {tile, "Café Radio", "Notes", "Podcasts"}, false},
        {"org.example.Notes", false, {tile}, true}, // ids are not searched
        {"agent", false, {tile}, true},
        {"agent", true, {tile, "Tray Agent"}, false},
    };
    // One picker serves all the cases, so each sets both the switch and the query and inherits
    // nothing from the case before.
    for (const Case &c : cases) {
        viewModel->setShowsHiddenApps(c.showHidden);
        viewModel->setSearchQuery(QString::fromUtf8(c.query));
        EXPECT_EQ(column(*viewModel->apps(), "name"), c.names) << c.query << " hidden=" << c.showHidden;
        EXPECT_EQ(viewModel->showsEmptyState(), c.empty) << c.query;
    }

    // The choice survives a search that hides it; start uses it.
    EXPECT_FALSE(viewModel->canStart());
    // The last case left hidden programs shown and "agent" in the search; both are undone so that
    // the four rows checked below are the tile and the three ordinary applications.
    viewModel->setShowsHiddenApps(false);
    viewModel->setSearchQuery(QString());
    viewModel->selectApp(QStringLiteral("org.example.Notes"));
    EXPECT_EQ(viewModel->selectedAppId(), QStringLiteral("org.example.Notes"));
    // The roles are compared as text, in row order: tile, Café Radio, Notes, Podcasts, so the
    // third value is the one for Notes.
    EXPECT_EQ(column(*viewModel->apps(), "selected"), (QStringList{"false", "false", "true", "false"}));
    // Leaves only the tile and Podcasts in the list, so the selected Notes has no row while the
    // start is made.
    viewModel->setSearchQuery(QStringLiteral("pod"));
    EXPECT_TRUE(viewModel->canStart());
    viewModel->setMicEnabled(false);
    viewModel->startRecording();
    ASSERT_NE(viewModel->flow(), nullptr);
    // Must stop the test on failure, since the next line reads the first element.
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_EQ(requested[0], std::make_pair(QStringLiteral("org.example.Notes"), false));
    EXPECT_EQ(viewModel->flow()->title(), QStringLiteral("Notes Audio"));
    EXPECT_FALSE(viewModel->canStart()) << "one capture at a time";

    // All System Audio: no application, the system title.
    viewModel->closeFlow();
    // Closing the flow is what allows another start. The tile is selected by an id of its own, but
    // the recorder factory gets an empty application id for it.
    viewModel->selectApp(QStringLiteral("allSystemAudio"));
    EXPECT_TRUE(viewModel->allSystemAudioSelected());
    viewModel->startRecording();
    ASSERT_EQ(requested.size(), 2u);
    // The microphone was switched off before the first capture and not touched since, so the false
    // here also shows that the choice outlasts a closed flow.
    EXPECT_EQ(requested[1], std::make_pair(QString(), false));
    EXPECT_EQ(viewModel->flow()->title(), QStringLiteral("System Audio"));
}

TEST_F(AppAudioScreen, LoadingAndAFailedLoadReplaceTheGrid)
{
    auto listed = std::make_shared<FakeScreenCaptureAppEnumerator>();
    listed->failure = QStringLiteral("Connection refused");
    auto viewModel = picker(listed);
    EXPECT_EQ(viewModel->content(), Content::Error);
    // The enumerator's own text, "Connection refused", does not reach the user; the page puts its
    // own sentence in its place.
    EXPECT_EQ(viewModel->loadError(), QStringLiteral("Corvane cannot reach the sound server."));
    listed->failure.clear();
    listed->apps = {app("org.example.Notes", "Notes")};
    // Without a delay the load could end before the loading state is looked at.
    listed->delay = 50ms; // the sound server answers a little later
    viewModel->reload();
    // The earlier error gives way to loading as soon as the reload begins, before any answer has
    // come.
    EXPECT_EQ(viewModel->content(), Content::Loading) << "nothing listed yet";
    viewModel->reload(); // already loading: not asked twice
    ASSERT_TRUE(settle(*viewModel));
    // One call for the failed first load and one for the first reload; the reload made while
    // loading adds none.
    EXPECT_EQ(listed->callCount, 2);
    EXPECT_EQ(viewModel->content(), Content::Grid);
    viewModel->reload();
    EXPECT_EQ(viewModel->content(), Content::Grid) << "a reload keeps the grid it has";
    ASSERT_TRUE(settle(*viewModel));

    // Without a sound server at all.
    AppAudioSourcePickerViewModel offline(services(nullptr));
    // Read without settling: with no enumerator there is nothing to wait for, and the error stands
    // from construction.
    EXPECT_EQ(offline.content(), Content::Error);
    // The tile stays in the model even then, since it does not come from the enumerator.
    EXPECT_EQ(column(*offline.apps(), "appId"), QStringList{QStringLiteral("allSystemAudio")});
}

TEST_F(AppAudioScreen, TheFlowStartsRecordsAndFailsAsTheMicrophoneAndRecorderAllow)
{
    // One row drives a whole flow: the first fields set up permission and recorder, the later ones
    // say what the start must leave behind. Rows that reach Recording go on to the stop checks
    // below.
    struct Case
    {
        const char *name;
        std::optional<PermissionStatus> microphone; // none: not determined
        // Matters to the rows without a status, where the flow has to ask; the others carry a
        // value only to fill the field.
        PermissionStatus promptAnswer;
        bool micEnabled;
        bool systemOnlyRecorder; // the recorder refuses `both`
        FlowState expected;
        const char *message;
        bool opensSettings;
        // Not every failure is counted: an undecided prompt fails the start but is neither
        // reported nor sent to the settings, as the user can simply try again.
        std::optional<ErrorKind> report; // the one failure counted by the start
        bool captureLost = false;        // the recorder's capture ends under the flow before stop
    };
    const char *denied = "Corvane may not use the microphone. Allow it in the settings, or switch the microphone off.";
    // The first row pairs a denied microphone with the microphone switched off and still records:
    // permission only counts when the microphone is wanted. A needed restart is treated just like
    // a denial.
    const std::vector<Case> cases = {
        {"mic off, denied", PermissionStatus::denied, PermissionStatus::denied, false, true, FlowState::Recording, "",
         false, std::nullopt},
        {"mic denied", PermissionStatus::denied, PermissionStatus::denied, true, false, FlowState::Failed, denied, true,
         ErrorKind::audioPermissionDenied},
        {"mic needs restart", PermissionStatus::restartRequired, PermissionStatus::denied, true, false, FlowState::Failed,
         denied, true, ErrorKind::audioPermissionDenied},
        {"prompt undecided", std::nullopt, PermissionStatus::notDetermined, true, false, FlowState::Failed,
         "The microphone is not available. Try again, or switch the microphone off.", false, std::nullopt},
        {"prompt granted", std::nullopt, PermissionStatus::granted, true, false, FlowState::Recording, "", false,
         std::nullopt},
        {"recorder refuses", PermissionStatus::granted, PermissionStatus::granted, true, true, FlowState::Failed,
         "The recording could not start.", false, ErrorKind::audioCaptureFailed},
        {"capture lost", PermissionStatus::granted, PermissionStatus::granted, false, true, FlowState::Recording, "", false,
         std::nullopt, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto errors = std::make_shared<RecordingErrorAnalytics>();
        QHash<PermissionKind, PermissionStatus> states;
        // Leaving the kind out of the table is how "not determined" is set up.
        if (c.microphone)
            states.insert(PermissionKind::microphone, *c.microphone);
        // Declared before the flow, which keeps a pointer to it, so that it is destroyed after the
        // flow.
        FakePermissionsService asked(states);
        asked.answerPromptsWith(c.promptAnswer);
        // The defaults are shared by all the cases, and a denied one leaves "microphone" here.
        // Without this reset, "prompt undecided" would find the value of the row before it and
        // fail.
        fixture.defaults().setValue(AppSettings::settingsLastCategory, QStringLiteral("general"));
        std::shared_ptr<AudioRecorder> flowRecorder;
        if (c.systemOnlyRecorder)
            flowRecorder = std::make_shared<FakeSystemAudioRecorder>();
        else
            flowRecorder = std::make_shared<FakeMixedAudioRecorder>();
        // The blanks around the title are deliberate: the entry check below expects them
        // unchanged, so the flow must not trim.
        AppAudioFlowViewModel flow({fixture.defaults(), flowRecorder, {}, &asked, &active(), nullptr, errors},
                                   c.micEnabled, QStringLiteral("  Radio Audio "));
        // Connected before the start, since a spy misses signals sent before it exists.
        QSignalSpy settings(&flow, &AppAudioFlowViewModel::openSettingsRequested);
        flow.start();
        ASSERT_TRUE(settle(flow));
        EXPECT_EQ(flow.state(), c.expected);
        // Audio, not retried, shown to the user; counted once.
        QList<ErrorReport> reports;
        if (c.report)
            reports.append({ErrorDomain::audio, *c.report, 0, false, true, std::nullopt});
        // Comparing the whole list also catches a failure counted twice, or one counted where none
        // is expected.
        EXPECT_EQ(errors->reports, reports);
        EXPECT_EQ(flow.failureMessage(), QString::fromUtf8(c.message));
        EXPECT_EQ(settings.count(), c.opensSettings ? 1 : 0);
        EXPECT_EQ(fixture.defaults().value(AppSettings::settingsLastCategory),
                  c.opensSettings ? QStringLiteral("microphone") : QStringLiteral("general"));
        // A failed start must leave no entry behind; one left over would also spoil the counts of
        // the cases that follow.
        EXPECT_EQ(active().recordings().size(), c.expected == FlowState::Recording ? 1 : 0);
        if (c.expected != FlowState::Recording)
            continue;
        // A copy, good for the fields that stay fixed. The elapsed time is read from the registry
        // again on each pass of the wait below.
        const ActiveRecordingDescriptor entry = active().recordings().front();
        EXPECT_EQ(entry.title, QStringLiteral("  Radio Audio "));
        EXPECT_EQ(entry.sourceCoverage,
                  c.micEnabled ? ActiveRecordingDescriptor::SourceCoverage::both
                               : ActiveRecordingDescriptor::SourceCoverage::systemAudioOnly);
        // The time runs; the shared entry follows it whole second by whole second.
        ASSERT_TRUE(waitUntil([&] { return flow.elapsedSeconds() >= 1.1; }, 5s));
        // Only hours and minutes are compared, because the rest moves on while the test runs.
        EXPECT_EQ(flow.elapsedText().left(5), QStringLiteral("0:00:"));
        ASSERT_TRUE(waitUntil([&] { return active().recordings().front().elapsedSeconds >= 1; }, 5s));
        if (c.captureLost) {
            // The device went away: the recorder has nothing left to stop.
            runTask(flowRecorder->stop());
            flow.stop();
            ASSERT_TRUE(settle(flow));
            EXPECT_EQ(flow.state(), FlowState::Failed);
            EXPECT_EQ(flow.failureMessage(), QStringLiteral("The recording could not be finished."));
            // The start counted nothing for this row, so the single report comes from the failed
            // stop.
            EXPECT_EQ(errors->reports,
                      (QList<ErrorReport>{
                          {ErrorDomain::audio, ErrorKind::audioCaptureFailed, 0, false, true, std::nullopt}}));
            EXPECT_TRUE(active().recordings().isEmpty());
            continue;
        }
        // A second stop while the first is under way does nothing; the
        // simulated file holds no audio, so the transcription fails and says so.
        flow.stop();
        // True as soon as stop() returns, with no settling, and this is what the second call
        // meets.
        EXPECT_TRUE(flow.isStopping());
        flow.stop();
        ASSERT_TRUE(settle(flow, 30s));
        EXPECT_EQ(flow.state(), FlowState::Failed);
        EXPECT_EQ(flow.failureMessage(), QStringLiteral("The recording is kept, but it could not be transcribed."));
        EXPECT_TRUE(active().recordings().isEmpty());
        EXPECT_TRUE(errors->reports.isEmpty()) << "the pipeline counts its own failures";
    }
}

TEST_F(AppAudioScreen, LeavingThePageWhileRecordingStopsTheCapture)
{
    // Torn down with no question (the sidebar went elsewhere), or Stop and
    // Leave, which stops and lets the page go while the recorder still stops.
    for (const bool stopAndLeave : {false, true}) {
        SCOPED_TRACE(stopAndLeave ? "Stop and Leave" : "torn down");
        auto simulated = std::make_shared<FakeSystemAudioRecorder>();
        // Taken before the flow gets the recorder and kept outside the inner block, so that the
        // recorder's events can still be read once the flow is gone.
        const auto states = simulated->state();
        {
            // The end of this block destroys the flow, which is the act under test. In the
            // torn-down case nothing has asked it to stop before that.
            AppAudioFlowViewModel flow({fixture.defaults(), simulated, {}, &permissions, &active()}, false,
                                       QStringLiteral("Radio Audio"));
            flow.start();
            ASSERT_TRUE(settle(flow));
            ASSERT_EQ(flow.state(), FlowState::Recording);
            EXPECT_EQ(active().recordings().size(), 1);
            EXPECT_TRUE(flow.asksBeforeLeaving());
            // Keep Recording changes nothing.
            flow.leaveRequested();
            flow.keepRecording();
            EXPECT_EQ(flow.state(), FlowState::Recording);
            EXPECT_TRUE(flow.asksBeforeLeaving());
            if (stopAndLeave) {
                flow.stopAndLeave();
                EXPECT_TRUE(flow.isStopping());
                EXPECT_FALSE(flow.asksBeforeLeaving()) << "the stop is under way";
            }
        }
        // Never left recording with no page to stop it.
        ASSERT_TRUE(waitUntil([&] { return active().recordings().isEmpty(); }, 5s));
        // Lives outside the lambda because receiving an event takes it from the channel: a
        // Finished seen in one pass would not be seen in the next.
        bool finished = false;
        ASSERT_TRUE(waitUntil(
            [&] {
                while (auto state = states.tryReceive())
                    finished = finished || std::holds_alternative<RecorderEvent::Finished>(*state);
                return finished;
            },
            5s));
    }
}

TEST_F(AppAudioScreen, HomeOpensThePageFromItsTile)
{
    auto *home = fixture.makeViewModel<HomeViewModel>(QStringLiteral("home"));
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(column(*home->tiles(), "actionId").contains(QStringLiteral("appAudio")));
    home->handleAction(QStringLiteral("appAudio"));
    const auto path = fixture.services().lifecycle.appCoordinator->detailPath();
    // An empty path has no last element, so the test must end here rather than read it. The page's
    // route differs from the id of the tile's action.
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(path.back().route, QStringLiteral("appAudioSource"));
}

// The real thing: the sound server's applications, one chosen while another
// plays on the same output, recorded alone.
TEST_F(AppAudioScreen, RecordsTheChosenPlayingApplicationAlone)
{
    CORVANE_REQUIRE_PULSE(pulse);
    TempDir dir;
    // Two pitches, 600 and 1500, let the recording be split by player afterwards.
    const QString radio = makeTone(dir.filePath(QStringLiteral("radio.wav")), 30.0, 600);
    const QString chime = makeTone(dir.filePath(QStringLiteral("chime.wav")), 30.0, 1500);
    ASSERT_FALSE(radio.isEmpty());
    ASSERT_FALSE(chime.isEmpty());
    // Both play to the same output, so a capture of that whole output would hold both tones and
    // fail the last check.
    auto radioPlayer = pulse->play(radio, PulseFixture::defaultSink(), QStringLiteral("org.example.Radio"));
    auto chimePlayer = pulse->play(chime, PulseFixture::defaultSink(), QStringLiteral("org.example.Chime"));
    // Clears earlier recordings, so that the one file counted at the end is this test's.
    QDir(AppPaths::recordingsDir()).removeRecursively();

    auto context = std::make_shared<PulseContext>();
    ASSERT_TRUE(context->connectToServer());
    // paplay has no desktop entry: a hidden program until one is installed.
    auto enumerator = std::make_shared<LiveScreenCaptureAppEnumerator>(context);
    // Starts from the simulated services and replaces only the recorder factory. The test keeps
    // the recorder it makes, to ask how much has been recorded.
    auto s = services(enumerator);
    std::shared_ptr<SystemAudioRecorder> made;
    s.makeRecorder = [&](const QString &applicationId, bool) -> std::shared_ptr<AudioRecorder> {
        made = std::make_shared<SystemAudioRecorder>(context);
        made->setApplication(applicationId);
        return made;
    };
    std::unique_ptr<AppAudioSourcePickerViewModel> viewModel;
    ASSERT_TRUE(waitUntil(
        [&] {
            // A new picker on each pass lists the applications afresh, until the player's stream
            // has appeared on the server. The services are copied, not moved, as the next pass
            // needs them again.
            viewModel = std::make_unique<AppAudioSourcePickerViewModel>(s);
            settle(*viewModel);
            viewModel->setShowsHiddenApps(true);
            return column(*viewModel->apps(), "appId").contains(QStringLiteral("org.example.Radio"));
        },
        10s));
    viewModel->setShowsHiddenApps(false);
    EXPECT_FALSE(column(*viewModel->apps(), "appId").contains(QStringLiteral("org.example.Radio")))
        << "a player without a desktop entry is a hidden program";
    // With a desktop entry it is an ordinary application (and shows its icon).
    const QString applications = dir.filePath(QStringLiteral("data/applications"));
    ASSERT_TRUE(QDir().mkpath(applications));
    // The file's base name is the application id, which is how the entry is matched to the player.
    QFile entry(applications + QStringLiteral("/org.example.Radio.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Radio\nIcon=audio-x-generic\nExec=radio\n");
    // Closed before the lookup, so that the text is in the file and not still in the buffer.
    entry.close();
    const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
    // Only EXPECT checks stand between here and the line that puts the old value back. An ASSERT
    // would return early and leave the changed variable to later tests in the same process.
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toLocal8Bit());
    // Changing the search is enough to have the desktop entry taken into account; no reload is
    // made.
    viewModel->setSearchQuery(QStringLiteral("radio"));
    EXPECT_EQ(column(*viewModel->apps(), "appId"),
              (QStringList{QStringLiteral("allSystemAudio"), QStringLiteral("org.example.Radio")}));
    EXPECT_EQ(column(*viewModel->apps(), "icon").last(), QStringLiteral("audio-x-generic"));
    qputenv("XDG_DATA_HOME", savedDataHome);
    viewModel->setShowsHiddenApps(true);
    viewModel->selectApp(QStringLiteral("org.example.Radio"));
    viewModel->setMicEnabled(false);
    viewModel->startRecording();
    AppAudioFlowViewModel *flow = viewModel->flow();
    ASSERT_NE(flow, nullptr);
    // The title uses the name the sound server's list gave, here the same as the id, and not the
    // Name of the desktop entry.
    EXPECT_EQ(flow->title(), QStringLiteral("org.example.Radio Audio"));
    // Creating the flow does not start it, and no page is shown here to do so.
    flow->start();
    ASSERT_TRUE(waitUntil([&] { return flow->state() == FlowState::Recording; }, 10s)) << flow->failureMessage().toStdString();
    // Enough sound for the measurement below, which leaves out the beginning and the end.
    ASSERT_TRUE(waitUntil([&] { return made->recordedSeconds() >= 2.0; }, 20s));
    flow->stop();
    // Either outcome will do: a failed transcription still keeps the recording, and the file is
    // all this test needs.
    ASSERT_TRUE(waitUntil([&] { return flow->state() == FlowState::Final || flow->state() == FlowState::Failed; }, 60s));
    // Stopped only after the capture has ended, so that neither player is cut off by the test
    // while it records.
    radioPlayer->kill();
    chimePlayer->kill();
    radioPlayer->waitForFinished();
    chimePlayer->waitForFinished();

    const QStringList files = QDir(AppPaths::recordingsDir()).entryList({QStringLiteral("*.m4a")}, QDir::Files);
    ASSERT_EQ(files.size(), 1) << files.join(u' ').toStdString();
    const auto samples = decodeAudio(QDir(AppPaths::recordingsDir()).filePath(files.front()));
    ASSERT_TRUE(samples);
    // Length in seconds from the sample count: 88200 samples make 2.0.
    const double end = double(samples->size()) / 44100.0;
    // Averaged over quarter seconds: the capture joins stream bursts with small gaps.
    double chosen = 0;
    double other = 0;
    int windows = 0;
    // Skips the first second and the last 0.3. A 2.0 second file gives two windows, from 1.0 and
    // from 1.25; the next would end at 1.75, past the limit of 1.7. Below 1.55 seconds there is
    // none, and the check after the loop stops before dividing by zero.
    for (double t = 1.0; t + 0.25 <= end - 0.3; t += 0.25, ++windows) {
        chosen += toneAmplitude(*samples, 600, t, t + 0.25);
        other += toneAmplitude(*samples, 1500, t, t + 0.25);
    }
    ASSERT_GT(windows, 0);
    // The two limits lie a factor of ten apart, so a recording that mixes both players at like
    // strength cannot pass both.
    EXPECT_GT(chosen / windows, 0.05) << "the chosen application";
    EXPECT_LT(other / windows, 0.005) << "the other one";
}

TEST_F(AppAudioScreen, Screenshots)
{
    struct Shot
    {
        const char *name;
        ScreenFixture::Scheme scheme;
        bool recording;
    };
    for (const Shot &shot : {Shot{"app-audio-picker-900x600-light", ScreenFixture::Scheme::light, false},
                             Shot{"app-audio-picker-900x600-dark", ScreenFixture::Scheme::dark, false},
                             Shot{"app-audio-flow-900x600-light", ScreenFixture::Scheme::light, true},
                             Shot{"app-audio-flow-900x600-dark", ScreenFixture::Scheme::dark, true}}) {
        // Each shot opens the page anew, so no selection or running flow is carried from one
        // picture to the next.
        QQuickItem *view = fixture.show(QStringLiteral("appAudioSource"), {900, 600}, shot.scheme);
        ASSERT_NE(view, nullptr);
        auto *viewModel = qobject_cast<AppAudioSourcePickerViewModel *>(fixture.viewModel());
        ASSERT_NE(viewModel, nullptr);
        settle(*viewModel);
        // The tile needs no running application, so the choice is there on any machine.
        viewModel->selectApp(QStringLiteral("allSystemAudio"));
        // The start button fades in once a source is chosen.
        auto *start = view->findChild<QQuickItem *>(QStringLiteral("startRecordingButton"));
        ASSERT_NE(start, nullptr);
        // Generous: the whole suite runs beside it and animations run late under load.
        ASSERT_TRUE(waitUntil([&] { return start->opacity() == 1.0; }, 30s));
        if (shot.recording) {
            viewModel->setMicEnabled(false);
            viewModel->startRecording();
            // The shown page starts the flow itself, so the test only waits; the flow is checked
            // for null first, as the wait may look before it exists.
            ASSERT_TRUE(waitUntil(
                [&] { return viewModel->flow() && viewModel->flow()->state() == FlowState::Recording; }, 30s));
        }
        fixture.grab(QString::fromUtf8(shot.name));
        fixture.close();
    }
}
