// A voice memo in the real program: Home's record button opens the memo
// page; a title is typed and recording starts; espeak-ng speech plays into
// the private PulseAudio server's virtual microphone (the default source)
// while a marker and a second take are added from the keyboard;
// Finish shows the ready screen; Transcribe stores the memo with its marks
// and opens its transcript. Screenshots of each screen in the light scheme,
// and the memo page in the dark scheme. The new-memo screen's ways in, in
// both schemes: the microphone picker listing the server's two microphones,
// a paste of a link that is no meeting with its banner, and the audio file
// chooser; and a memo scheduled into the calendar folder. A default speech model
// whose files are gone raises the ready screen's broken-model dialog.
#include "Models/InstalledModel.h"
#include "Models/Marker.h"
#include "Models/Recording.h"
#include "Models/Take.h"
#include "Permissions/PermissionsSettings.h"
#include "Models/Transcript.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Calendar/VdirCalendarStore.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"
#include "Corvane/Screens/VoiceMemo/VoiceMemoScreenSettings.h"

#include "support/PulseFixture.h"
#include "support/RunTask.h"
#include "support/SpeechFixture.h"
#include "support/TempDir.h"
#include "support/WhisperTestModel.h"
#include "support/Screens/DarkSchemePortal.h"
#include "support/Screens/ProgramAnalytics.h"
#include "support/Screens/SpokenSentences.h"
#include "support/Screens/StoredWords.h"
#include "support/Screens/StreamingTestModel.h"
#include "support/WordErrorRate.h"
#include "support/Screens/ScreenProgram.h"
#include "support/Screens/VoiceMemoProgramSteps.h"

#include <QDir>
#include <QRegularExpression>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

using namespace VoiceMemoProgramSteps;

void seedVoiceMemoModel(ScreenProgram &program)
{
    EXPECT_TRUE(program.installTestSpeechModel());
}

const QStringList kVoiceMemoCategories = categories({QStringLiteral("com.norrik.Corvane.MeetingLinkPasteHandler")});

// The microphone picker in the new-memo screen's toolbar (its middle; the
// picker is 240 wide, 16 from the window's right edge).
const QPoint kDevicePicker(-16 - 120, 26);

// The new-memo screen's ways in, in one scheme: the picker opened and the
// second microphone picked, a link that is no meeting pasted, and the file
// chooser opened and closed.
void driveTheNewMemoScreen(PulseFixture &pulse, bool dark)
{
    const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
    const auto desk = pulse.addMicrophone(QStringLiteral("desk_mic"));
    const auto headset = pulse.addMicrophone(QStringLiteral("headset_mic"));
    ASSERT_TRUE(desk && headset);
    ASSERT_TRUE(pulse.setDefaultSource(desk->sourceName));

    ScreenProgram program(kVoiceMemoCategories);
    if (dark && !program.preferDarkScheme())
        GTEST_SKIP() << "the session already has a settings portal";
    seedVoiceMemoModel(program);
    ASSERT_TRUE(program.start());
    openNewMemo(program);
    if (::testing::Test::HasFatalFailure())
        return;

    // The title field has the keyboard: a link that is no meeting is typed,
    // copied, and pasted through the third action (Start, the file chooser,
    // then paste).
    program.type(QStringLiteral("https://Example.com/standup"));
    program.press(QStringLiteral("ctrl+a"));
    program.press(QStringLiteral("ctrl+c"));
    program.press(QStringLiteral("Tab"));
    program.press(QStringLiteral("Tab"));
    program.press(QStringLiteral("Tab"));
    program.press(QStringLiteral("space"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Paste-link tap rejected")));
    EXPECT_TRUE(program.log().contains(QStringLiteral("notMeetingHost(\"example.com\")")))
        << program.log().toStdString();
    program.screenshot(QStringLiteral("voice-memo-program-paste-link-") + scheme);

    // The file chooser, from the action before it; it is drawn inside the
    // main window, not as a window of its own.
    program.press(QStringLiteral("shift+Tab"));
    const QImage beforeChooser = program.screenshot(QStringLiteral("voice-memo-program-file-chooser-") + scheme);
    program.press(QStringLiteral("space"));
    const QImage chooser = program.screenshotOnceChanged(QStringLiteral("voice-memo-program-file-chooser-") + scheme,
                                                         beforeChooser);
    ASSERT_FALSE(chooser.isNull()) << "the file chooser opens";
    program.press(QStringLiteral("Escape"));
    const QImage closed = program.screenshotOnceChanged(QStringLiteral("voice-memo-program-device-picker-") + scheme,
                                                        chooser);
    ASSERT_FALSE(closed.isNull()) << "Escape closes the file chooser";

    // The picker lists both microphones; the second one is picked from the
    // keyboard, and the picker then names it.
    program.click(kDevicePicker);
    const QImage open = program.screenshotOnceChanged(QStringLiteral("voice-memo-program-device-picker-") + scheme,
                                                      closed);
    ASSERT_FALSE(open.isNull()) << "the picker opens";
    program.press(QStringLiteral("Down"));
    program.press(QStringLiteral("Down"));
    program.press(QStringLiteral("Return"));
    EXPECT_FALSE(
        program.screenshotOnceChanged(QStringLiteral("voice-memo-program-device-picked-") + scheme, open).isNull());
}

} // namespace

TEST(VoiceMemoProgram, TheNewMemoScreensWaysInLight)
{
    CORVANE_REQUIRE_PULSE(pulse);
    driveTheNewMemoScreen(*pulse, false);
}

TEST(VoiceMemoProgram, TheNewMemoScreensWaysInDark)
{
    CORVANE_REQUIRE_PULSE(pulse);
    driveTheNewMemoScreen(*pulse, true);
}

// The default model's files are gone: Transcribe now raises the dialog that
// names it and offers the installed model that still works; Cancel keeps the
// memo ready.
TEST(VoiceMemoProgram, ABrokenDefaultModelRaisesTheRecoveryDialog)
{
    CORVANE_REQUIRE_PULSE(pulse);
    ASSERT_TRUE(pulse->addDefaultMicrophone(QStringLiteral("desk_mic")).has_value());
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        ScreenProgram program(kVoiceMemoCategories);
        if (dark && !program.preferDarkScheme())
            GTEST_SKIP() << "the session already has a settings portal";
        EXPECT_FALSE(
            makeWhisperTestModelFolder(program.dataFolder() + QStringLiteral("/Models"), QStringLiteral("tiny.en"))
                .isEmpty());
        program.seed([](ModelContext &context) {
            context.insert(InstalledModel::make(QUuid::createUuid(), QStringLiteral("base.en"), QStringLiteral("Base"),
                                                142, QDateTime::currentDateTimeUtc(), QStringLiteral("base.en"),
                                                std::nullopt, true));
            context.insert(InstalledModel::make(QUuid::createUuid(), QStringLiteral("tiny.en"), QStringLiteral("Tiny"),
                                                75, QDateTime::currentDateTimeUtc().addSecs(-60),
                                                QStringLiteral("tiny.en"), std::nullopt, false));
        });
        ASSERT_TRUE(program.start());
        startMemo(program);
        if (::testing::Test::HasFatalFailure())
            return;
        finishMemo(program);
        if (::testing::Test::HasFatalFailure())
            return;
        program.press(QStringLiteral("space"));
        ASSERT_TRUE(program.waitForLog(QStringLiteral("model-broken recovery offered"), 60s))
            << program.log().toStdString();
        EXPECT_TRUE(program.log().contains(QStringLiteral("variant=base.en")));
        EXPECT_TRUE(program.log().contains(QStringLiteral("fallback=tiny.en")));
        program.screenshot(QStringLiteral("voice-memo-program-model-broken-") + QLatin1String(dark ? "dark" : "light"));
        program.press(QStringLiteral("Escape"));
        program.screenshot(QStringLiteral("voice-memo-program-model-broken-closed-")
                           + QLatin1String(dark ? "dark" : "light"));
    }
}

TEST(VoiceMemoProgram, RecordsSpeechWithAMarkerAndTwoTakesThenOpensTheTranscript)
{
    if (!speechToolsAvailable())
        GTEST_SKIP() << "espeak-ng is not installed";
    CORVANE_REQUIRE_PULSE(pulse);
    const auto microphone = pulse->addDefaultMicrophone(QStringLiteral("desk_mic"));
    ASSERT_TRUE(microphone.has_value());
    TempDir dir;
    const QString speech = dir.filePath(QStringLiteral("memo.wav"));
    ASSERT_TRUE(
        speakToWav(QStringLiteral("Hello from the booth. This memo is about the budget for the spring."), speech));

    ScreenProgram program(kVoiceMemoCategories);
    seedVoiceMemoModel(program);
    ASSERT_TRUE(program.start());

    openNewMemo(program);
    if (::testing::Test::HasFatalFailure())
        return;
    program.screenshot(QStringLiteral("voice-memo-program-new-light"));
    program.type(QStringLiteral("Budget memo"));
    pressStart(program);
    if (::testing::Test::HasFatalFailure())
        return;

    auto player = pulse->play(speech, microphone->feedSinkName);
    ASSERT_NE(player, nullptr);
    program.press(QStringLiteral("ctrl+m"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Marker dropped at")));
    program.press(QStringLiteral("ctrl+t"));
    ASSERT_TRUE(player->waitForFinished(30000));
    program.screenshot(QStringLiteral("voice-memo-program-booth-light"));

    finishMemo(program);
    if (::testing::Test::HasFatalFailure())
        return;
    program.screenshot(QStringLiteral("voice-memo-program-ready-light"));
    program.press(QStringLiteral("space"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Voice Memo transcribeNow")));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Attached pending rows: takes=2 markers=1 notes=0"), 120s))
        << program.log().toStdString();
    program.screenshot(QStringLiteral("voice-memo-program-transcript-light"));

    ModelContainer container(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                             ModelConfiguration::file(program.dataFolder() + QStringLiteral("/Corvane.sqlite")));
    ModelContext &stored = container.mainContext();
    const auto recordings = stored.fetch<Recording>();
    ASSERT_EQ(recordings.size(), 1u);
    EXPECT_EQ(recordings.front()->title(), QStringLiteral("Budget memo"));
    EXPECT_GT(recordings.front()->durationSeconds(), 2.0) << "the memo holds the spoken sentence";
    EXPECT_EQ(stored.fetch<Transcript>().size(), 1u);
    EXPECT_EQ(stored.fetch<Marker>().size(), 1u);
    EXPECT_EQ(stored.fetch<Take>().size(), 2u);
}

// Minimised, nothing of the booth can be seen: the recorder measures no
// levels until the window shows again, and the memo goes on recording
// meanwhile. Shown again, the booth's meter follows the speech.
TEST(VoiceMemoProgram, MinimisedTheBoothMeasuresNoLevelsUntilItShowsAgain)
{
    if (!speechToolsAvailable())
        GTEST_SKIP() << "espeak-ng is not installed";
    CORVANE_REQUIRE_PULSE(pulse);
    const auto microphone = pulse->addDefaultMicrophone(QStringLiteral("desk_mic"));
    ASSERT_TRUE(microphone.has_value());
    TempDir dir;
    const QString speech = dir.filePath(QStringLiteral("memo.wav"));
    ASSERT_TRUE(speakToWav(QStringLiteral("The budget review moved to Thursday, so the printer order waits until "
                                          "the team has seen the numbers and agreed on the plan."),
                           speech));

    ScreenProgram program(categories({QStringLiteral("com.norrik.Corvane.MicrophoneRecorder")}));
    ASSERT_TRUE(program.start());
    startMemo(program, QStringLiteral("Minimised memo"));
    if (::testing::Test::HasFatalFailure())
        return;
    auto player = pulse->play(speech, microphone->feedSinkName);
    ASSERT_NE(player, nullptr);
    TestDisplay::xdotool({QStringLiteral("windowminimize"), QStringLiteral("--sync"), program.mainWindow()});
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Input levels not watched"))) << program.log().toStdString();
    TestDisplay::activate(program.mainWindow());
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Input levels watched again"))) << program.log().toStdString();
    ASSERT_TRUE(player->waitForFinished(30000));
    program.screenshot(QStringLiteral("voice-memo-program-booth-shown-again-light"));
    finishMemo(program);
    if (::testing::Test::HasFatalFailure())
        return;

    ModelContainer container(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                             ModelConfiguration::file(program.dataFolder() + QStringLiteral("/Corvane.sqlite")));
    const auto recordings = container.mainContext().fetch<Recording>();
    ASSERT_EQ(recordings.size(), 1u);
    EXPECT_GT(recordings.front()->durationSeconds(), 4.0) << "the memo recorded on while minimised";
}

// Schedule from the new-memo screen: the sheet opens with the typed title
// (one that looks like calendar-file structure), Return saves it into the
// calendar folder of the settings as one event file, and the sheet closes.
// Screenshots of the sheet in both schemes.
TEST(VoiceMemoProgram, SchedulesTheMemoIntoTheCalendarFolder)
{
    CORVANE_REQUIRE_PULSE(pulse);
    ASSERT_TRUE(pulse->addDefaultMicrophone(QStringLiteral("desk_mic")).has_value());
    for (const bool dark : {false, true}) {
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        SCOPED_TRACE(scheme.toStdString());
        TempDir calendars;
        calendars.writeFile(QStringLiteral("memos/displayname"), "Memos");
        ScreenProgram program(kVoiceMemoCategories
                              + QStringList{QStringLiteral("com.norrik.Corvane.VoiceMemoScheduleVM"),
                                            QStringLiteral("com.norrik.Corvane.Permissions")});
        if (dark && !program.preferDarkScheme())
            GTEST_SKIP() << "the session already has a settings portal";
        program.configure(
            [&](UserDefaults &defaults) { defaults.setValue(PermissionsSettings::calendarFolder, calendars.path()); });
        seedVoiceMemoModel(program);
        ASSERT_TRUE(program.start());
        openNewMemo(program);
        if (::testing::Test::HasFatalFailure())
            return;
        program.type(QStringLiteral("Q&A, plan; BEGIN:VEVENT"));
        // Start, the file chooser, paste link, then Schedule.
        for (int i = 0; i < 4; ++i)
            program.press(QStringLiteral("Tab"));
        const QImage before = program.screenshot(QStringLiteral("voice-memo-program-schedule-") + scheme);
        program.press(QStringLiteral("space"));
        ASSERT_TRUE(program.waitForLog(QStringLiteral("status(calendar) -> granted")));
        const QImage sheet = program.screenshotOnceChanged(QStringLiteral("voice-memo-program-schedule-") + scheme,
                                                           before);
        ASSERT_FALSE(sheet.isNull()) << "the schedule sheet opens";

        program.press(QStringLiteral("Return"));
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Voice memo scheduled"))) << program.log().toStdString();
        EXPECT_FALSE(
            program.screenshotOnceChanged(QStringLiteral("voice-memo-program-scheduled-") + scheme, sheet).isNull())
            << "the sheet closes";
        const QStringList events =
            QDir(calendars.filePath(QStringLiteral("memos"))).entryList({QStringLiteral("*.ics")}, QDir::Files);
        ASSERT_EQ(events.size(), 1);
        const QDateTime now = QDateTime::currentDateTime();
        const QList<CalendarOccurrence> read = VdirCalendarStore(calendars.path()).occurrences(now, now.addDays(1));
        ASSERT_EQ(read.size(), 1);
        EXPECT_EQ(read.first().title, QStringLiteral("Q&A, plan; BEGIN:VEVENT"));
        EXPECT_EQ(read.first().start.secsTo(read.first().end), 3600);
        ASSERT_TRUE(read.first().notes);
        EXPECT_TRUE(read.first().notes->contains(
            QStringLiteral("corvane://voice-memo/new?title=Q%26A%2C%20plan%3B%20BEGIN%3AVEVENT")))
            << read.first().notes->toStdString();
    }
}

TEST(VoiceMemoProgram, TheMemoPageFollowsTheDarkScheme)
{
    CORVANE_REQUIRE_PULSE(pulse);
    ASSERT_TRUE(pulse->addDefaultMicrophone(QStringLiteral("desk_mic")).has_value());
    DarkSchemePortal portal;
    if (!portal.registerOnSessionBus())
        GTEST_SKIP() << "the session already has a settings portal";
    ScreenProgram program(kVoiceMemoCategories);
    seedVoiceMemoModel(program);
    ASSERT_TRUE(program.start());
    openNewMemo(program);
    if (::testing::Test::HasFatalFailure())
        return;
    program.screenshot(QStringLiteral("voice-memo-program-new-dark"));
    pressStart(program);
    if (::testing::Test::HasFatalFailure())
        return;
    program.press(QStringLiteral("ctrl+m"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Marker dropped at")));
    program.screenshot(QStringLiteral("voice-memo-program-booth-dark"));
    finishMemo(program);
    if (::testing::Test::HasFatalFailure())
        return;
    program.screenshot(QStringLiteral("voice-memo-program-ready-dark"));
}

namespace {

// How many times the program recorded the analytics event `name`, once it
// has recorded it at least once (none when it never did).
qsizetype recordedTimes(const ScreenProgram &program, const QString &name)
{
    if (!ProgramAnalytics::waitFor(program, name))
        return 0;
    const QStringList events = ProgramAnalytics::events(program);
    return std::count_if(events.begin(), events.end(),
                         [&](const QString &event) { return event == name || event.startsWith(name + u' '); });
}

// In main-window coordinates (the kit's 1280×840 window), measured on the
// program's screenshots: the classic recording screen's big record button
// and its Finish button, and the booth's install-streaming link under its
// placeholder, in the middle of the stage.
const QPoint kClassicRecordButton(338, 466);
const QPoint kClassicFinishButton(719, 607);
const QPoint kInstallStreamingLink(745, 470);

void recordOnTheClassicScreen(PulseFixture &pulse, bool dark)
{
    const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
    const auto microphone = pulse.addMicrophone(QStringLiteral("desk_mic"));
    ASSERT_TRUE(microphone.has_value());
    ASSERT_TRUE(pulse.setDefaultSource(microphone->sourceName));
    ProgramAnalytics analytics;
    ScreenProgram program(kVoiceMemoCategories);
    if (dark && !program.preferDarkScheme())
        GTEST_SKIP() << "the session already has a settings portal";
    program.configure(
        [](UserDefaults &defaults) { defaults.setValue(VoiceMemoScreenSettings::recordingRedesignEnabled, false); });
    seedVoiceMemoModel(program);
    ASSERT_TRUE(program.start());
    startMemo(program, QStringLiteral("Classic memo"));
    if (::testing::Test::HasFatalFailure())
        return;
    program.screenshot(QStringLiteral("voice-memo-program-classic-recording-") + scheme);
    // What opening the page cost is another matter: the classic screen's own
    // steps from here on keep the GUI thread free.
    const qsizetype openingStalls = program.stalls().size();

    // The big button pauses a recording memo and resumes a paused one.
    program.click(kClassicRecordButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("recording paused"))) << program.log().toStdString();
    program.screenshot(QStringLiteral("voice-memo-program-classic-paused-") + scheme);
    program.click(kClassicRecordButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("recording resumed")));
    program.click(kClassicFinishButton);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("recording finished")));
    EXPECT_EQ(recordedTimes(program, QStringLiteral("voice_memo_paused")), 1);
    EXPECT_EQ(recordedTimes(program, QStringLiteral("voice_memo_resumed")), 1);
    EXPECT_EQ(recordedTimes(program, QStringLiteral("voice_memo_finished")), 1);
    const QStringList stalls = program.stalls().mid(openingStalls);
    EXPECT_TRUE(stalls.isEmpty()) << stalls.join(u'\n').toStdString();
}

} // namespace

// With the recording-redesign flag off, a memo records on the classic
// screen: the header, the record panel and Finish with Pause beside it.
TEST(VoiceMemoProgram, TheClassicRecordingScreenPausesResumesAndFinishesLight)
{
    CORVANE_REQUIRE_PULSE(pulse);
    recordOnTheClassicScreen(*pulse, false);
}

TEST(VoiceMemoProgram, TheClassicRecordingScreenPausesResumesAndFinishesDark)
{
    CORVANE_REQUIRE_PULSE(pulse);
    recordOnTheClassicScreen(*pulse, true);
}

// No streaming model here: the booth's placeholder offers to install one;
// the link is counted once and opens the settings at the local models,
// while the memo goes on recording.
TEST(VoiceMemoProgram, WithoutAStreamingModelTheBoothOffersToInstallOne)
{
    CORVANE_REQUIRE_PULSE(pulse);
    ASSERT_TRUE(pulse->addDefaultMicrophone(QStringLiteral("desk_mic")).has_value());
    ProgramAnalytics analytics;
    ScreenProgram program(kVoiceMemoCategories
                          + QStringList{QStringLiteral("com.norrik.Corvane.VoiceMemoBooth"),
                                        QStringLiteral("com.norrik.Corvane.LocalModelsVM")});
    seedVoiceMemoModel(program);
    ASSERT_TRUE(program.start());
    startMemo(program);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(program.waitForLog(QStringLiteral("No live recognition here")));
    program.screenshot(QStringLiteral("voice-memo-program-booth-install-link-light"));
    const QString listed = QStringLiteral(" catalog models and ");
    const int listedBefore = int(program.log().count(listed));
    program.click(kInstallStreamingLink);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Live transcript install link tapped — entry_point=voiceMemoBooth")));
    const QString settings = program.waitForWindow(QStringLiteral("Settings"));
    EXPECT_FALSE(settings.isEmpty()) << "the settings window opens";
    if (!settings.isEmpty()) {
        // Shot once its local-models pane has listed the models.
        EXPECT_TRUE(program.waitForLog(listed, listedBefore + 1, 60s));
        program.screenshot(QStringLiteral("voice-memo-program-booth-install-settings-light"), settings);
    }
    ASSERT_EQ(recordedTimes(program, QStringLiteral("live_transcript_install_link_tapped")), 1);
    EXPECT_TRUE(ProgramAnalytics::events(program).contains(
        QStringLiteral("live_transcript_install_link_tapped {\"entry_point\":\"voiceMemoBooth\"}")))
        << ProgramAnalytics::events(program).join(u'\n').toStdString();
    EXPECT_FALSE(program.log().contains(QStringLiteral("recording finished"))) << "the memo goes on recording";
}

// With the tiny Whisper model as the streaming model, held-out sentences
// spoken into the microphone while the memo records appear on the booth's
// stage as the words that were said; the memo transcribed afterwards says
// them too, each beside the batch engine's figure on the file played.
// Drawn in both schemes.
TEST(VoiceMemoProgram, TheBoothShowsTheSpokenWordsWhileRecordingAndTheTranscriptHasThem)
{
    if (!speechToolsAvailable(true))
        GTEST_SKIP() << "espeak-ng is not installed";
    CORVANE_REQUIRE_PULSE(pulse);
    const auto microphone = pulse->addDefaultMicrophone(QStringLiteral("desk_mic"));
    ASSERT_TRUE(microphone.has_value());
    TempDir dir;
    const SpokenSentences speech = speakHeldOutSentences(dir, QStringLiteral("memo"), {6, 8});
    ASSERT_FALSE(speech.file.isEmpty());
    const WordErrorRate batch = batchErrorRate(speech);
    for (const bool dark : {false, true}) {
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        SCOPED_TRACE(scheme.toStdString());
        ScreenProgram program(kVoiceMemoCategories);
        if (dark && !program.preferDarkScheme())
            GTEST_SKIP() << "the session already has a settings portal";
        ASSERT_TRUE(installSpeechTestStreamingModel(program));
        program.revealPrivateLog();
        ASSERT_TRUE(program.start());
        startMemo(program, QStringLiteral("Live memo"));
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Live transcript listening"), 60s))
            << program.log().toStdString();
        // The memo records the microphone, and live recognition hears it
        // through a stream of its own.
        ASSERT_TRUE(waitUntil(
            [&] { return pulse->recordingStreams(microphone->sourceName, QStringLiteral("Corvane")) >= 2; }, 60s))
            << "live recognition never opened the microphone: "
            << pulse->recordingStreams(microphone->sourceName, QStringLiteral("Corvane")) << " streams";
        auto player = pulse->play(speech.file, microphone->feedSinkName);
        ASSERT_TRUE(player);
        // Some two seconds into the speech: the meter lit, the waveform's
        // bars up, the gain caption a figure.
        spinFor(2s);
        program.screenshot(QStringLiteral("voice-memo-program-booth-speaking-") + scheme);
        ASSERT_TRUE(player->waitForFinished(30000) && player->exitStatus() == QProcess::NormalExit
                    && player->exitCode() == 0);
        // The stage keeps confirming for a moment after the speech ends.
        const WordErrorRate live = waitForLiveWords(program, speech.text(), confirmedLiveWords);
        std::printf("booth live stage (%s): %s\n  %s\n", qPrintable(scheme), qPrintable(live.summary()),
                    qPrintable(WordErrorRate::alignment(speech.text(), confirmedLiveWords(program.log()))));
        EXPECT_LE(live.rate(), liveErrorLimit(batch))
            << WordErrorRate::alignment(speech.text(), confirmedLiveWords(program.log())).toStdString();
        program.screenshot(QStringLiteral("voice-memo-program-booth-live-") + scheme);

        finishMemo(program);
        if (HasFatalFailure())
            return;
        program.press(QStringLiteral("space"));
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Attached pending rows"), 120s)) << program.log().toStdString();
        program.screenshot(QStringLiteral("voice-memo-program-booth-live-transcript-") + scheme);
        program.kill();
        const QString stored = storedWords(program.dataFolder());
        const WordErrorRate transcribed = WordErrorRate::of(speech.text(), stored);
        std::printf("booth memo transcript (%s): %s, batch %s\n", qPrintable(scheme), qPrintable(transcribed.summary()),
                    qPrintable(batch.summary()));
        EXPECT_LE(transcribed.rate(), storedErrorLimit(batch))
            << WordErrorRate::alignment(speech.text(), stored).toStdString();
    }
}
