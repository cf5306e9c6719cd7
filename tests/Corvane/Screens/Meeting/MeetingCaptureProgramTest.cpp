// A meeting recorded in the real program: with a stand-in "zoom" process
// running, Home's Zoom tile starts the capture; the meeting it records becomes
// the sidebar's open meeting, whose row opens its page on the live tab; the
// notes typed there are in the library once the editor pauses; Stop in the
// sidebar's in-progress row ends the capture; and after the program is
// started again the open-meeting row still leads to the meeting, whose notes
// are kept. With the tiny Whisper model, the live tab shows what is said
// into the microphone while the meeting records, and the meeting's stored
// transcript says it too. A meeting whose page is open when it is
// transcribed hands over to its transcript by itself, under the meeting's
// header. Screenshots in the light and the dark scheme.
#include "support/PulseFixture.h"
#include "support/RunTask.h"
#include "support/SpeechFixture.h"
#include "support/TempDir.h"
#include "support/WordErrorRate.h"
#include "support/Screens/HomeProgramSteps.h"
#include "support/Screens/MeetingProgramSteps.h"
#include "support/Screens/ScreenProgram.h"
#include "support/Screens/SpokenSentences.h"
#include "support/Screens/StoredWords.h"
#include "support/Screens/StreamingTestModel.h"


#include <gtest/gtest.h>

#include <cstdio>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

using namespace MeetingProgramSteps;

const QString kNotes = QStringLiteral("Ship on Friday");

void recordAMeeting(bool dark)
{
    const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
    // A microphone of the private sound server, its default source.
    CORVANE_REQUIRE_PULSE(pulse);
    ASSERT_TRUE(pulse->addDefaultMicrophone(QStringLiteral("room_mic")).has_value());
    StandInZoom zoom;
    ASSERT_TRUE(zoom.isRunning());
    ScreenProgram program(categories());
    if (dark && !program.preferDarkScheme())
        GTEST_SKIP() << "the session already has a settings portal";
    markSidebarRows(program);
    ASSERT_TRUE(program.start());
    HomeProgramSteps::waitForTiles(program);
    if (::testing::Test::HasFatalFailure())
        return;
    program.screenshot(QStringLiteral("meeting-capture-program-home-") + scheme);

    program.click(homeZoomTile);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Home action: recordZoom"))) << program.log().toStdString();
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Started meeting capture"))) << program.log().toStdString();
    program.screenshot(QStringLiteral("meeting-capture-program-recording-") + scheme);

    openMeetingWhileRecording(program);
    if (::testing::Test::HasFatalFailure())
        return;
    program.screenshot(QStringLiteral("meeting-capture-program-page-") + scheme);
    program.click(notesEditor);
    program.type(kNotes);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Saved: user notes"))) << program.log().toStdString();
    // The editor saves once typing pauses; on a busy machine a pause between
    // two keys saves the first part, and the whole text follows.
    EXPECT_TRUE(waitUntil([&] { return storedNotes(program) == kNotes; }, 20s))
        << storedNotes(program).value_or(QStringLiteral("(none)")).toStdString() << "\n"
        << program.log().toStdString();
    program.screenshot(QStringLiteral("meeting-capture-program-live-") + scheme);

    program.click(sidebarStop);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Stopped meeting capture trigger="))) << program.log().toStdString();

    program.kill();
    ASSERT_TRUE(program.start());
    program.click(sidebarOpenMeeting);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Selected openMeeting"))) << program.log().toStdString();
    EXPECT_EQ(storedNotes(program), kNotes);
    program.screenshot(QStringLiteral("meeting-capture-program-after-restart-") + scheme);
}

} // namespace

TEST(MeetingCaptureProgram, TheRecordingMeetingsPageIsOneClickAwayAndKeepsItsNotesLight)
{
    recordAMeeting(false);
}

TEST(MeetingCaptureProgram, TheRecordingMeetingsPageIsOneClickAwayAndKeepsItsNotesDark)
{
    recordAMeeting(true);
}

namespace {

void speakDuringAMeeting(bool dark)
{
    const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
    if (!speechToolsAvailable(true))
        GTEST_SKIP() << "espeak-ng is not installed";
    CORVANE_REQUIRE_PULSE(pulse);
    const auto microphone = pulse->addDefaultMicrophone(QStringLiteral("room_mic"));
    ASSERT_TRUE(microphone.has_value());
    TempDir dir;
    const SpokenSentences speech = speakHeldOutSentences(dir, QStringLiteral("meeting"), {6, 8});
    ASSERT_FALSE(speech.file.isEmpty());
    const WordErrorRate batch = batchErrorRate(speech);
    StandInZoom zoom;
    ASSERT_TRUE(zoom.isRunning());
    ScreenProgram program(categories({QStringLiteral("com.norrik.Corvane.MeetingTranscription")}));
    if (dark && !program.preferDarkScheme())
        GTEST_SKIP() << "the session already has a settings portal";
    ASSERT_TRUE(installSpeechTestStreamingModel(program));
    program.revealPrivateLog();
    markSidebarRows(program);
    ASSERT_TRUE(program.start());
    startMeetingOnItsLiveTab(program, *pulse, microphone->sourceName);
    if (::testing::Test::HasFatalFailure())
        return;

    ASSERT_TRUE(pulse->playAndWait(speech.file, microphone->feedSinkName));
    // The tab keeps confirming for a moment after the speech ends.
    const WordErrorRate live = waitForLiveWords(program, speech.text(), confirmedLiveWords);
    std::printf("meeting live tab (%s): %s\n  %s\n", qPrintable(scheme), qPrintable(live.summary()),
                qPrintable(WordErrorRate::alignment(speech.text(), confirmedLiveWords(program.log()))));
    EXPECT_LE(live.rate(), liveErrorLimit(batch))
        << WordErrorRate::alignment(speech.text(), confirmedLiveWords(program.log())).toStdString();
    program.screenshot(QStringLiteral("meeting-capture-program-spoken-live-") + scheme);

    stopMeeting(program);
    if (::testing::Test::HasFatalFailure())
        return;
    ASSERT_TRUE(waitUntil([&] { return meetingTranscribed(program); }, 150s)) << program.log().toStdString();
    program.screenshot(QStringLiteral("meeting-capture-program-spoken-transcribed-") + scheme);
    program.kill();
    const QString stored = storedWords(program.dataFolder());
    const WordErrorRate transcribed = WordErrorRate::of(speech.text(), stored);
    std::printf("meeting transcript (%s): %s, batch %s\n", qPrintable(scheme), qPrintable(transcribed.summary()),
                qPrintable(batch.summary()));
    EXPECT_LE(transcribed.rate(), storedErrorLimit(batch)) << WordErrorRate::alignment(speech.text(), stored).toStdString();
}

} // namespace

TEST(MeetingCaptureProgram, TheLiveTabShowsTheSpokenWordsAndTheTranscriptHasThemLight)
{
    speakDuringAMeeting(false);
}

TEST(MeetingCaptureProgram, TheLiveTabShowsTheSpokenWordsAndTheTranscriptHasThemDark)
{
    speakDuringAMeeting(true);
}

namespace {

void handOverToTheTranscript(bool dark)
{
    const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
    if (!speechToolsAvailable())
        GTEST_SKIP() << "espeak-ng is not installed";
    CORVANE_REQUIRE_PULSE(pulse);
    const auto microphone = pulse->addDefaultMicrophone(QStringLiteral("room_mic"));
    ASSERT_TRUE(microphone.has_value());
    TempDir dir;
    const QString spoken = dir.filePath(QStringLiteral("room.wav"));
    ASSERT_TRUE(speakToWav(QStringLiteral("the weekly sync, with notes for the team"), spoken));
    StandInZoom zoom;
    ASSERT_TRUE(zoom.isRunning());
    ScreenProgram program(categories({QStringLiteral("com.norrik.Corvane.TranscriptReading")}));
    if (dark && !program.preferDarkScheme())
        GTEST_SKIP() << "the session already has a settings portal";
    ASSERT_TRUE(program.installTestSpeechModel());
    markSidebarRows(program);
    program.markFirstFrames({QStringLiteral("openMeetingButton")});
    ASSERT_TRUE(program.start());
    startMeeting(program, homeZoomTileWithAModel);
    if (::testing::Test::HasFatalFailure())
        return;
    openMeetingWhileRecording(program);
    if (::testing::Test::HasFatalFailure())
        return;
    ASSERT_TRUE(pulse->playAndWait(spoken, microphone->feedSinkName));
    stopMeeting(program);
    if (::testing::Test::HasFatalFailure())
        return;
    // The page stays on the meeting until its transcript is stored, then
    // shows the transcript, whose paragraphs are built on a worker.
    ASSERT_TRUE(program.waitForLog(QStringLiteral("The meeting is complete: opening its transcript"), 150s))
        << program.log().right(4000).toStdString();
    ASSERT_TRUE(program.waitForShown(QStringLiteral("openMeetingButton"), 60s));
    program.screenshot(QStringLiteral("meeting-capture-program-handed-over-") + scheme);
}

} // namespace

TEST(MeetingCaptureProgram, AFinishedMeetingHandsOverToItsTranscriptUnderAWholeHeaderLight)
{
    handOverToTheTranscript(false);
}

TEST(MeetingCaptureProgram, AFinishedMeetingHandsOverToItsTranscriptUnderAWholeHeaderDark)
{
    handOverToTheTranscript(true);
}
