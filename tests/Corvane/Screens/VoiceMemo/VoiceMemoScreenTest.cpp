// The voice-memo page: the booth's level texts and meter; the flow's view
// model over the demo container (a link's title, recording with markers,
// notes and takes, pause and resume, the ready screen, transcription handed
// to the transcript page, deferral to the queue, discard, leaving the page
// while recording); the booth over the real microphone recorder hearing
// espeak-ng speech through a PulseAudio virtual microphone (the meter
// follows the voice); Home opening the page; screenshots of each screen.
#include "Corvane/App/AppServices.h"
#include "Corvane/App/ScreenEnvironment.h"
#include "Corvane/AppState/ActiveRecordingsCoordinator.h"
#include "Corvane/AppState/AppCoordinator.h"
#include "Corvane/Screens/Home/HomeViewModel.h"
#include "Corvane/Screens/Microphone/InputDevicePickerViewModel.h"
#include "Corvane/Screens/VoiceMemo/BoothMeter.h"
#include "Corvane/Screens/VoiceMemo/VoiceMemoFlowViewModel.h"
#include "Corvane/VoiceMemos/FlowHarness.h"
#include "Corvane/VoiceMemos/MeetingLinkPasteHandler.h"
#include "Corvane/VoiceMemos/VoiceMemoFlow.h"
#include "Integrations/MeetingHooks/FakeMeetingLinkOpener.h"
#include "Integrations/MeetingHooks/RealMeetingLinkPasteboard.h"
#include "Models/InstalledModel.h"
#include "Models/Marker.h"
#include "Models/Note.h"
#include "Models/Recording.h"
#include "Models/Take.h"
#include "Models/Transcript.h"
#include "Permissions/FakePermissionsService.h"
#include "Platform/Audio/PulseContext.h"
#include "Platform/Localization/Translations.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"
#include "Recording/MicrophoneRecorder.h"
#include "Recording/RecordingSettings.h"
#include "Corvane/Screens/VoiceMemo/VoiceMemoScreenSettings.h"
#include "Transcription/Selection/EngineSelectorError.h"
#include "Transcription/SpeechModels/ModelCatalog.h"
#include "Transcription/SpeechModels/StoredModelStore.h"

#include "support/PulseFixture.h"
#include "support/RowListColumn.h"
#include "support/Screens/QuickItemSearch.h"
#include "support/RunTask.h"
#include "support/Screens/ScreenFixture.h"
#include "support/SpeechFixture.h"
#include "support/TempDir.h"
#include "support/ViewModelTesting.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;
using Screen = VoiceMemoFlowViewModel::Screen;

namespace {

// Puts one model row straight into the store and saves it; no model file is written here. The test
// that waits for a finished transcript calls this before it opens the page.
void installModel(ModelContext &context)
{
    context.insert(InstalledModel::make(QUuid::createUuid(), QStringLiteral("Tiny"), QStringLiteral("Tiny"), 75,
                                        QDateTime::currentDateTimeUtc(), QStringLiteral("Tiny"), std::nullopt, true));
    context.save();
}

// Base of the tests that take the page's view model from a ScreenFixture. googletest builds a new
// object of this class for each TEST_F, so each of them starts with its own fixture. The plain
// TESTs further down build their own fixture or a FlowHarness instead.
class VoiceMemoScreen : public ::testing::Test
{
protected:
    // Reports a failure with EXPECT because googletest's ASSERT macros return without a value and
    // do not compile in a function that returns a pointer. Null can therefore come back, and
    // callers stop on it with ASSERT_NE before using the result.
    VoiceMemoFlowViewModel *open()
    {
        auto *viewModel = fixture.makeViewModel<VoiceMemoFlowViewModel>(QStringLiteral("voiceMemo"));
        EXPECT_NE(viewModel, nullptr);
        return viewModel;
    }

    // A memo recording in the booth.
    VoiceMemoFlowViewModel *recording()
    {
        VoiceMemoFlowViewModel *viewModel = open();
        if (!viewModel)
            return nullptr;
        viewModel->start();
        // A timeout marks the test as failed but the pointer is still returned, so a non-null
        // result alone does not prove that the booth was reached. Starting is asynchronous, hence
        // the wait on the screen rather than a check right after start().
        EXPECT_TRUE(waitUntil([&] { return viewModel->screen() == Screen::Active; }, 10s));
        return viewModel;
    }

    AppCoordinator &coordinator() { return *fixture.services().lifecycle.appCoordinator; }
    ActiveRecordingsCoordinator &active() { return *fixture.services().recording.activeRecordings; }

    ScreenFixture fixture;
};

} // namespace

// The rows pin a linear scale from -80 dB to 0 dB: meter = (dB + 80) / 80, held within 0 and 1.
// For -23.5 dB that is 56.5 / 80 = 0.70625; 6 dB would give 1.075 and is held at 1. The caption is
// not clamped at the top, so 6 dB still reads "6 dB".
TEST(BoothMeter, MapsTheRecorderLevelAndCaptionsIt)
{
    struct Row
    {
        double decibels;
        double meter;
        const char *gain;
    };
    // The captions come from the text table, as on screen.
    static const bool texts = installTranslations(*QCoreApplication::instance());
    // The static above installs the texts once per process, even when the test is repeated.
    // Without the table the captions compared below could not match, so the test stops here.
    ASSERT_TRUE(texts);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // No input at all reads as silence, not as a figure below the meter's floor.
    for (const Row &row :
         {Row{-160, 0, "Auto · silent"}, Row{-80, 0, "Auto · silent"}, Row{-79.5, 0.00625, "Auto · -80 dB"},
          Row{-40, 0.5, "Auto · -40 dB"}, Row{-23.5, 0.70625, "Auto · -24 dB"}, Row{-12.5, 0.84375, "Auto · -13 dB"},
          Row{-0.4, 0.995, "Auto · 0 dB"}, Row{0, 1, "Auto · 0 dB"}, Row{6, 1, "Auto · 6 dB"},
          Row{nan, 0, "Auto · silent"}, Row{-infinity, 0, "Auto · silent"}}) {
        // Names the input in a failure message, since the rows share the same two checks. The
        // captions round halves away from zero (-23.5 reads -24, -12.5 reads -13), and -0.4 must
        // read "0 dB", not "-0 dB". At -79.5 the caption shows -80 dB, while exactly -80 already
        // counts as silent.
        SCOPED_TRACE(row.decibels);
        EXPECT_DOUBLE_EQ(BoothMeter::meterValue(row.decibels), row.meter);
        EXPECT_EQ(BoothMeter::gainLabel(row.decibels), QString::fromUtf8(row.gain));
    }
}

// Segment i of n lights when the level is strictly above i / n. With 32 segments, 0.25 lights
// those from 0 to 7, which is 8, and 0.001 already lights the first. The readout follows 20 ·
// log10(level) for the middle rows: 0.5 gives about -6 dB and 0.25 about -12 dB.
TEST(BoothMeter, LightsSegmentsFromTheLeftAndReadsDecibels)
{
    struct Row
    {
        double level;
        int lit;
        const char *readout;
    };
    // The edge rows fix what the logarithm cannot give: zero reads -40 dB, a tiny positive level
    // reads -39 dB, a level above 1 reads 0 dB, and a negative one lights nothing and reads -99
    // dB.
    for (const Row &row : {Row{0, 0, "-40 dB"}, Row{0.001, 1, "-39 dB"}, Row{0.25, 8, "-12 dB"}, Row{0.5, 16, "-6 dB"},
                           Row{0.99, 32, "0 dB"}, Row{1.0, 32, "0 dB"}, Row{1.5, 32, "0 dB"}, Row{-0.2, 0, "-99 dB"}}) {
        SCOPED_TRACE(row.level);
        int lit = 0;
        // Counting lit segments gives the number but not their position; that the lit ones are the
        // leftmost is not checked by this sum.
        for (int i = 0; i < 32; ++i)
            lit += BoothMeter::segmentLit(i, 32, row.level) ? 1 : 0;
        EXPECT_EQ(lit, row.lit);
        EXPECT_EQ(BoothMeter::decibelReadout(row.level), QString::fromLatin1(row.readout));
    }
    // Tones of a full meter: dimmed accent to 22, accent 23–27, red 28–31.
    EXPECT_EQ(BoothMeter::segmentTone(22, 32, 1.0), 1);
    EXPECT_EQ(BoothMeter::segmentTone(23, 32, 1.0), 2);
    EXPECT_EQ(BoothMeter::segmentTone(27, 32, 1.0), 2);
    EXPECT_EQ(BoothMeter::segmentTone(28, 32, 1.0), 3);
    // Tone 0 means unlit. 28 / 32 is exactly 0.875, so this level sits on the segment's threshold
    // and shows that the comparison is strict.
    EXPECT_EQ(BoothMeter::segmentTone(28, 32, 0.875), 0) << "the first red segment lights above 0.875";
    EXPECT_EQ(BoothMeter::accessibleValue(0.5, 0), QStringLiteral("L -6 dB R -40 dB"));
}

TEST_F(VoiceMemoScreen, ANewMemoTakesTheTitleALinkLeft)
{
    // The title has to be pending before the page opens, because opening is what takes it from the
    // coordinator. Set afterwards, it would stay queued, as the test of a link during recording
    // shows.
    coordinator().setPendingVoiceMemoTitle(QStringLiteral("Standup notes"));
    VoiceMemoFlowViewModel *viewModel = open();
    ASSERT_NE(viewModel, nullptr);
    EXPECT_EQ(viewModel->screen(), Screen::New);
    EXPECT_EQ(viewModel->recordingName(), QStringLiteral("Standup notes"));
    EXPECT_FALSE(coordinator().pendingVoiceMemoTitle().has_value()) << "the next memo does not reuse it";
    EXPECT_EQ(viewModel->takes()->count(), 0);
    EXPECT_FALSE(viewModel->hasLiveTranscript());
    // -160 dB lies below the meter's -80 dB floor, so the level is held at 0 instead of going
    // negative.
    EXPECT_DOUBLE_EQ(viewModel->meterLevel(), 0.0) << "the flow starts at -160 dB";
}

// One memo is carried through the whole page, and the steps build on each other: the marker, note
// and takes made in the booth are counted again in the store at the end. Adding a step in the
// middle can change those final counts.
TEST_F(VoiceMemoScreen, TheBoothRecordsMarkersNotesAndTakesAndTheTranscriptOpens)
{
    installModel(fixture.store().mainContext());
    VoiceMemoFlowViewModel *viewModel = open();
    ASSERT_NE(viewModel, nullptr);
    // Kept in a variable until the end of the test, so the checker is still alive when takes are
    // added and changed later on.
    const auto takes = checkListModel(*viewModel->takes());
    // Named before start(), because the entry in the active recordings is expected to carry this
    // title as soon as the booth is up.
    viewModel->setRecordingName(QStringLiteral("Budget memo"));
    viewModel->start();
    ASSERT_TRUE(waitUntil([&] { return viewModel->screen() == Screen::Active; }, 10s));
    ASSERT_EQ(active().recordings().size(), 1);
    EXPECT_EQ(active().recordings().front().title, QStringLiteral("Budget memo"));
    ASSERT_EQ(viewModel->takes()->count(), 1);
    EXPECT_TRUE(viewModel->takes()->value(0, "isLive").toBool());
    EXPECT_EQ(viewModel->takes()->value(0, "startTimecode").toString(), QStringLiteral("0:00"));

    viewModel->dropMarker();
    // Dropping a marker finishes later, so its count is waited for. Undoing is expected to take
    // effect before undoMarker() returns, which is why the two checks after it do not wait.
    ASSERT_TRUE(waitUntil([&] { return viewModel->markerCount() == 1; }));
    EXPECT_TRUE(viewModel->markerToastVisible());
    EXPECT_EQ(viewModel->activeMarkPill(), QStringLiteral("marker"));
    viewModel->undoMarker();
    EXPECT_EQ(viewModel->markerCount(), 0);
    EXPECT_FALSE(viewModel->markerToastVisible());
    // A second marker is dropped so that one remains after the undo. The store must hold exactly
    // one at the end, which also shows that the undone marker left no row behind.
    viewModel->dropMarker();
    ASSERT_TRUE(waitUntil([&] { return viewModel->markerCount() == 1; }));

    viewModel->setNoteBody(QStringLiteral("ignored")); // no composer: nothing changes
    EXPECT_FALSE(viewModel->noteComposerOpen());
    viewModel->openNoteComposer();
    ASSERT_TRUE(viewModel->noteComposerOpen());
    EXPECT_EQ(viewModel->activeMarkPill(), QStringLiteral("note"));
    // An empty body proves that the text set while no composer was open was really dropped and not
    // kept for the next note.
    EXPECT_EQ(viewModel->noteBody(), QString());
    EXPECT_FALSE(viewModel->noteTakeLabel().isEmpty());
    viewModel->setNoteBody(QStringLiteral("numbers for the second quarter"));
    // The spy must exist before the save, or a signal sent during the call would be missed.
    QSignalSpy saved(viewModel, &VoiceMemoFlowViewModel::noteSaved);
    viewModel->saveNoteComposer();
    // wait() notices only signals that arrive after it is called. If the save has already
    // finished, the count is 1 and waiting would run into the timeout, so the count is tested
    // first.
    ASSERT_TRUE(saved.count() == 1 || saved.wait(5000));
    EXPECT_EQ(viewModel->noteCount(), 1);
    EXPECT_FALSE(viewModel->noteComposerOpen());

    viewModel->startNewTake();
    ASSERT_TRUE(waitUntil([&] { return viewModel->takes()->count() == 2; }));
    // Checks the whole column, so that exactly one take is live and it is the last one; a flag
    // left on the first take would fail here.
    EXPECT_EQ(column(*viewModel->takes(), "isLive"), (QStringList{"false", "true"}))
        << "the earlier take stops being live";

    viewModel->togglePause();
    // Pausing and resuming are both asynchronous. Each toggle is waited out before the next,
    // otherwise the second call could meet a state that has not changed yet.
    ASSERT_TRUE(waitUntil([&] { return viewModel->isPaused(); }));
    EXPECT_EQ(viewModel->screen(), Screen::Active) << "paused keeps the booth";
    //% "Paused"
    EXPECT_EQ(viewModel->gainLabel(), qtTrId("voiceMemo.active.paused"));
    viewModel->togglePause();
    ASSERT_TRUE(waitUntil([&] { return !viewModel->isPaused(); }));
    EXPECT_TRUE(viewModel->gainLabel().startsWith(QStringLiteral("Auto · ")));

    viewModel->finish();
    ASSERT_TRUE(waitUntil([&] { return viewModel->screen() == Screen::Ready; }, 10s));
    EXPECT_TRUE(viewModel->hasPlayableAudio());
    EXPECT_TRUE(active().recordings().isEmpty() || active().recordings().size() == 1);

    // Success is seen through navigation: the wait ends when the transcript route is on top of the
    // detail path. The path is tested for emptiness first because back() on an empty list is
    // undefined. On a timeout the page's own error text is printed.
    viewModel->transcribe();
    ASSERT_TRUE(waitUntil(
        [&] {
            return !coordinator().detailPath().isEmpty()
                && coordinator().detailPath().back().route == QStringLiteral("transcript");
        },
        30s))
        << viewModel->transcriptionErrorText().toStdString();
    EXPECT_EQ(coordinator().selection(), SidebarDestination::of(SidebarDestination::Case::transcriptions));
    // Stops the test before the optional is dereferenced below to look up the transcript.
    ASSERT_TRUE(coordinator().detailPath().back().record.has_value());

    ModelContext &context = fixture.store().mainContext();
    const auto transcript = context.model<Transcript>(*coordinator().detailPath().back().record);
    ASSERT_NE(transcript, nullptr);
    ASSERT_NE(transcript->recording(), nullptr);
    EXPECT_EQ(transcript->recording()->title(), QStringLiteral("Budget memo"));
    // One marker, since the first was undone; two takes, the one that start() opened and the one
    // added by startNewTake(); and the single saved note.
    EXPECT_EQ(context.fetch<Marker>().size(), 1u);
    EXPECT_EQ(context.fetch<Take>().size(), 2u);
    ASSERT_EQ(context.fetch<Note>().size(), 1u);
    EXPECT_EQ(context.fetch<Note>().front()->body(), QStringLiteral("numbers for the second quarter"));
}

TEST_F(VoiceMemoScreen, TranscribingLaterSelectsTheQueue)
{
    VoiceMemoFlowViewModel *viewModel = recording();
    ASSERT_NE(viewModel, nullptr);
    viewModel->finish();
    ASSERT_TRUE(waitUntil([&] { return viewModel->screen() == Screen::Ready; }, 10s));
    // Unlike transcribe(), this leads to the queue and not to a transcript. The stored recording
    // stays and its pending flag is what marks it as still to be transcribed.
    viewModel->transcribeLater();
    ASSERT_TRUE(waitUntil(
        [&] { return coordinator().selection() == SidebarDestination::of(SidebarDestination::Case::queue); }));
    const auto recordings = fixture.store().mainContext().fetch<Recording>();
    ASSERT_EQ(recordings.size(), 1u);
    EXPECT_TRUE(recordings.front()->transcriptionPending());
}

TEST_F(VoiceMemoScreen, DiscardAsksFirstThenStartsANewMemo)
{
    VoiceMemoFlowViewModel *viewModel = recording();
    ASSERT_NE(viewModel, nullptr);
    viewModel->finish();
    ASSERT_TRUE(waitUntil([&] { return viewModel->screen() == Screen::Ready; }, 10s));
    // The first call just raises the question. Cancelling must leave the memo on the ready screen,
    // so the discard has to be asked for a second time before it can be confirmed.
    viewModel->discard();
    EXPECT_TRUE(viewModel->discardConfirmationVisible());
    viewModel->cancelDiscard();
    EXPECT_FALSE(viewModel->discardConfirmationVisible());
    EXPECT_EQ(viewModel->screen(), Screen::Ready);
    viewModel->discard();
    viewModel->confirmDiscard();
    EXPECT_EQ(viewModel->screen(), Screen::New);
    // Confirming removes the stored recording as well as resetting the page. Both are checked
    // without a wait, so the removal has to be complete when confirmDiscard() returns.
    EXPECT_TRUE(fixture.store().mainContext().fetch<Recording>().empty());
}

// While the memo records, the booth's stage fills with what live
// recognition hears (the demo's canned words), and pausing keeps them.
TEST_F(VoiceMemoScreen, TheBoothsStageShowsTheLiveWordsWhileRecording)
{
    VoiceMemoFlowViewModel *viewModel = recording();
    ASSERT_NE(viewModel, nullptr);
    // Checked before the wait, so that live recognition being unavailable shows up as its own
    // failure and not just as words that never arrive.
    EXPECT_FALSE(viewModel->liveTranscriptUnavailable());
    ASSERT_TRUE(waitUntil([&] { return viewModel->hasLiveTranscript(); }, 10s));
    EXPECT_FALSE(viewModel->liveCurrent().isEmpty());
    viewModel->togglePause();
    ASSERT_TRUE(waitUntil([&] { return viewModel->isPaused(); }));
    EXPECT_TRUE(viewModel->hasLiveTranscript()) << "the words stay while paused";
}

// The recording-redesign flag picks the booth (its default) or the classic
// screen, and the page follows a change at once.
TEST_F(VoiceMemoScreen, TheRedesignFlagPicksTheRecordingLayout)
{
    VoiceMemoFlowViewModel *viewModel = open();
    ASSERT_NE(viewModel, nullptr);
    EXPECT_TRUE(viewModel->recordingRedesignEnabled());
    QSignalSpy changed(viewModel, &VoiceMemoFlowViewModel::recordingRedesignEnabledChanged);
    fixture.defaults().setValue(VoiceMemoScreenSettings::recordingRedesignEnabled, false);
    // Accepts the change signal whether it is sent inside setValue() or later from the event loop,
    // and requires that it is not sent twice by the time of the first check.
    EXPECT_TRUE(changed.count() == 1 || changed.wait(2000));
    EXPECT_FALSE(viewModel->recordingRedesignEnabled());
}

// Leaving the page closes the microphone; the memo and its marker wait in
// the queue.
TEST_F(VoiceMemoScreen, LeavingThePageWhileRecordingKeepsTheMemoForTheQueue)
{
    VoiceMemoFlowViewModel *viewModel = recording();
    ASSERT_NE(viewModel, nullptr);
    viewModel->dropMarker();
    // The marker has to be recorded before the page closes; closing sooner would race with the
    // drop and make the marker count at the end uncertain.
    ASSERT_TRUE(waitUntil([&] { return viewModel->markerCount() == 1; }));
    // After this call the view model pointer is not touched again. What follows is observed
    // through the active recordings and the store, which outlive the page.
    fixture.close();
    ASSERT_TRUE(waitUntil([&] { return active().recordings().isEmpty(); }, 10s));
    // A separate wait from the one above, so the test does not depend on whether the active entry
    // goes first or the stored row appears first.
    ASSERT_TRUE(waitUntil([&] { return fixture.store().mainContext().fetch<Recording>().size() == 1; }, 10s));
    EXPECT_TRUE(fixture.store().mainContext().fetch<Recording>().front()->transcriptionPending());
    EXPECT_EQ(fixture.store().mainContext().fetch<Marker>().size(), 1u);
}

// A new-memo link while the memo records is shown on the page for as long
// as its memo waits; a link before the start, which the page took, is not.
TEST_F(VoiceMemoScreen, ALinkWhileRecordingIsShownAsWaitingUntilTheMemoIsFinished)
{
    // recording() opens the page and so consumes this title, which leaves nothing waiting when the
    // booth is up.
    coordinator().setPendingVoiceMemoTitle(QStringLiteral("Taken by this page"));
    VoiceMemoFlowViewModel *viewModel = recording();
    ASSERT_NE(viewModel, nullptr);
    EXPECT_FALSE(viewModel->memoLinkWaiting());
    // Created once the booth is running, so the count starts at zero and covers two changes: on
    // when the second link arrives, off when the memo reaches the ready screen.
    QSignalSpy changes(viewModel, &VoiceMemoFlowViewModel::memoLinkWaitingChanged);
    coordinator().setPendingVoiceMemoTitle(QStringLiteral("Second memo"));
    EXPECT_TRUE(viewModel->memoLinkWaiting());
    EXPECT_EQ(changes.count(), 1);
    viewModel->finish();
    ASSERT_TRUE(waitUntil([&] { return viewModel->screen() == Screen::Ready; }, 10s));
    EXPECT_FALSE(viewModel->memoLinkWaiting()) << "the link's memo may open now";
    EXPECT_EQ(changes.count(), 2);
    // Finishing clears the notice on this page but not the coordinator's title. The title stays
    // until a new memo page takes it.
    EXPECT_EQ(coordinator().pendingVoiceMemoTitle(), QStringLiteral("Second memo")) << "the link is still queued";
}

// An operation still under way when the page goes finishes on the flow;
// nothing calls back into the gone view model.
TEST_F(VoiceMemoScreen, ThePageMayGoWhileAStartIsUnderWay)
{
    // The view model is built by hand here because the helper takes ownership of it, which a view
    // model handed out by the fixture would not allow.
    const ScreenContext &context = fixture.environment().context();
    ASSERT_TRUE(context.makeVoiceMemoFlow);
    auto viewModel = std::make_unique<VoiceMemoFlowViewModel>(context.makeVoiceMemoFlow(QString()), fixture.defaults(),
                                                              &context.navigator, &context.coordinator);
    // Runs start() on the view model, with the event loop then kept turning for 300 ms so that a
    // late callback into the destroyed object has time to happen. The local pointer is empty after
    // the move and must not be used below.
    destroyDuringWork<VoiceMemoFlowViewModel>(
        std::move(viewModel), [](VoiceMemoFlowViewModel &vm) { vm.start(); }, [] { spinFor(300ms); });
    // The flow may have begun recording after its page was gone, so the active list is given time
    // to become empty again.
    EXPECT_TRUE(waitUntil([&] { return active().recordings().isEmpty(); }, 10s));
}

TEST_F(VoiceMemoScreen, HomesVoiceMemoActionOpensTheMemoPage)
{
    auto *home = fixture.makeViewModel<HomeViewModel>(QStringLiteral("home"));
    ASSERT_NE(home, nullptr);
    home->handleAction(QStringLiteral("voiceMemo"));
    // The action is handled asynchronously; the detail path is read after Home has settled.
    ASSERT_TRUE(settle(*home));
    ASSERT_FALSE(coordinator().detailPath().isEmpty());
    EXPECT_EQ(coordinator().detailPath().back().route, QStringLiteral("voiceMemo"));
    EXPECT_EQ(home->recordingState(), HomeViewModel::RecordingState::Idle) << "Home itself records nothing";
    // Opening the memo page must not start a recording by itself; that takes a call to start().
    EXPECT_TRUE(active().recordings().isEmpty());
}

// The new-memo screen's microphone picker over the audio server: the
// system default first, then each microphone (never a sink's monitor);
// picking one stores it for the recorder. The server is only polled while
// the new-memo screen is up.
TEST(VoiceMemoDevicePicker, ListsTheServersMicrophonesAndStoresTheChoice)
{
    // The macro brings the pulse object used below into scope. Each microphone added to it reports
    // the source name by which the picker lists it.
    CORVANE_REQUIRE_PULSE(pulse);
    const auto desk = pulse->addMicrophone(QStringLiteral("desk-mic"));
    const auto headset = pulse->addMicrophone(QStringLiteral("headset-mic"));
    ASSERT_TRUE(desk && headset);
    auto context = std::make_shared<PulseContext>();
    ASSERT_TRUE(context->connectToServer()) << context->errorString().toStdString();

    ScreenFixture fixture;
    const ScreenContext &screens = fixture.environment().context();
    ASSERT_TRUE(screens.makeVoiceMemoFlow);
    // The navigator and coordinator are null because this test follows no route. The last argument
    // is the connected audio context, and its presence is what makes the page watch the input
    // devices; the test without an audio server leaves it out.
    VoiceMemoFlowViewModel viewModel(screens.makeVoiceMemoFlow(QString()), fixture.defaults(), nullptr, nullptr,
                                     context);
    InputDevicePickerViewModel &picker = *viewModel.devicePicker();
    auto tester = checkListModel(*picker.entries());
    EXPECT_TRUE(viewModel.watchesInputDevices());

    // Reads the column anew on each call, so the waits below see devices that appear in the
    // meantime.
    const auto uids = [&] { return column(*picker.entries(), "uid"); };
    ASSERT_TRUE(
        waitUntil([&] { return uids().contains(desk->sourceName) && uids().contains(headset->sourceName); }, 10s))
        << uids().join(u',').toStdString();
    EXPECT_EQ(uids().first(), QString()) << "the system default comes first";
    // PulseAudio gives every sink a monitor source whose name ends in ".monitor" by default. The
    // virtual microphones are fed through sinks of their own, so there are monitors here for the
    // picker to leave out.
    for (const QString &uid : uids())
        EXPECT_FALSE(uid.endsWith(QStringLiteral(".monitor"))) << uid.toStdString();
    EXPECT_EQ(picker.selectedIndex(), 0) << "nothing stored: the system default";

    // choose() takes a row number. It is looked up by uid because the order in which the server
    // reports the two microphones is not something the test can rely on.
    picker.choose(int(uids().indexOf(headset->sourceName)));
    // The stored value is the server's source name, not the row. Rows can shift when a device
    // joins, as one does below, while the name still points to the same microphone.
    EXPECT_EQ(fixture.defaults().value(RecordingSettings::inputDevice), headset->sourceName);
    EXPECT_EQ(picker.entries()->value(picker.selectedIndex(), "uid").toString(), headset->sourceName);

    // A microphone plugged in later joins the list.
    const auto later = pulse->addMicrophone(QStringLiteral("usb-mic"));
    ASSERT_TRUE(later);
    // Nothing in the test asks for a refresh; the page has to find the new device itself while it
    // watches.
    EXPECT_TRUE(waitUntil([&] { return uids().contains(later->sourceName); }, 10s));

    // A second page over the same settings shows the stored choice.
    VoiceMemoFlowViewModel again(screens.makeVoiceMemoFlow(QString()), fixture.defaults(), nullptr, nullptr, context);
    // The second page fills its list asynchronously too. Reading the selected row before the
    // headset is listed could not show the stored choice.
    ASSERT_TRUE(
        waitUntil([&] { return column(*again.devicePicker()->entries(), "uid").contains(headset->sourceName); }, 10s));
    EXPECT_EQ(again.devicePicker()->entries()->value(again.devicePicker()->selectedIndex(), "uid").toString(),
              headset->sourceName);

    // Recording stops the polling; the list stays as it was.
    viewModel.start();
    ASSERT_TRUE(waitUntil([&] { return viewModel.screen() == Screen::Active; }, 10s));
    // Watching ends with the new-memo screen, but the entries found so far are kept and not
    // cleared.
    EXPECT_FALSE(viewModel.watchesInputDevices());
    EXPECT_TRUE(uids().contains(headset->sourceName));
    // Ends the recording in an orderly way before the view models and the fixture go out of scope.
    viewModel.finish();
    ASSERT_TRUE(waitUntil([&] { return viewModel.screen() == Screen::Ready; }, 10s));
}

// Without an audio server the picker offers the system default alone.
TEST_F(VoiceMemoScreen, WithoutAnAudioServerThePickerOffersTheSystemDefault)
{
    const ScreenContext &context = fixture.environment().context();
    VoiceMemoFlowViewModel viewModel(context.makeVoiceMemoFlow(QString()), fixture.defaults());
    // Turns the event loop for a moment, so that an entry or a watch that started late would be
    // caught by the checks below.
    spinFor(50ms);
    EXPECT_FALSE(viewModel.watchesInputDevices());
    ASSERT_EQ(viewModel.devicePicker()->entries()->count(), 1);
    EXPECT_EQ(viewModel.devicePicker()->entries()->value(0, "uid").toString(), QString());
    EXPECT_EQ(viewModel.devicePicker()->selectedIndex(), 0);
}

// Paste link over the application's clipboard: what the clipboard holds
// decides the banner, a meeting link goes to the desktop, and a tap first
// closes the last banner.
TEST_F(VoiceMemoScreen, PasteLinkShowsWhyTheClipboardIsNotAMeeting)
{
    const ScreenContext &context = fixture.environment().context();
    VoiceMemoFlowViewModel viewModel(context.makeVoiceMemoFlow(QString()), fixture.defaults());
    // Shared with the handler, so the test can choose the desktop's answer for each row and then
    // see which links were passed on.
    auto opener = std::make_shared<FakeMeetingLinkOpener>(true);
    viewModel.setPasteHandler(std::make_shared<MeetingLinkPasteHandler>(
        std::make_shared<RealMeetingLinkPasteboard>(QGuiApplication::clipboard()), opener));
    // One clipboard content with what it must lead to. The first five rows would be opened by the
    // desktop if they got there, so their messages can come only from the checks made before it.
    struct Case
    {
        const char *clipboard;
        bool opens;          // what the desktop answers
        const char *message; // the banner, empty for none
        bool reachesDesktop; // whether the link is handed to the desktop
    };
    // The rows also pin the reading of the text: surrounding whitespace is ignored, a scheme other
    // than a web one is refused, and the host is compared without regard to case.
    // "US02WEB.zoom.us" is accepted as a subdomain, and "Example.COM" appears in lower case in its
    // message. The order matters: the valid link follows a row that leaves a banner, so its empty
    // message shows that the banner was closed.
    const Case cases[] = {
        {"", true, "The clipboard is empty. Copy a meeting link first.", false},
        {"  \n\t ", true, "The clipboard is empty. Copy a meeting link first.", false},
        {"call me later", true, "The clipboard does not hold a web link.", false},
        {"zoommtg://zoom.us/join?confno=1", true, "The clipboard does not hold a web link.", false},
        {"https://Example.COM/team/standup", true,
         "example.com is not a meeting link. Copy a Zoom, Teams, Meet, Webex, Whereby or Slack call link.", false},
        {"  https://US02WEB.zoom.us/j/123\n", true, "", true},
        {"https://zoom.us/j/456", false, "The meeting link could not be opened.", true},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.clipboard);
        QGuiApplication::clipboard()->setText(QString::fromUtf8(row.clipboard));
        opener->setOutcome(row.opens);
        // The opener's list keeps growing across the rows, so each row compares with the length
        // taken just before its own tap. The last row counts as reaching the desktop although the
        // desktop refuses it.
        const qsizetype opened = opener->openedURLs().size();
        viewModel.pasteLink();
        ASSERT_TRUE(waitUntil([&] { return !viewModel.isPastingLink(); }, 5s));
        EXPECT_EQ(viewModel.pasteLinkErrorText(), QString::fromUtf8(row.message));
        EXPECT_EQ(opener->openedURLs().size() > opened, row.reachesDesktop);
    }
    EXPECT_EQ(viewModel.screen(), Screen::New) << "pasting a link records nothing";

    // The last row has left an error on display, so there is a banner to dismiss here. Reordering
    // the rows to end on the valid link would leave nothing to change and no signal to count.
    QSignalSpy changes(&viewModel, &VoiceMemoFlowViewModel::pasteLinkChanged);
    viewModel.dismissPasteLinkError();
    EXPECT_EQ(viewModel.pasteLinkErrorText(), QString());
    EXPECT_EQ(changes.count(), 1);
}

// A chosen file the pipeline cannot transcribe (here because the default
// speech model is broken, which an import does not offer to repair) ends
// with the reason on the new-memo screen, which stays where it was; nothing
// is stored.
TEST(VoiceMemoImport, AFileThatCannotBeTranscribedSaysSoOnTheNewScreen)
{
    // Declared first and so destroyed last: the lambda below holds a reference to it, and the view
    // model uses its settings and store.
    FlowHarness h;
    auto services = h.services();
    services.makePipeline = [&h] {
        auto pipelineServices = h.store.services();
        pipelineServices.selectEngine = []() -> QCoro::Task<std::shared_ptr<TranscriptionEngine>> {
            // The co_return after the throw is never reached, but it makes the lambda a coroutine.
            // The error is then stored in the task and raised where the task is awaited; without
            // it, the call itself would throw.
            throw EngineSelectorError::modelBroken(QStringLiteral("tiny.en"), "Tiny", "TextDecoder", "missing");
            co_return std::shared_ptr<TranscriptionEngine>();
        };
        return std::make_shared<RecordingPipeline>(std::move(pipelineServices));
    };
    VoiceMemoFlowViewModel viewModel(std::make_shared<VoiceMemoFlow>(std::move(services)), *h.store.defaults);
    // Taken before the import, so the final check compares with whatever the harness's store held
    // already and does not assume that it is empty.
    const std::size_t recordings = h.store.context().fetch<Recording>().size();
    viewModel.importFile(QUrl::fromLocalFile(h.store.dir.writeFile(QStringLiteral("interview.m4a"), "sound")));
    ASSERT_TRUE(waitUntil([&] { return !viewModel.transcriptionErrorText().isEmpty(); }, 30s));
    EXPECT_FALSE(viewModel.isTranscribing());
    // The same kind of error opens the repair dialog for a recorded memo, as the next test shows.
    // For an import it must end as plain error text.
    EXPECT_FALSE(viewModel.modelBrokenSheetVisible()) << "an import is not offered the repair";
    EXPECT_EQ(viewModel.screen(), Screen::New);
    EXPECT_EQ(h.store.context().fetch<Recording>().size(), recordings);
}

// The ready screen's broken-model dialog over the flow's recovery: it names
// the model in its message and first action, offers another installed model
// only when there is one, and each way out keeps the memo ready.
TEST(VoiceMemoModelBroken, TheDialogNamesTheModelAndEveryWayOutKeepsTheMemo)
{
    // The three ways out of the dialog that keep the current model choice. Using the other
    // installed model is covered only by the text of its button, not by pressing it.
    enum class Action { redownload, cancel, dismiss };
    struct Row
    {
        const char *name;
        std::vector<int> installed; // catalog entries, registered in this order
        // Index into the catalog of the model the dialog should offer instead, or nothing when the
        // broken one is the sole model installed.
        std::optional<int> fallback;
        Action action;
    };
    const std::vector<Row> rows{
        {"with another model, download again", {0, 1}, 1, Action::redownload},
        {"alone, cancel", {0}, std::nullopt, Action::cancel},
        {"with another model, closed by the window", {0, 1}, 1, Action::dismiss},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A new harness for each row, so that models registered for one row cannot turn up as the
        // fallback in the next.
        FlowHarness h;
        auto models = std::make_shared<StoredModelStore>(h.store.context(),
                                                         QUrl::fromLocalFile(h.store.dir.filePath("Models")));
        for (const int index : row.installed) {
            const ModelCatalogEntry &entry = curatedCatalog().at(std::size_t(index));
            runTask(
                models->registerModel(entry, QUrl::fromLocalFile(h.store.dir.filePath("Models/" + entry.variantID))));
        }
        // Catalog entry 0 is the broken one throughout, and each row registers it. In the rows
        // with {0, 1}, entry 1 is therefore the model left to offer.
        const QString broken = curatedCatalog().at(0).variantID;
        auto services = h.services();
        services.modelStore = models;
        services.makePipeline = h.brokenModelPipelines(broken);
        VoiceMemoFlowViewModel viewModel(std::make_shared<VoiceMemoFlow>(std::move(services)), *h.store.defaults);
        EXPECT_FALSE(viewModel.modelBrokenSheetVisible());
        EXPECT_EQ(viewModel.modelBrokenMessage(), QString());
        viewModel.start();
        ASSERT_TRUE(waitUntil([&] { return viewModel.screen() == Screen::Active; }, 10s));
        // Gives the memo a mark whose survival is checked at the end of the row, after the dialog
        // has been left.
        viewModel.dropMarker();
        viewModel.finish();
        ASSERT_TRUE(waitUntil([&] { return viewModel.screen() == Screen::Ready; }, 10s));

        QSignalSpy changes(&viewModel, &VoiceMemoFlowViewModel::modelBrokenChanged);
        viewModel.transcribe();
        ASSERT_TRUE(waitUntil([&] { return viewModel.modelBrokenSheetVisible(); }, 10s));
        EXPECT_GT(changes.count(), 0);
        EXPECT_FALSE(viewModel.isTranscribing());
        // A broken model is reported through the dialog alone; filling the general error text as
        // well would tell the user twice.
        EXPECT_EQ(viewModel.transcriptionErrorText(), QString()) << "the dialog, not a generic error";
        EXPECT_EQ(viewModel.modelBrokenMessage(),
                  QStringLiteral("Tiny is damaged or incomplete, so this memo could not be transcribed. "
                                 "The recording is safe."));
        EXPECT_EQ(viewModel.modelBrokenRedownloadText(), QStringLiteral("Download Tiny again"));
        // With entries 0 and 1 installed the text carries the display name of entry 1. With entry
        // 0 alone it is empty, meaning there is no other model to offer.
        EXPECT_EQ(
            viewModel.modelBrokenFallbackText(),
            row.fallback
                ? QStringLiteral("Use %1 instead").arg(curatedCatalog().at(std::size_t(*row.fallback)).displayName)
                : QString());
        EXPECT_FALSE(viewModel.isRecoveringModel());

        // Subscribed before the action, so that the event sent by the redownload case is not
        // missed. tryReceive() does not wait, so the event has to be on the bus by the time
        // openLocalModelsSettings() returns.
        auto events = h.bus.subscribe();
        switch (row.action) {
        case Action::redownload:
            viewModel.openLocalModelsSettings();
            EXPECT_EQ(events.tryReceive(), AppEvent::openSettings(SettingsCategory::localModels));
            EXPECT_EQ(viewModel.modelBrokenMessage(), QString());
            break;
        case Action::cancel:
            viewModel.cancelModelBrokenRecovery();
            EXPECT_EQ(viewModel.modelBrokenMessage(), QString());
            break;
        case Action::dismiss:
            // Stands for the window closing the dialog by setting the property, without a call to
            // the cancel action. It must leave the memo in the same state as the other two ways
            // out.
            viewModel.setModelBrokenSheetVisible(false);
            break;
        }
        EXPECT_FALSE(viewModel.modelBrokenSheetVisible());
        EXPECT_EQ(viewModel.screen(), Screen::Ready) << "the memo stays for another try";
        EXPECT_EQ(viewModel.markerCount(), 1) << "with its marks";
    }
}

TEST(VoiceMemoScreenshots, EachScreenInLightAndDark)
{
    // Each scheme gets its own fixture, so the second round starts again from the new-memo screen
    // with no recording, and the scheme ends up in the picture's name.
    for (const auto scheme : {ScreenFixture::Scheme::light, ScreenFixture::Scheme::dark}) {
        const char *suffix = scheme == ScreenFixture::Scheme::dark ? "dark" : "light";
        ScreenFixture fixture;
        ASSERT_NE(fixture.show(QStringLiteral("voiceMemo"), {1200, 760}, scheme), nullptr);
        fixture.grab(QStringLiteral("voice-memo-new-1200x760-%1").arg(QLatin1String(suffix)));
        auto *viewModel = qobject_cast<VoiceMemoFlowViewModel *>(fixture.viewModel());
        ASSERT_NE(viewModel, nullptr);
        viewModel->setRecordingName(QStringLiteral("Product sync"));
        viewModel->start();
        ASSERT_TRUE(waitUntil([&] { return viewModel->screen() == Screen::Active; }, 10s));
        viewModel->dropMarker();
        ASSERT_TRUE(waitUntil([&] { return viewModel->markerToastVisible(); }));
        viewModel->startNewTake();
        ASSERT_TRUE(waitUntil([&] { return viewModel->takes()->count() == 2; }));
        // Waited for, so that the booth picture shows the stage with words and does not depend on
        // how soon recognition answers.
        ASSERT_TRUE(waitUntil([&] { return viewModel->hasLiveTranscript(); }, 10s)) << "the live words arrive";
        viewModel->openNoteComposer();
        viewModel->setNoteBody(QStringLiteral("Pricing question from Dana"));
        // A pause with the event loop running, to let the page catch up with the state set above
        // before the picture is taken. The shorter pauses further down serve the same end.
        spinFor(400ms);
        fixture.grab(QStringLiteral("voice-memo-booth-1200x760-%1").arg(QLatin1String(suffix)));
        // The composer is closed before the layout is switched, so it does not stay open into the
        // classic pictures.
        viewModel->cancelNoteComposer();
        // The classic recording screen, recording and paused.
        fixture.defaults().setValue(VoiceMemoScreenSettings::recordingRedesignEnabled, false);
        // The flag was changed in the middle of a recording: the same memo goes on and just its
        // layout is replaced, so no second start is needed.
        spinFor(300ms);
        fixture.grab(QStringLiteral("voice-memo-classic-1200x760-%1").arg(QLatin1String(suffix)));
        viewModel->togglePause();
        ASSERT_TRUE(waitUntil([&] { return viewModel->isPaused(); }));
        spinFor(300ms);
        fixture.grab(QStringLiteral("voice-memo-classic-paused-1200x760-%1").arg(QLatin1String(suffix)));
        // Puts the booth layout back before the memo is finished. The memo is still paused at this
        // point, so the wait below also relies on finish() working from a pause.
        fixture.defaults().setValue(VoiceMemoScreenSettings::recordingRedesignEnabled, true);
        viewModel->finish();
        ASSERT_TRUE(waitUntil([&] { return viewModel->screen() == Screen::Ready; }, 10s));
        spinFor(100ms);
        fixture.grab(QStringLiteral("voice-memo-ready-1200x760-%1").arg(QLatin1String(suffix)));
    }
}

// The booth's and the review's counts read in the text table's plural forms:
// "1 marker", "2 markers", never "1 markers"; the review's length is written
// as every other length ("0:00", not "00:00").
TEST(VoiceMemoCounts, TheBoothAndTheReviewSayTheirCountsInPluralForms)
{
    ScreenFixture fixture;
    QQuickItem *view = fixture.show(QStringLiteral("voiceMemo"), {1200, 760});
    ASSERT_NE(view, nullptr);
    auto *viewModel = qobject_cast<VoiceMemoFlowViewModel *>(fixture.viewModel());
    ASSERT_NE(viewModel, nullptr);
    viewModel->start();
    ASSERT_TRUE(waitUntil([&] { return viewModel->screen() == Screen::Active; }, 10s));
    // Looks the item up again on each call, since the page shows different items as the screen
    // changes. A missing item yields "<no boothMarkCount>" and the like, so a failure tells an
    // absent item from a wrong text.
    const auto textOf = [&](const char *name) {
        QQuickItem *item = findQuickItem(view, QString::fromLatin1(name));
        return item ? item->property("text").toString() : QStringLiteral("<no %1>").arg(QLatin1String(name));
    };

    // Totals to reach, not amounts to add. The loops below can only add, so neither number may go
    // down from one step to the next.
    struct Step
    {
        int markers;
        int notes;
        QString booth;
    };
    // Covers zero, one and two of each kind. Zero takes the plural form in English, and the second
    // step mixes a singular with a plural, so the two counts have to choose their forms
    // separately.
    const std::vector<Step> steps = {{0, 0, QStringLiteral("0 markers · 0 notes")},
                                     {1, 0, QStringLiteral("1 marker · 0 notes")},
                                     {1, 1, QStringLiteral("1 marker · 1 note")},
                                     {2, 2, QStringLiteral("2 markers · 2 notes")}};
    for (const Step &step : steps) {
        // Adds what is missing: going from {1, 1} to {2, 2} takes one marker and one note. Waiting
        // for the count to pass its earlier value keeps the loop from dropping another marker
        // while the first is still under way.
        while (viewModel->markerCount() < step.markers) {
            const int before = viewModel->markerCount();
            viewModel->dropMarker();
            ASSERT_TRUE(waitUntil([&] { return viewModel->markerCount() > before; }));
        }
        while (viewModel->noteCount() < step.notes) {
            viewModel->openNoteComposer();
            viewModel->setNoteBody(QStringLiteral("a note"));
            // A new spy for each save, so the count of 1 refers to this note alone.
            QSignalSpy saved(viewModel, &VoiceMemoFlowViewModel::noteSaved);
            viewModel->saveNoteComposer();
            ASSERT_TRUE(saved.count() == 1 || saved.wait(5000));
        }
        // The label follows the view model through its bindings, so its text is polled and not
        // read once.
        EXPECT_TRUE(waitUntil([&] { return textOf("boothMarkCount") == step.booth; }, 5s))
            << textOf("boothMarkCount").toStdString() << " for " << step.markers << "/" << step.notes;
    }

    viewModel->finish();
    ASSERT_TRUE(waitUntil([&] { return viewModel->screen() == Screen::Ready; }, 10s));
    const QString summary = textOf("readySummary");
    EXPECT_TRUE(summary.endsWith(QStringLiteral(" · 1 take · 2 markers · 2 notes"))) << summary.toStdString();
    // The summary's first part, before the first separator, must be exactly the length the view
    // model reports; for "0:03 · 1 take · …" that is "0:03".
    EXPECT_EQ(summary.section(QStringLiteral(" · "), 0, 0), viewModel->elapsedText());
    // A memo under a minute begins with "0:". A length written as "00:03" would fail, because its
    // second character is another zero.
    EXPECT_TRUE(viewModel->elapsedText().startsWith(QStringLiteral("0:"))) << viewModel->elapsedText().toStdString();
}

// The booth over the microphone recorder: while espeak-ng speech plays into
// the virtual microphone the meter rises with the voice; silence brings it
// back down. The memo ends ready with what was heard.
TEST(VoiceMemoBoothWithSpeech, TheMeterFollowsTheVoiceOnTheMicrophone)
{
    if (!speechToolsAvailable())
        GTEST_SKIP() << "espeak-ng is not installed";
    CORVANE_REQUIRE_PULSE(pulse);
    const auto microphone = pulse->addMicrophone(QStringLiteral("booth-mic"));
    ASSERT_TRUE(microphone.has_value());
    TempDir dir;
    const QString speech = dir.filePath(QStringLiteral("speech.wav"));
    ASSERT_TRUE(speakToWav(QStringLiteral("This memo is about the budget for the second quarter."), speech));

    ScreenFixture fixture;
    // Names the virtual microphone as the chosen input before the recorder is built, so the
    // recording does not fall back to the machine's default device.
    fixture.defaults().setValue(RecordingSettings::inputDevice, microphone->sourceName);
    auto context = std::make_shared<PulseContext>();
    ASSERT_TRUE(context->connectToServer()) << context->errorString().toStdString();
    auto recorder = std::make_shared<MicrophoneRecorder>(fixture.defaults(), context);
    // This and the coordinator below are local to the test and separate from the fixture's own
    // services. They are declared before the view model, so they are still alive when it and its
    // flow are destroyed.
    FakePermissionsService permissions({{PermissionKind::microphone, PermissionStatus::granted}});
    ActiveRecordingsCoordinator activeRecordings;
    VoiceMemoFlow::Services services{recorder, permissions, activeRecordings, fixture.store().mainContext(),
                                     fixture.defaults()};
    VoiceMemoFlowViewModel viewModel(std::make_shared<VoiceMemoFlow>(std::move(services), QStringLiteral("Budget")),
                                     fixture.defaults());

    viewModel.start();
    ASSERT_TRUE(waitUntil([&] { return viewModel.screen() == Screen::Active; }, 10s));
    // Silence first: the meter stays low.
    double quiet = 0;
    // Long enough for some silent input to arrive, so that the level read next is a baseline from
    // the running recorder.
    spinFor(600ms);
    quiet = viewModel.meterLevel();

    auto player = pulse->play(speech, microphone->feedSinkName);
    ASSERT_NE(player, nullptr);
    double loudest = 0;
    QString loudestGain;
    // The condition also does the sampling: each poll keeps the highest level seen so far, and the
    // wait ends when the player process has exited. A peak that falls between two polls is not
    // seen, so the limits below are loose.
    ASSERT_TRUE(waitUntil(
        [&] {
            if (viewModel.meterLevel() > loudest) {
                loudest = viewModel.meterLevel();
                loudestGain = viewModel.gainLabel();
            }
            return player->state() == QProcess::NotRunning;
        },
        30s));
    // Measured against the silent baseline, so noise alone cannot pass. On the 80 dB scale of the
    // first test, a difference of 0.2 is 16 dB, and a level of 0.4 corresponds to -48 dB.
    EXPECT_GT(loudest, quiet + 0.2) << "quiet " << quiet << ", loudest " << loudest;
    EXPECT_GT(loudest, 0.4) << "speech lights more than a third of the meter";
    EXPECT_NE(loudestGain, QStringLiteral("Auto · -160 dB")) << loudestGain.toStdString();

    viewModel.dropMarker();
    ASSERT_TRUE(waitUntil([&] { return viewModel.markerCount() == 1; }));
    // Must be checked while still recording. Finishing sets the level to 0 by itself, which would
    // hide a meter that stays up after the voice has ended.
    ASSERT_TRUE(waitUntil([&] { return viewModel.meterLevel() < loudest - 0.2; }, 10s))
        << "the meter falls back after the voice";

    viewModel.finish();
    ASSERT_TRUE(waitUntil([&] { return viewModel.screen() == Screen::Ready; }, 15s));
    EXPECT_GT(viewModel.elapsedSeconds(), 2.0) << "the memo holds the spoken sentence";
    EXPECT_DOUBLE_EQ(viewModel.meterLevel(), 0.0) << "a finished memo shows no level";
}
