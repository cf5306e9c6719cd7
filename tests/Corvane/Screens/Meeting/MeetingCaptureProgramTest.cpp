// A meeting recorded in the real program: with a stand-in "zoom" process
// running, Home's Zoom tile starts the capture; the meeting it records becomes
// the sidebar's open meeting, whose row opens its page on the live tab; the
// notes typed there are in the library once the editor pauses; Stop in the
// sidebar's in-progress row ends the capture; and after the program is
// started again the open-meeting row still leads to the meeting, whose notes
// are kept. Screenshots in the light and the dark scheme.
#include "Models/Meeting.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"

#include "support/PulseFixture.h"
#include "support/RunTask.h"
#include "support/Screens/ScreenProgram.h"
#include "support/TempDir.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// Window coordinates, measured on the program's screenshots.
// The sixth tile of the first row (after Manage Models).
const QPoint kHomeZoomTile(1110, 257);
const QPoint kSidebarOpenMeetingWhileRecording(85, 213);
const QPoint kSidebarStop(208, 131);
const QPoint kNotesEditor(616, 388);
const QPoint kSidebarOpenMeeting(80, 124);

const QStringList kCategories{QStringLiteral("com.norrik.Corvane.Home"), QStringLiteral("com.norrik.Corvane.Sidebar"),
                              QStringLiteral("com.norrik.Corvane.MeetingDetail"),
                              QStringLiteral("com.norrik.Corvane.MeetingLifecycle"),
                              QStringLiteral("com.norrik.Corvane.MeetingLiveSession")};

const QString kNotes = QStringLiteral("Ship on Friday");

// A process the program takes for the Zoom client: a copy of sleep named
// "zoom", running until the test ends.
class StandInZoom
{
public:
    StandInZoom()
    {
        const QString path = m_dir.filePath(QStringLiteral("zoom"));
        if (!QFile::copy(QStringLiteral("/bin/sleep"), path))
            return;
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
        m_process.start(path, {QStringLiteral("600")});
        m_process.waitForStarted();
    }
    ~StandInZoom()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    bool isRunning() const { return m_process.state() == QProcess::Running; }

private:
    TempDir m_dir;
    QProcess m_process;
};

std::optional<QString> storedNotes(ScreenProgram &program)
{
    ModelContainer library(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                           ModelConfiguration::file(program.dataFolder() + QStringLiteral("/Corvane.sqlite")));
    const auto meetings = library.mainContext().fetch<Meeting>();
    if (meetings.size() != 1)
        return std::nullopt;
    return meetings.front()->userNotes();
}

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
    ScreenProgram program(kCategories);
    if (dark && !program.preferDarkScheme())
        GTEST_SKIP() << "the session already has a settings portal";
    ASSERT_TRUE(program.start());
    program.screenshot(QStringLiteral("meeting-capture-program-home-") + scheme);

    program.click(kHomeZoomTile);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Home action: recordZoom"))) << program.log().toStdString();
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Started meeting capture"))) << program.log().toStdString();
    program.screenshot(QStringLiteral("meeting-capture-program-recording-") + scheme);

    program.click(kSidebarOpenMeetingWhileRecording);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Selected openMeeting"))) << program.log().toStdString();
    program.screenshot(QStringLiteral("meeting-capture-program-page-") + scheme);
    program.click(kNotesEditor);
    program.type(kNotes);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Saved: user notes"))) << program.log().toStdString();
    // The editor saves once typing pauses; on a busy machine a pause between
    // two keys saves the first part, and the whole text follows.
    EXPECT_TRUE(waitUntil([&] { return storedNotes(program) == kNotes; }, 20s))
        << storedNotes(program).value_or(QStringLiteral("(none)")).toStdString() << "\n"
        << program.log().toStdString();
    program.screenshot(QStringLiteral("meeting-capture-program-live-") + scheme);

    program.click(kSidebarStop);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Stopped meeting capture trigger="))) << program.log().toStdString();

    program.kill();
    ASSERT_TRUE(program.start());
    program.click(kSidebarOpenMeeting);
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
