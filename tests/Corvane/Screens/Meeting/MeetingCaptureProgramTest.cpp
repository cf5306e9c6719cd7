// A meeting recorded in the real program: with a stand-in "zoom" process
// running, Home's Zoom tile starts the capture; the meeting it records becomes
// the sidebar's open meeting, whose row opens its page on the live tab; the
// notes typed there are in the library once the editor pauses; Stop in the
// sidebar's in-progress row ends the capture; and after the program is
// started again the open-meeting row still leads to the meeting, whose notes
// are kept. Screenshots in the light and the dark scheme.
#include "support/PulseFixture.h"
#include "support/RunTask.h"
#include "support/Screens/MeetingProgramSteps.h"
#include "support/Screens/ScreenProgram.h"

#include <gtest/gtest.h>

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
    const auto microphone = pulse->addMicrophone(QStringLiteral("room_mic"));
    ASSERT_TRUE(microphone.has_value());
    ASSERT_TRUE(pulse->setDefaultSource(microphone->sourceName));
    StandInZoom zoom;
    ASSERT_TRUE(zoom.isRunning());
    ScreenProgram program(categories());
    if (dark && !program.preferDarkScheme())
        GTEST_SKIP() << "the session already has a settings portal";
    ASSERT_TRUE(program.start());
    program.screenshot(QStringLiteral("meeting-capture-program-home-") + scheme);

    program.click(homeZoomTile);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Home action: recordZoom"))) << program.log().toStdString();
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Started meeting capture"))) << program.log().toStdString();
    program.screenshot(QStringLiteral("meeting-capture-program-recording-") + scheme);

    program.click(sidebarOpenMeetingWhileRecording);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Selected openMeeting"))) << program.log().toStdString();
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
