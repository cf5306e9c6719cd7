// The Home page over the demo container: a voice memo recorded through the
// container's recorder and transcribed by a capture pipeline into the recent
// gallery (trashed recordings and translations left out), the tile warnings
// for a denied microphone and a missing model, meeting tiles that find their
// application missing or launch it once however often they are tapped, the
// language choice reaching the engine setting, the language search, the card
// texts, and screenshots in two sizes and both schemes.
#include "Corvane/App/AppServices.h"
#include "Corvane/App/AppSettings.h"
#include "Corvane/AppState/ActiveRecordingsCoordinator.h"
#include "Corvane/AppState/AppCoordinator.h"
#include "Corvane/App/ScreenEnvironment.h"
#include "Corvane/Meetings/MeetingCaptureLauncher.h"
#include "Corvane/Pipeline/PipelineSettings.h"
#include "Corvane/Screens/Home/HomeRecentCards.h"
#include "Corvane/Screens/Home/HomeViewModel.h"
#include "Corvane/Screens/Home/LanguageCatalog.h"
#include "Models/InstalledModel.h"
#include "Models/Meeting.h"
#include "Models/Recording.h"
#include "Models/Transcript.h"
#include "Permissions/FakePermissionsService.h"
#include "Platform/Analytics/RecordingAnalyticsClient.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/SqliteDatabase.h"
#include "Platform/UserDefaults.h"
#include "Recording/Meetings/FakeRunningApplicationsProbe.h"
#include "Recording/Meetings/MeetingProcessDetector.h"

#include "support/Gate.h"
#include "support/RowListColumn.h"
#include "support/Screens/LibrarySeed.h"
#include "support/Screens/ScreenFixture.h"
#include "support/StatementTrace.h"
#include "support/ViewModelTesting.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// A launcher that records each request and, while its gate is closed, holds it.
class RecordingLauncher : public MeetingCaptureLauncher
{
public:
    // A coroutine: the caller's launch stays unfinished from the wait on the gate until the test
    // opens it, so a test can act while a launch is still under way.
    QCoro::Task<void> launchCapture(MeetingCaptureRequest request) override
    {
        // Stored before the wait, so a launch that is still held already counts. Were it stored
        // after, a test could not tell a held launch from one that was never asked for.
        requests.push_back(request);
        co_await gate.wait();
    }

    std::vector<MeetingCaptureRequest> requests;
    // Shared by the launches of one test: a test checks how many wait here, then opens it to let
    // them finish.
    Gate gate;
};

// Waits for a state by reading the property again after each signal or 200 ms slice, so a change
// that came before the spy existed is not lost. The result is the state at the end, so reaching it
// on the last slice still counts as success.
bool waitForState(HomeViewModel &viewModel, HomeViewModel::RecordingState state, int timeoutMs = 15000)
{
    // The spy's wait runs the event loop, which the recorder's work needs in order to move on. Its
    // result is ignored, because the loop condition decides.
    QSignalSpy changed(&viewModel, &HomeViewModel::recordingStateChanged);
    QElapsedTimer timer;
    timer.start();
    while (viewModel.recordingState() != state && timer.elapsed() < timeoutMs)
        changed.wait(200);
    return viewModel.recordingState() == state;
}

// The name is used for all three text values of the model. A larger `ageSeconds` makes the model
// older, which matters when no model is the default: one made with 60 loses to one made with 0.
void installModel(ModelContext &context, const QString &name, bool isDefault, int ageSeconds = 0)
{
    context.insert(InstalledModel::make(QUuid::createUuid(), name, name, 75,
                                        QDateTime::currentDateTimeUtc().addSecs(-ageSeconds), name, std::nullopt,
                                        isDefault));
    // View models already alive learn of the model through this save; tests read their label and
    // banner right after it.
    context.save();
}

// A view model from makeOwn holds plain pointers to the launcher, probe and analytics below. Tests
// keep it in a local variable, which goes before these members do, so the pointers hold for its
// whole life.
class HomeScreen : public ::testing::Test
{
protected:
    // A view model over the fixture's library with services the test controls.
    // Without `memoPage` Home has no navigator to open the voice-memo page
    // and records the memo itself.
    std::unique_ptr<HomeViewModel> makeOwn(QHash<PermissionKind, PermissionStatus> permissions = {},
                                           bool memoPage = true)
    {
        // The fixture keeps the service, since the view model is handed only a pointer to it. An
        // empty hash leaves the answers to the fake's own defaults.
        m_permissions = std::make_unique<FakePermissionsService>(std::move(permissions));
        const ScreenContext &context = fixture.environment().context();
        // The store, coordinator, recorder and pipeline factory come from the fixture's
        // environment, so a memo takes the real path; the permissions, launcher, probe and
        // analytics are the ones a test steers or reads.
        return std::make_unique<HomeViewModel>(HomeViewModel::Services{
            fixture.store(),
            fixture.defaults(),
            &context.coordinator,
            memoPage ? &context.navigator : nullptr,
            m_permissions.get(),
            context.microphoneRecorder,
            context.makeCapturePipeline,
            &launcher,
            &probe,
            context.activeRecordings,
            &analytics,
        });
    }

    ScreenFixture fixture;
    RecordingLauncher launcher;
    FakeRunningApplicationsProbe probe;
    RecordingAnalyticsClient analytics;

private:
    std::unique_ptr<FakePermissionsService> m_permissions;
};

} // namespace

// One button drives the whole run: the first press starts, a later one stops, and the state goes
// from Idle through Starting, Recording and Stopping back to Idle once the transcript is stored.
TEST_F(HomeScreen, WithoutTheMemoPageAVoiceMemoIsRecordedAndTranscribedIntoTheRecents)
{
    installModel(fixture.store().mainContext(), QStringLiteral("Tiny"), true);
    const auto owned = makeOwn({}, false);
    HomeViewModel *viewModel = owned.get();
    // Held in a local so that it is still there when the memo's row arrives at the end of the
    // test.
    const auto recents = checkListModel(*viewModel->recents());
    ActiveRecordingsCoordinator &active = *fixture.services().recording.activeRecordings;
    EXPECT_EQ(viewModel->recents()->count(), 0);

    viewModel->toggleRecording();
    // Read with no event processed since the press: the state must change within the call itself,
    // or a quick second press would find Idle and start again.
    EXPECT_EQ(viewModel->recordingState(), HomeViewModel::RecordingState::Starting);
    viewModel->toggleRecording(); // a press while starting does nothing
    ASSERT_TRUE(waitForState(*viewModel, HomeViewModel::RecordingState::Recording));
    // Asserted rather than expected, because front() on an empty list is undefined.
    ASSERT_EQ(active.recordings().size(), 1);
    EXPECT_TRUE(active.recordings().front().title.startsWith(QStringLiteral("Voice Memo at ")));
    EXPECT_EQ(active.recordings().front().sourceCoverage, ActiveRecordingDescriptor::SourceCoverage::microphoneOnly);
    // The sidebar's row counts with the page.
    QSignalSpy ticked(viewModel, &HomeViewModel::elapsedSecondsChanged);
    // The waiting happens in the condition and the body is empty. The loop ends at the first
    // counted second, or when no tick comes for five seconds; the assertion below tells the two
    // apart.
    while (viewModel->elapsedSeconds() < 1 && ticked.wait(5000)) {}
    ASSERT_GE(viewModel->elapsedSeconds(), 1);
    // Both numbers are read without running the event loop in between, so a tick cannot fall
    // between them.
    EXPECT_EQ(active.recordings().front().elapsedSeconds, viewModel->elapsedSeconds());

    // Made before the stop, so the signal is caught however soon the memo is finished.
    QSignalSpy finished(viewModel, &HomeViewModel::voiceMemoFinished);
    viewModel->toggleRecording();
    // Stopping, or already transcribing when the recorder closed at once.
    EXPECT_GE(int(viewModel->recordingState()), int(HomeViewModel::RecordingState::Stopping));
    // If this press were taken as a fresh start, the state would not be Idle when the memo
    // finishes and a recording would still be listed as active.
    viewModel->toggleRecording(); // a second stop during the stop does nothing
    // Covers closing the recorder and transcribing, hence a far longer limit than a state change
    // gets.
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(viewModel->recordingState(), HomeViewModel::RecordingState::Idle);
    // A memo can also finish without a transcript, so the error text is printed to say why.
    ASSERT_NE(viewModel->lastTranscript(), nullptr) << viewModel->errorMessage().toStdString();
    EXPECT_TRUE(viewModel->errorMessage().isEmpty()) << viewModel->errorMessage().toStdString();
    EXPECT_TRUE(active.recordings().isEmpty());
    ASSERT_EQ(viewModel->recents()->count(), 1);
    // Rows are keyed by the transcript's id as text, which proves that the card is this memo's and
    // not merely that one card exists.
    EXPECT_EQ(viewModel->recents()->keyAt(0), uuidText(viewModel->lastTranscript()->id()));
    EXPECT_TRUE(viewModel->recents()->value(0, "title").toString().startsWith(QStringLiteral("Voice Memo at ")));
}

// The page may go while the microphone is open: it is closed, and what it
// heard still becomes a transcript.
TEST_F(HomeScreen, LeavingThePageWhileRecordingStopsAndKeepsTheMemo)
{
    installModel(fixture.store().mainContext(), QStringLiteral("Tiny"), true);
    auto viewModel = makeOwn({}, false);
    ActiveRecordingsCoordinator &active = *fixture.services().recording.activeRecordings;
    // A single press: the recording is never stopped by hand, so what follows is started by the
    // view model's destruction alone.
    viewModel->toggleRecording();
    ASSERT_TRUE(waitForState(*viewModel, HomeViewModel::RecordingState::Recording));
    ASSERT_EQ(active.recordings().size(), 1);

    // The view model's own signals go with it, so the test listens to the store's saves instead.
    // It is made before the reset, to miss none of them.
    QSignalSpy saved(&fixture.store(), &ModelContainer::didSave);
    // From here on the stop and the transcription have to finish without the object that started
    // them.
    viewModel.reset();
    QElapsedTimer timer;
    timer.start();
    // A save only wakes the loop early. The empty list of active recordings is what ends it, so it
    // does not matter how many saves the work makes.
    while (!active.recordings().isEmpty() && timer.elapsed() < 30000)
        saved.wait(200);
    EXPECT_TRUE(active.recordings().isEmpty());
    // Read from the store directly, there being no page left whose list could be asked.
    EXPECT_EQ(HomeRecentCards::fetch(fixture.store().mainContext()).size(), 1u);
}

// Covers which transcripts become cards, their order, how they are queried, and how the list
// follows a change while it is shown.
TEST_F(HomeScreen, RecentsAreTheFourNewestOutsideTheTrash)
{
    ModelContext &context = fixture.store().mainContext();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QStringList ids;
    for (int index = 0; index < 6; ++index) {
        auto transcript = addTranscript(context, QStringLiteral("Memo %1").arg(index), {QStringLiteral("Hello.")});
        // Memo 0 is 600 seconds old and each next one is 60 seconds younger, down to 300 for Memo
        // 5. Newest first therefore reads 5, 4, 3, 2, with 1 and 0 left over.
        transcript->setCreatedAt(now.addSecs(-600 + index * 60));
        ids << uuidText(transcript->id());
    }
    // The newest is in the trash, the next newest has a translation (newer still).
    auto trashed = addTranscript(context, QStringLiteral("Trashed"), {QStringLiteral("Gone.")});
    // Dated now, ahead of Memo 5, so a missing trash condition would put it among the first cards.
    // The trash mark is on the recording, not on the transcript.
    trashed->setCreatedAt(now);
    trashed->recording()->setDeletedAt(now);
    auto translation = addTranscript(context, QString(), {QStringLiteral("Bonjour.")});
    translation->setCreatedAt(now);
    // A parent id is what makes a transcript a translation here. Being dated now as well, it would
    // take a place among the four if the condition on the parent failed.
    translation->setParentTranscriptID(parseUuid(ids.at(5)));
    context.save();

    auto *viewModel = fixture.makeViewModel<HomeViewModel>(QStringLiteral("home"));
    ASSERT_NE(viewModel, nullptr);
    const auto recents = checkListModel(*viewModel->recents());
    // Ids are compared as well as titles, so cards with the right text but the wrong transcript
    // would be caught.
    EXPECT_EQ(column(*viewModel->recents(), "transcriptId"), (QStringList{ids.at(5), ids.at(4), ids.at(3), ids.at(2)}));
    EXPECT_EQ(column(*viewModel->recents(), "title"), (QStringList{"Memo 5", "Memo 4", "Memo 3", "Memo 2"}));
    {
        // The store reads the four cards, not the library: the conditions
        // run in SQL and the query keeps its limit.
        StatementTrace trace(fixture.store().database().handle());
        // Must run while the trace is alive. The size check also shows that the limit applies
        // after the conditions: filtering four rows read beforehand would leave only two, as the
        // trashed one and the translation are the newest.
        EXPECT_EQ(HomeRecentCards::fetch(context).size(), 4u);
        // value(0) gives an empty string when no statement was recorded, so the checks below fail
        // with a message instead of reading past the end.
        const QString select = trace.reading(QStringLiteral("Transcript")).value(0);
        EXPECT_TRUE(select.contains(QStringLiteral(" LIMIT ?"))) << select.toStdString();
        EXPECT_TRUE(select.contains(QStringLiteral("\"parentTranscriptID\" IS ?"))) << select.toStdString();
    }

    // Moving a shown one to the trash brings the next one in, without a reset.
    QSignalSpy resets(viewModel->recents(), &QAbstractItemModel::modelReset);
    // Memo 4 is the second card, so its removal leaves a gap in the middle: 3 and 2 move up and
    // Memo 1 joins at the end.
    auto shown = context.fetch<Transcript>({Transcript::Keys::id == *parseUuid(ids.at(4)), {}, {}, {}});
    ASSERT_EQ(shown.size(), 1u);
    shown.front()->recording()->setDeletedAt(now);
    context.save();
    // Read straight after the save, without running events: the list is up to date by the time
    // save returns.
    EXPECT_EQ(column(*viewModel->recents(), "transcriptId"), (QStringList{ids.at(5), ids.at(3), ids.at(2), ids.at(1)}));
    // A reset would make a view rebuild all its cards and lose its place; the change must come as
    // single rows leaving and arriving.
    EXPECT_EQ(resets.count(), 0);
}

// Checks the card texts role by role. These transcripts are made without any text, and their
// snippet then shows the language code in capitals, or nothing when the language is empty.
TEST(HomeRecentCardTexts, CardsShowSourceLanguageLengthAndUntitled)
{
    ScreenFixture fixture;
    ModelContext &context = fixture.store().mainContext();
    struct Row
    {
        const char *title; // null: no recording
        // Null leaves the recording without a meeting. The cases hold both "Zoom" and "teams", so
        // the stored spelling may start with a capital or not; "meet" has no source of its own and
        // falls back to the microphone.
        const char *platform;
        const char *language;
        double duration;
        HomeRecentCards::Source source;
        const char *shownTitle;
        const char *snippet;
        const char *durationLabel;
    };
    const std::vector<Row> cases{
        {"Zoom call", "Zoom", "en", 59.5, HomeRecentCards::Source::zoom, "Zoom call", "EN", "0:59"},
        {"Teams call", "teams", "de", 3600, HomeRecentCards::Source::teams, "Teams call", "DE", "1:00:00"},
        {"Meet call", "meet", "", 0, HomeRecentCards::Source::microphone, "Meet call", "", ""},
        {"", nullptr, "fr", -3, HomeRecentCards::Source::microphone, "Untitled transcript", "FR", ""},
        {nullptr, nullptr, "en", 0, HomeRecentCards::Source::microphone, "Untitled transcript", "EN", ""},
    };
    const QDateTime now = QDateTime::currentDateTimeUtc();
    std::vector<std::shared_ptr<Transcript>> transcripts;
    for (const Row &row : cases) {
        // Null and empty differ here: QString() makes a transcript without a recording, while an
        // empty text makes one whose recording has an empty title. Both cards read "Untitled
        // transcript".
        auto transcript = addTranscript(context, row.title ? QString::fromUtf8(row.title) : QString(), {});
        transcript->setLanguage(QString::fromLatin1(row.language));
        // Without a recording there is nowhere to keep a length or a meeting, so the last case
        // skips both.
        if (auto recording = transcript->recording()) {
            recording->setDurationSeconds(row.duration);
            if (row.platform) {
                auto meeting = Meeting::make();
                meeting->setPlatform(QString::fromLatin1(row.platform));
                // The meeting is put into the context before the recording refers to it.
                context.insert(meeting);
                recording->setMeeting(meeting);
            }
        }
        transcripts.push_back(transcript);
    }
    context.save();
    const auto rows = HomeRecentCards::rows(transcripts, now);
    // The loop below pairs rows and cases by position, so a differing count has to stop the test
    // first.
    ASSERT_EQ(rows.size(), cases.size());
    // A model with the cards' own role names lets the values be read by role, the way a view asks
    // for them.
    RowListModel model(HomeRecentCards::roleNames());
    model.setRows(rows);
    for (size_t index = 0; index < cases.size(); ++index) {
        SCOPED_TRACE(cases[index].shownTitle);
        const int row = int(index);
        EXPECT_EQ(model.value(row, "source").toInt(), int(cases[index].source));
        EXPECT_EQ(model.value(row, "title").toString(), QString::fromUtf8(cases[index].shownTitle));
        EXPECT_EQ(model.value(row, "snippet").toString(), QString::fromLatin1(cases[index].snippet));
        EXPECT_EQ(model.value(row, "duration").toString(), QString::fromLatin1(cases[index].durationLabel));
    }
}

// Rounding here means dropping the fraction. 3599.6 becomes 3599, which is 59 minutes and 59
// seconds and stays below the hour pattern that starts at 3600. 92.5 becomes 92, read as 1:32.
TEST(HomeRecentCardTexts, DurationLabelsRoundBeforeChoosingTheirPattern)
{
    // Zero, negative and non-finite lengths give no label, while any positive one gives at least
    // "0:00", as 0.4 does. 36062 seconds are 10 hours, 1 minute and 2 seconds: minutes are padded
    // after an hour, the hour itself is not.
    const struct
    {
        double seconds;
        const char *label;
    } cases[] = {
        {0, ""},
        {-5, ""},
        {std::numeric_limits<double>::quiet_NaN(), ""},
        {std::numeric_limits<double>::infinity(), ""},
        {0.4, "0:00"},
        {0.5, "0:00"},
        {59.5, "0:59"},
        {61, "1:01"},
        {92.5, "1:32"}, // as the ready screen and the transcript read it
        {3599.6, "59:59"},
        {3600, "1:00:00"},
        {36000 + 62, "10:01:02"},
    };
    for (const auto &row : cases) {
        // Names the length in a failure, since several cases share the same label.
        SCOPED_TRACE(row.seconds);
        EXPECT_EQ(HomeRecentCards::durationLabel(row.seconds), QString::fromLatin1(row.label));
    }
}

// The present is passed in, so the wording depends on the two times given and not on when the test
// runs.
TEST(HomeRecentCardTexts, WhenReadsRelativeToNow)
{
    const ScreenFixture fixture; // the English texts
    // Local time, because "yesterday" and the date text follow the local calendar day.
    const QDateTime now = QDateTime::currentDateTime();
    // Counting from noon keeps "2 hours ago" on the same day; counted from the real time shortly
    // after midnight it would fall on the day before.
    const QDateTime noon(now.date(), QTime(12, 0));
    const struct
    {
        QDateTime at;
        QDateTime now;
        const char *text;
    } cases[] = {
        {noon.addSecs(-20), noon, "just now"},     {noon.addSecs(-5 * 60), noon, "5 minutes ago"},
        {noon.addSecs(-60), noon, "1 minute ago"}, {noon.addSecs(-2 * 3600), noon, "2 hours ago"},
        {noon.addDays(-1), noon, "yesterday"},     {noon.addDays(-3), noon, "3 days ago"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(HomeRecentCards::relativeWhen(row.at, row.now), QString::fromLatin1(row.text));
    }
    // Thirty days back is past the relative wordings and shows the date. The expected text is
    // built with the same default locale, so it holds whatever format that locale has.
    const QDateTime old = noon.addDays(-30);
    EXPECT_EQ(HomeRecentCards::relativeWhen(old, noon), QLocale().toString(old.date(), QLocale::ShortFormat));
}

// Sets permission against model. In the third case both are missing and the voice memo tile names
// the microphone. The Teams tile warns of the microphone but not of a model, as the second case
// shows.
TEST_F(HomeScreen, TilesWarnOfADeniedMicrophoneBeforeAMissingModel)
{
    struct Row
    {
        // Only denied and restartRequired lead to a warning in these cases; notDetermined does
        // not, so there the missing model is named instead.
        PermissionStatus microphone;
        bool modelInstalled;
        const char *voiceMemoWarning;
        const char *teamsWarning;
    };
    const std::vector<Row> cases{
        {PermissionStatus::granted, true, "", ""},
        {PermissionStatus::notDetermined, false, "modelNotInstalled", ""},
        {PermissionStatus::denied, false, "micPermissionRequired", "micPermissionRequired"},
        {PermissionStatus::restartRequired, true, "micPermissionRequired", "micPermissionRequired"},
    };
    for (const Row &row : cases) {
        SCOPED_TRACE(caseName(row.microphone).toStdString() + (row.modelInstalled ? " with model" : " no model"));
        ModelContext &context = fixture.store().mainContext();
        // The rows share one store, so models left by the row before are removed first; otherwise
        // a "no model" row could find one.
        for (const auto &model : context.fetch<InstalledModel>())
            context.deleteModel(model);
        context.save();
        if (row.modelInstalled)
            installModel(context, QStringLiteral("Tiny"), true);
        // Made after the models are in place, so the tiles are checked as a newly opened page
        // builds them.
        auto viewModel = makeOwn({{PermissionKind::microphone, row.microphone}});
        const auto tiles = checkListModel(*viewModel->tiles());
        // The tiles are read only after the events are drained, so an answer that arrives through
        // the event loop is already in them.
        viewModel->refreshPermissions();
        drainEvents();
        // Every action has its tile, those still to come badged.
        EXPECT_EQ(column(*viewModel->tiles(), "actionId"),
                  (QStringList{"voiceMemo", "openFiles", "appAudio", "batchExport", "podcast", "liveCaptions",
                               "manageModels", "recordTeams", "recordZoom", "recordWebex"}));
        // The column comes as text, in tile order: the two "true" entries are batchExport and
        // podcast, fourth and fifth in the list above.
        EXPECT_EQ(column(*viewModel->tiles(), "comingSoon"),
                  (QStringList{"false", "false", "false", "true", "true", "false", "false", "false", "false",
                               "false"}));
        // Looked up by action id, so the checks below do not hang on a tile's position.
        const int voiceMemo = viewModel->tiles()->indexOf(QStringLiteral("voiceMemo"));
        const int teams = viewModel->tiles()->indexOf(QStringLiteral("recordTeams"));
        EXPECT_EQ(viewModel->tiles()->value(voiceMemo, "warning").toString(),
                  QString::fromLatin1(row.voiceMemoWarning));
        EXPECT_EQ(viewModel->tiles()->value(teams, "warning").toString(), QString::fromLatin1(row.teamsWarning));
        // The banner depends on the model alone: it stays when the microphone is denied, although
        // the tile then names the microphone.
        EXPECT_EQ(viewModel->showsNoModelBanner(), !row.modelInstalled);
        // Warning and spoken hint go together: both are empty or both are set, so a warning is not
        // left to colour or icon alone.
        EXPECT_EQ(viewModel->tiles()->value(voiceMemo, "accessibilityHint").toString().isEmpty(),
                  QString::fromLatin1(row.voiceMemoWarning).isEmpty());
    }
}

// Takes a memo and a meeting through the same refusal: the settings are pointed at the microphone
// pane and neither a recording nor a launch begins.
TEST_F(HomeScreen, ADeniedMicrophoneOpensNoCaptureAndPointsAtTheSettings)
{
    installModel(fixture.store().mainContext(), QStringLiteral("Tiny"), true);
    // With Teams running, the missing launch can only come from the microphone, not from an
    // application that was not found.
    probe.setRunning(MeetingProcessDetector::teamsBundleID, true);
    for (const char *action : {"voiceMemo", "recordTeams"}) {
        SCOPED_TRACE(action);
        // Cleared for each action, so the second one cannot pass on the pane the first one stored.
        fixture.defaults().reset(AppSettings::settingsLastCategory);
        auto viewModel = makeOwn({{PermissionKind::microphone, PermissionStatus::denied}});
        viewModel->handleAction(QString::fromLatin1(action));
        // The checks below are mostly that nothing happened; without waiting for the work to end
        // they would pass too early.
        ASSERT_TRUE(settle(*viewModel));
        EXPECT_EQ(fixture.defaults().value(AppSettings::settingsLastCategory), QStringLiteral("microphone"));
        EXPECT_EQ(viewModel->recordingState(), HomeViewModel::RecordingState::Idle);
        EXPECT_TRUE(launcher.requests.empty());
        // The microphone pane opens; nothing needs saying on the page.
        EXPECT_TRUE(viewModel->errorMessage().isEmpty()) << viewModel->errorMessage().toStdString();
    }
    EXPECT_TRUE(fixture.services().recording.activeRecordings->recordings().isEmpty());
}

TEST_F(HomeScreen, TheManageModelsTileOpensTheLocalModelsPane)
{
    installModel(fixture.store().mainContext(), QStringLiteral("Tiny"), true);
    // Starts from no stored pane, so the value read below was written by this tap.
    fixture.defaults().reset(AppSettings::settingsLastCategory);
    auto viewModel = makeOwn();
    viewModel->tapTile(QStringLiteral("manageModels"));
    ASSERT_TRUE(settle(*viewModel));
    EXPECT_EQ(fixture.defaults().value(AppSettings::settingsLastCategory), QStringLiteral("localModels"));
    // The tap is reported under its action id, whatever the tile then does.
    const auto tapped = analytics.single(QStringLiteral("home_action_tapped"));
    ASSERT_TRUE(tapped.has_value());
    EXPECT_EQ(std::get<QString>(tapped->properties.at(QStringLiteral("action"))), QStringLiteral("manageModels"));
}

// A tile behind a remote flag that is off is coming soon: no warning, and a
// tap is reported and does nothing else. Open Files, on by default, opens the
// watched-folders settings; switched off it is coming soon at once.
TEST_F(HomeScreen, ComingSoonTilesAreReportedAndDoNothing)
{
    // Cleared so that the contains() checks below show whether a tap wrote a pane at all.
    fixture.defaults().reset(AppSettings::settingsLastCategory);
    auto viewModel = makeOwn({{PermissionKind::microphone, PermissionStatus::denied}});
    // Finds the tile anew on each call, so it reads the present state after a setting has changed
    // under the same view model.
    const auto tile = [&](const char *action, const char *role) {
        return viewModel->tiles()->value(viewModel->tiles()->indexOf(QString::fromLatin1(action)), role);
    };
    for (const char *action : {"batchExport", "podcast"}) {
        SCOPED_TRACE(action);
        EXPECT_TRUE(tile(action, "comingSoon").toBool());
        EXPECT_EQ(tile(action, "accessibilityHint").toString(), QStringLiteral("Coming soon"));
        // Emptied for each tile, so the single event found below belongs to this tap.
        analytics.clear();
        viewModel->tapTile(QString::fromLatin1(action));
        ASSERT_TRUE(settle(*viewModel));
        const auto tapped = analytics.single(QStringLiteral("home_action_tapped"));
        ASSERT_TRUE(tapped.has_value());
        EXPECT_EQ(std::get<QString>(tapped->properties.at(QStringLiteral("action"))), QString::fromLatin1(action));
        // Asks whether the key is stored rather than for its value, which could come from a
        // default and hide the difference.
        EXPECT_FALSE(fixture.defaults().contains(AppSettings::settingsLastCategory));
    }

    viewModel->tapTile(QStringLiteral("openFiles"));
    ASSERT_TRUE(settle(*viewModel));
    EXPECT_EQ(fixture.defaults().value(AppSettings::settingsLastCategory), QStringLiteral("watchedFolders"));

    // The Open Files tap above has stored a pane; it is removed so that the last check speaks for
    // the app audio tap alone.
    fixture.defaults().reset(AppSettings::settingsLastCategory);
    // Switched off under a living view model: the tile has to follow the setting without the page
    // being made again.
    fixture.defaults().setValue(AppSettings::appAudioEnabled, false);
    drainEvents();
    // A denied microphone warns no tile that is still to come.
    EXPECT_TRUE(tile("appAudio", "comingSoon").toBool());
    EXPECT_TRUE(tile("appAudio", "warning").toString().isEmpty());
    viewModel->tapTile(QStringLiteral("appAudio"));
    ASSERT_TRUE(settle(*viewModel));
    EXPECT_FALSE(fixture.defaults().contains(AppSettings::settingsLastCategory));
}

TEST_F(HomeScreen, AMissingModelIsShownAndInstallingOneClearsIt)
{
    QStringList openedWindows;
    // Stands in for opening windows and notes the route asked for, so the test can count the
    // requests.
    fixture.environment().setWindowOpener([&](const QString &route) { openedWindows << route; });
    auto viewModel = makeOwn();
    EXPECT_TRUE(viewModel->showsNoModelBanner());
    EXPECT_EQ(viewModel->modelLabel(), QStringLiteral("No Model"));
    viewModel->tapTile(QStringLiteral("voiceMemo"));
    EXPECT_EQ(viewModel->recordingState(), HomeViewModel::RecordingState::Idle) << "the tile does not record";
    EXPECT_TRUE(viewModel->canManageModels()) << "the model picker is where a model is installed";
    EXPECT_TRUE(viewModel->errorMessage().isEmpty());
    viewModel->showModelPicker(); // the no-model banner's action
    // Two entries: one from the voice memo tile, which leads here when no model is installed, and
    // one from the banner's action.
    EXPECT_EQ(openedWindows, QStringList(2, QStringLiteral("model-picker")));

    QSignalSpy banners(viewModel.get(), &HomeViewModel::bannersChanged);
    ModelContext &context = fixture.store().mainContext();
    installModel(context, QStringLiteral("Base"), false, 60);
    EXPECT_FALSE(viewModel->showsNoModelBanner());
    // Exactly one change for the first model; a count above one would mean the banner was
    // announced again without need.
    EXPECT_EQ(banners.count(), 1);
    EXPECT_EQ(viewModel->modelLabel(), QStringLiteral("Base")) << "no default: the newest";
    // Installed now and so newer than Base, which is dated 60 seconds back. Neither is the
    // default, so the label moves to the newer one.
    installModel(context, QStringLiteral("Small"), false, 0);
    EXPECT_EQ(viewModel->modelLabel(), QStringLiteral("Small"));
    // Dated 120 seconds back, the oldest of the three, so only its being the default can put it on
    // the label.
    installModel(context, QStringLiteral("Tiny"), true, 120);
    EXPECT_EQ(viewModel->modelLabel(), QStringLiteral("Tiny")) << "the default wins";
    const int voiceMemo = viewModel->tiles()->indexOf(QStringLiteral("voiceMemo"));
    EXPECT_TRUE(viewModel->tiles()->value(voiceMemo, "warning").toString().isEmpty());
}

// Only Teams is set running, so Zoom takes the path of a missing application and Teams that of a
// launch.
TEST_F(HomeScreen, MeetingTilesMarkAMissingAppAndLaunchARunningOneOnce)
{
    probe.setRunning(MeetingProcessDetector::teamsBundleID, true);
    auto viewModel = makeOwn({{PermissionKind::microphone, PermissionStatus::granted}});
    QSignalSpy routed(viewModel.get(), &HomeViewModel::meetingRoutingFinished);

    viewModel->handleAction(QStringLiteral("recordZoom"));
    // Routing also finishes when there is nothing to launch, so the signal marks the end of the
    // attempt, not its success.
    ASSERT_TRUE(QTest::qWaitFor([&] { return routed.count() == 1; }, 5000));
    // The hint holds the action id, which is how the one tile it belongs to is marked.
    EXPECT_EQ(viewModel->platformNotRunningHint(), QStringLiteral("recordZoom"));
    const int zoom = viewModel->tiles()->indexOf(QStringLiteral("recordZoom"));
    EXPECT_TRUE(viewModel->tiles()->value(zoom, "notRunning").toBool());
    EXPECT_EQ(viewModel->tiles()->value(zoom, "accessibilityHint").toString(),
              QStringLiteral("Zoom is not running. Start Zoom, then try again."));
    EXPECT_TRUE(launcher.requests.empty());

    // Two quick taps: one launch.
    viewModel->handleAction(QStringLiteral("recordTeams"));
    // Sent before any event is processed, so it meets the first tap's work still unfinished.
    viewModel->handleAction(QStringLiteral("recordTeams"));
    // Waits until the launch is really held before opening the gate, so the second tap is known to
    // have come during a launch.
    ASSERT_TRUE(QTest::qWaitFor([&] { return launcher.gate.waiting() == 1; }, 5000));
    launcher.gate.open();
    // The second finish: one for Zoom and one for both Teams taps together.
    ASSERT_TRUE(QTest::qWaitFor([&] { return routed.count() == 2; }, 5000));
    // Gives a wrongly started second launch the time to show up before the requests are counted.
    drainEvents();
    ASSERT_EQ(launcher.requests.size(), 1u);
    EXPECT_EQ(launcher.requests.front().sourceID, MeetingProcessDetector::teamsBundleID);
    EXPECT_EQ(launcher.requests.front().platform, QStringLiteral("teams"));
    EXPECT_EQ(launcher.requests.front().title, QStringLiteral("Teams Meeting"));
    EXPECT_TRUE(viewModel->platformNotRunningHint().isEmpty()) << "a running app clears the hint";
    // The mark on the Zoom tile goes too, although it was the Teams tile that was tapped.
    EXPECT_FALSE(viewModel->tiles()->value(zoom, "notRunning").toBool());
    const auto started = analytics.single(QStringLiteral("meeting_capture_started"));
    ASSERT_TRUE(started.has_value());
    EXPECT_EQ(started->properties.at(QStringLiteral("platform")), AnalyticsValue(QStringLiteral("teams")));
    EXPECT_EQ(started->properties.at(QStringLiteral("trigger")), AnalyticsValue(QStringLiteral("home_tile")));
    // One tap on Zoom and two on Teams: a tap is reported even when it starts nothing.
    EXPECT_EQ(analytics.named(QStringLiteral("home_action_tapped")).size(), 3);
}

TEST_F(HomeScreen, DestroyedWhileALaunchIsUnderWay)
{
    probe.setRunning(MeetingProcessDetector::webexBundleID, true);
    // The helper takes the view model over. The first function begins the launch and the second
    // opens the gate that holds it, so the launch can end after its page is gone.
    destroyDuringWork<HomeViewModel>(
        makeOwn(), [](HomeViewModel &viewModel) { viewModel.handleAction(QStringLiteral("recordWebex")); },
        [this] { launcher.gate.open(); });
    EXPECT_EQ(launcher.requests.size(), 1u);
    // The start is reported by the view model after the launch returns, so a page that is gone by
    // then must report nothing.
    EXPECT_TRUE(analytics.named(QStringLiteral("meeting_capture_started")).isEmpty());
}

TEST_F(HomeScreen, TheLanguageIsACatalogueCodeTheEngineReads)
{
    // Stored before the view model is made, which has to pick it up by itself.
    fixture.defaults().setValue(PipelineSettings::transcriptionLanguage, QStringLiteral("de"));
    auto viewModel = makeOwn();
    EXPECT_EQ(viewModel->selectedLanguage(), QStringLiteral("de"));
    EXPECT_EQ(viewModel->selectedLanguageName(), QStringLiteral("German"));

    LanguagePickerModel &picker = *viewModel->languagePicker();
    const auto languages = checkListModel(*picker.languages());
    // One choice in the picker must reach the page, the stored setting and the picker's own rows;
    // the checks below take them in that order.
    picker.choose(QStringLiteral("fr"));
    EXPECT_EQ(viewModel->selectedLanguage(), QStringLiteral("fr"));
    EXPECT_EQ(viewModel->selectedLanguageName(), QStringLiteral("French"));
    EXPECT_EQ(fixture.defaults().value(PipelineSettings::transcriptionLanguage), QStringLiteral("fr"));
    const int french = picker.languages()->indexOf(QStringLiteral("fr"));
    EXPECT_TRUE(picker.languages()->value(french, "isSelected").toBool());
    EXPECT_EQ(picker.languages()->value(french, "accessibilityHint").toString(), QStringLiteral("Currently selected"));
    const int german = picker.languages()->indexOf(QStringLiteral("de"));
    // The row chosen before has to lose its mark and its hint as well, or two languages would read
    // as selected.
    EXPECT_FALSE(picker.languages()->value(german, "isSelected").toBool());
    EXPECT_EQ(picker.languages()->value(german, "accessibilityHint").toString(), QStringLiteral("Select German"));

    // A display name or an unknown code is no choice.
    viewModel->setSelectedLanguage(QStringLiteral("Auto Detect"));
    // One check serves both rejected values: "fr" survives only if neither the display name nor
    // the unknown code was written.
    picker.choose(QStringLiteral("xx"));
    EXPECT_EQ(fixture.defaults().value(PipelineSettings::transcriptionLanguage), QStringLiteral("fr"));
    picker.choose(QStringLiteral("auto"));
    EXPECT_EQ(fixture.defaults().value(PipelineSettings::transcriptionLanguage), QStringLiteral("auto"));

    // A stored value the catalogue does not know reads as automatic detection.
    fixture.defaults().setValue(PipelineSettings::transcriptionLanguage, QStringLiteral("Auto Detect"));
    // A new view model is made so that the value is read from the settings as at a start. The
    // language shown falls back to the code "auto", not to the stored text.
    EXPECT_EQ(makeOwn()->selectedLanguage(), QStringLiteral("auto"));
}

// A query is matched as a part of the English name, the language's own name or the code, with
// matches given in the catalogue's order.
TEST(LanguageCatalogSearch, FindsByNameOwnNameOrCodeIgnoringCaseAndAccents)
{
    // Automatic detection counts as one of the hundred and comes first.
    ASSERT_EQ(LanguageCatalog::all().size(), 100u);
    EXPECT_EQ(LanguageCatalog::all().front().code, QStringLiteral("auto"));
    EXPECT_EQ(LanguageCatalog::all().front().flag, QStringLiteral("\U0001F310"));
    // A flag is built from two regional indicator letters, here F and R, while automatic detection
    // has a globe.
    EXPECT_EQ(LanguageCatalog::find(QStringLiteral("fr"))->flag, QStringLiteral("\U0001F1EB\U0001F1F7"));
    const auto englishNames = [](const QString &query) {
        QStringList names;
        for (const Language &language : LanguageCatalog::filtered(query))
            names << language.englishName;
        return names;
    };
    // A match may sit anywhere in a name: "de" finds Auto-Detect by its English name and Dutch by
    // "Nederlands", and "zh" finds Breton by "Brezhoneg". Accents are dropped, so "espanol" finds
    // "Español".
    const struct
    {
        const char *query;
        QStringList names;
    } cases[] = {
        {"de", {"Auto-Detect", "Dutch", "German"}},
        {"deutsch", {"German"}},
        {"espanol", {"Spanish"}},
        {"FRANCAIS", {"French"}},
        {"zh", {"Breton", "Chinese"}},
        {"auto", {"Auto-Detect"}},
        {"qqqq", {}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.query);
        EXPECT_EQ(englishNames(QString::fromLatin1(row.query)), row.names);
    }
    // Spaces around the query are ignored. "en" is found inside "Armenian" and, once accents are
    // dropped, in "Tiếng Việt", which is why Vietnamese closes the list.
    const QStringList en = englishNames(QStringLiteral("  en "));
    EXPECT_EQ(en.size(), 11);
    EXPECT_EQ(en.front(), QStringLiteral("Armenian"));
    EXPECT_EQ(en.back(), QStringLiteral("Vietnamese"));
    // Blanks alone count as no query, so the whole catalogue comes back.
    EXPECT_EQ(LanguageCatalog::filtered(QStringLiteral(" \n ")).size(), 100u);
}

TEST_F(HomeScreen, ALinksVoiceMemoTitleIsTakenOverWhenThePageIsMade)
{
    installModel(fixture.store().mainContext(), QStringLiteral("Tiny"), true);
    AppCoordinator &coordinator = *fixture.services().lifecycle.appCoordinator;
    // Has to be set before the view model is made, since the title is taken over while it is being
    // made.
    coordinator.setPendingVoiceMemoTitle(QStringLiteral("Standup notes"));
    auto viewModel = makeOwn({}, false);
    // Taken and cleared in one step, so a page made later does not start a second memo from the
    // same link.
    EXPECT_FALSE(coordinator.pendingVoiceMemoTitle().has_value());
    // No press comes before this: the pending title alone starts the recording.
    ASSERT_TRUE(waitForState(*viewModel, HomeViewModel::RecordingState::Recording));
    ActiveRecordingsCoordinator &active = *fixture.services().recording.activeRecordings;
    ASSERT_EQ(active.recordings().size(), 1);
    EXPECT_EQ(active.recordings().front().title, QStringLiteral("Standup notes"));
    QSignalSpy finished(viewModel.get(), &HomeViewModel::voiceMemoFinished);
    viewModel->toggleRecording();
    ASSERT_TRUE(finished.wait(30000));
    ASSERT_NE(viewModel->lastTranscript(), nullptr);
    // The link's title has to survive the recording and the transcription, in place of the usual
    // "Voice Memo at" title.
    EXPECT_EQ(viewModel->lastTranscript()->recording()->title(), QStringLiteral("Standup notes"));
}

// With the memo page the link's title is left for that page, which opens.
TEST_F(HomeScreen, ALinksVoiceMemoOpensTheMemoPageWithItsTitle)
{
    AppCoordinator &coordinator = *fixture.services().lifecycle.appCoordinator;
    coordinator.setPendingVoiceMemoTitle(QStringLiteral("Standup notes"));
    auto viewModel = makeOwn();
    ASSERT_TRUE(settle(*viewModel));
    // Stops the test on an empty path, as back() below needs an entry.
    ASSERT_FALSE(coordinator.detailPath().isEmpty());
    EXPECT_EQ(coordinator.detailPath().back().route, QStringLiteral("voiceMemo"));
    // Still pending: if Home cleared it, the memo page would open without the title.
    EXPECT_EQ(coordinator.pendingVoiceMemoTitle(), QStringLiteral("Standup notes"));
    EXPECT_EQ(viewModel->recordingState(), HomeViewModel::RecordingState::Idle);
}

TEST_F(HomeScreen, SeeAllShowsTheTranscriptions)
{
    auto viewModel = makeOwn();
    EXPECT_TRUE(viewModel->canSeeAll());
    // Changes the selection in the coordinator that the fixture's services share, which is where
    // the result is read.
    viewModel->seeAll();
    EXPECT_EQ(fixture.services().lifecycle.appCoordinator->selection(),
              SidebarDestination::of(SidebarDestination::Case::transcriptions));
}

TEST(HomeScreenshots, LightAndDarkInTwoSizes)
{
    for (const auto scheme : {ScreenFixture::Scheme::light, ScreenFixture::Scheme::dark}) {
        for (const QSize size : {QSize(1100, 720), QSize(640, 720)}) {
            // A new fixture for each of the four pictures, so neither the transcripts nor the
            // window of one run reach the next.
            ScreenFixture fixture;
            ModelContext &context = fixture.store().mainContext();
            const QDateTime now = QDateTime::currentDateTimeUtc();
            const char *titles[] = {"Weekly planning", "Interview with Maya", "Design review", "Call with Sam"};
            for (int index = 0; index < 4; ++index) {
                auto transcript = addTranscript(context, QString::fromLatin1(titles[index]),
                                                {QStringLiteral("Hello.")});
                // The cards are 1, 8, 15 and 22 hours old, so the pictures show differing times in
                // the order of the titles above.
                transcript->setCreatedAt(now.addSecs(-3600 * (index * 7 + 1)));
                transcript->setLanguage(QStringLiteral("en"));
                // Gives 95, 705, 1315 and 1925 seconds, shown as 1:35, 11:45, 21:55 and 32:05.
                transcript->recording()->setDurationSeconds(95.0 + index * 610);
            }
            context.save();
            // Size and scheme are part of the name, as in home-640x720-dark, so the four pictures
            // do not overwrite each other.
            const QString name = QStringLiteral("home-%1x%2-%3")
                                     .arg(size.width())
                                     .arg(size.height())
                                     .arg(scheme == ScreenFixture::Scheme::dark ? "dark" : "light");
            // Shown after the save, so the cards are there from the first drawing.
            ASSERT_NE(fixture.show(QStringLiteral("home"), size, scheme), nullptr);
            // No model is installed in this library, so the banner belongs in each of the
            // pictures.
            EXPECT_NE(fixture.item(QStringLiteral("homeNoModelBanner")), nullptr);
            EXPECT_TRUE(fixture.item(QStringLiteral("homeNoModelBanner"))->isVisible());
            fixture.grab(name);
        }
    }
}
