// The meeting page in the real program: a stored meeting of two speakers is
// the one left open last time, so the sidebar lists it; a click on that row
// opens the page with the speakers' blocks and the further recordings below
// them. Screenshots in the light and the dark scheme.
#include "Corvane/AppState/ShellSettings.h"
#include "Corvane/Meetings/MeetingOpenStorage.h"
#include "Models/Meeting.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Models/Transcript.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"

#include "support/Screens/ScreenProgram.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// The sidebar's open-meeting row (window coordinates).
const QPoint kSidebarOpenMeeting(80, 124);

void seedMeeting(ScreenProgram &program)
{
    QString openMeeting;
    program.seed([&](ModelContext &context) {
        auto meeting = Meeting::make(QUuid::createUuid(), QStringLiteral("Weekly sync"));
        meeting->setEndedAt(QDateTime::currentDateTimeUtc());
        context.insert(meeting);
        auto ana = Speaker::make(QUuid::createUuid(), QStringLiteral("Ana"), QStringLiteral("#6EA8FF"));
        auto bo = Speaker::make(QUuid::createUuid(), QStringLiteral("Bo"), QStringLiteral("#E58A5B"));
        context.insert(ana);
        context.insert(bo);
        const auto recording = [&](const QString &title) {
            auto made = Recording::make();
            made->setTitle(title);
            context.insert(made);
            made->setMeeting(meeting);
            return made;
        };
        auto transcript = Transcript::make();
        context.insert(transcript);
        transcript->setRecording(recording(QStringLiteral("Room")));
        struct Line
        {
            double start;
            const char *text;
            const std::shared_ptr<Speaker> &speaker;
        };
        const std::vector<Line> lines{
            {0, "Good morning. Let's go through the launch checklist.", ana},
            {6, "The budget review moved to Friday.", bo},
            {12, "Then the design freeze stays on Wednesday.", ana},
            {18, "Agreed. I'll send the notes after the call.", bo},
        };
        for (const Line &line : lines) {
            auto segment = Segment::make(QUuid::createUuid(), line.start, line.start + 5, QString::fromUtf8(line.text));
            context.insert(segment);
            segment->setTranscript(transcript);
            segment->setSpeaker(line.speaker);
        }
        auto hallway = Transcript::make();
        context.insert(hallway);
        hallway->setRecording(recording(QStringLiteral("Hallway")));
        context.save();
        openMeeting = MeetingOpenStorage::encode(meeting->persistentModelID());
    });
    program.configure(
        [&](UserDefaults &defaults) { defaults.setValue(ShellSettings::sidebarOpenLastMeetingID, openMeeting); });
}

const QStringList kCategories{QStringLiteral("com.norrik.Corvane.Sidebar"),
                              QStringLiteral("com.norrik.Corvane.MeetingDetail")};

} // namespace

TEST(MeetingProgram, TheSidebarsOpenMeetingRowOpensTheMeetingPage)
{
    for (const bool dark : {false, true}) {
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        ScreenProgram program(kCategories);
        seedMeeting(program);
        if (dark)
            ASSERT_TRUE(program.preferDarkScheme());
        ASSERT_TRUE(program.start());
        program.screenshot(QStringLiteral("meeting-program-sidebar-") + scheme);
        program.click(kSidebarOpenMeeting);
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Selected openMeeting")));
        program.screenshot(QStringLiteral("meeting-program-page-") + scheme);
    }
}
