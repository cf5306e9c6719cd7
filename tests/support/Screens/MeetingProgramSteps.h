#pragma once

// The steps a meeting program test takes on the real `corvane`: a stand-in
// meeting client for Home's Zoom tile to find, the capture started from that
// tile, the meeting's page opened from the sidebar with notes typed into it,
// and the capture stopped from the sidebar.
//
//   StandInZoom zoom;
//   ScreenProgram program(MeetingProgramSteps::categories());
//   MeetingProgramSteps::markSidebarRows(program);
//   ASSERT_TRUE(program.start());
//   MeetingProgramSteps::startMeeting(program);

#include "support/PulseFixture.h"
#include "support/RunTask.h"
#include "support/TempDir.h"
#include "support/Screens/RecordingProgramSteps.h"
#include "support/Screens/HomeProgramSteps.h"
#include "support/Screens/ScreenProgram.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace Corvane::Testing::MeetingProgramSteps {

using namespace std::chrono_literals;

// Window coordinates, measured on the program's screenshots.
// Home's Record Zoom tile, the third of its second row. Without a speech
// model a banner above the tiles offers one, and the tiles sit lower.
inline const QPoint homeZoomTile(672, 362);
inline const QPoint homeZoomTileWithAModel(672, 278);
inline const QPoint sidebarOpenMeetingWhileRecording(85, 213);
inline const QPoint sidebarStop(208, 131);
inline const QPoint notesEditor(616, 388);
inline const QPoint sidebarOpenMeeting(80, 124);

// The sidebar rows a capture adds: the one in progress and, below it, the
// open meeting. sidebarOpenMeetingWhileRecording is measured with both shown.
inline const QStringList sidebarRowsWhileRecording{QStringLiteral("sidebarRecordingOpen"),
                                                   QStringLiteral("sidebarOpenMeeting")};

// The log categories the steps wait on, and any more a test reads.
inline QStringList categories(const QStringList &more = {})
{
    return QStringList{QStringLiteral("com.norrik.Corvane.Home"), QStringLiteral("com.norrik.Corvane.Sidebar"),
                       QStringLiteral("com.norrik.Corvane.Permissions"),
                       QStringLiteral("com.norrik.Corvane.MeetingDetail"),
                       QStringLiteral("com.norrik.Corvane.MeetingLifecycle"),
                       QStringLiteral("com.norrik.Corvane.MeetingLiveSession")}
    + more;
}

// A process the program takes for the Zoom client: a copy of sleep named
// "zoom", running until the object goes.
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
    StandInZoom(const StandInZoom &) = delete;
    StandInZoom &operator=(const StandInZoom &) = delete;
    bool isRunning() const { return m_process.state() == QProcess::Running; }

private:
    TempDir m_dir;
    QProcess m_process;
};

// The notes of the library's one meeting, read while the program runs.
inline std::optional<QString> storedNotes(const ScreenProgram &program)
{
    const auto library = RecordingProgramSteps::openLibrary(program);
    const auto meetings = library->mainContext().fetch<Meeting>();
    if (meetings.size() != 1)
        return std::nullopt;
    return meetings.front()->userNotes();
}

// Whether the library's one recording has its transcript stored, read
// while the program runs.
inline bool meetingTranscribed(const ScreenProgram &program)
{
    const auto library = RecordingProgramSteps::openLibrary(program);
    const auto recordings = library->mainContext().fetch<Recording>();
    return recordings.size() == 1 && !recordings.front()->transcriptionPending();
}

// Home's Zoom tile (with a StandInZoom running) starts the capture.
inline void startMeeting(ScreenProgram &program, QPoint zoomTile = homeZoomTile)
{
    HomeProgramSteps::waitForTiles(program);
    if (::testing::Test::HasFatalFailure())
        return;
    program.click(zoomTile);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Home action: recordZoom"))) << program.log().toStdString();
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Started meeting capture"))) << program.log().toStdString();
}

// Has the program log the first frame that shows the rows a capture adds to
// the sidebar, for openMeetingWhileRecording(). Call before start().
inline void markSidebarRows(ScreenProgram &program)
{
    program.markFirstFrames(sidebarRowsWhileRecording);
}

// The recording meeting's page from the sidebar's open row, clicked once a
// frame shows it and the in-progress row above it (markSidebarRows()).
inline void openMeetingWhileRecording(ScreenProgram &program)
{
    // The rows appear once the capture has begun; a click before they are
    // laid out lands on the row they push down.
    for (const QString &row : sidebarRowsWhileRecording)
        ASSERT_TRUE(program.waitForShown(row));
    const qsizetype before = program.log().count(QStringLiteral("Selected openMeeting"));
    program.click(sidebarOpenMeetingWhileRecording);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Selected openMeeting"), int(before) + 1))
        << program.log().toStdString();
}

// The recording meeting's page from the sidebar, `notes` typed into its
// editor; waits until the whole text is stored (the editor saves once typing
// pauses, so a busy machine may store a first part before the rest).
inline void writeNotes(ScreenProgram &program, const QString &notes)
{
    openMeetingWhileRecording(program);
    if (::testing::Test::HasFatalFailure())
        return;
    program.click(notesEditor);
    program.type(notes);
    ASSERT_TRUE(waitUntil([&] { return storedNotes(program) == notes; }, 20s))
        << storedNotes(program).value_or(QStringLiteral("(none)")).toStdString() << "\n"
        << program.log().toStdString();
}

// Stop in the sidebar's in-progress row; waits until the capture is stored.
inline void stopMeeting(ScreenProgram &program)
{
    program.click(sidebarStop);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Stopped meeting capture trigger="))) << program.log().toStdString();
}

// With the program started and the stand-in client running: the capture
// started from Home's Zoom tile (a model installed) and the meeting's page
// opened on its live tab once live recognition runs, hearing the microphone
// through a stream of its own beside the capture's.
inline void startMeetingOnItsLiveTab(ScreenProgram &program, const PulseFixture &pulse, const QString &microphoneSource)
{
    startMeeting(program, homeZoomTileWithAModel);
    if (::testing::Test::HasFatalFailure())
        return;
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Live run started"), 60s)) << program.log().toStdString();
    openMeetingWhileRecording(program);
    if (::testing::Test::HasFatalFailure())
        return;
    ASSERT_TRUE(
        waitUntil([&] { return pulse.recordingStreams(microphoneSource, QStringLiteral("Corvane")) >= 2; }, 60s))
        << "live recognition never opened the microphone: "
        << pulse.recordingStreams(microphoneSource, QStringLiteral("Corvane")) << " streams";
}

} // namespace Corvane::Testing::MeetingProgramSteps
