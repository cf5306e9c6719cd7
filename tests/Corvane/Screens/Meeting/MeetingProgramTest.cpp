// The meeting page in the real program: a stored meeting of two speakers is
// the one left open last time, so the sidebar lists it; a click on that row
// opens the meeting, which has ended and has its transcript, so the page
// opens the transcript screen with the speakers' words. Screenshots in the
// light and the dark scheme.
#include "Corvane/AppState/ShellSettings.h"
#include "Corvane/Meetings/MeetingOpenStorage.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"

#include "support/Screens/LibrarySeed.h"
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
        const auto meeting = addTwoSpeakerMeeting(context);
        context.save();
        openMeeting = MeetingOpenStorage::encode(meeting->persistentModelID());
    });
    program.configure(
        [&](UserDefaults &defaults) { defaults.setValue(ShellSettings::sidebarOpenLastMeetingID, openMeeting); });
}

const QStringList kCategories{QStringLiteral("com.norrik.Corvane.Sidebar"),
                              QStringLiteral("com.norrik.Corvane.MeetingDetail")};

} // namespace

TEST(MeetingProgram, TheSidebarsOpenMeetingRowOpensTheCompletedMeetingsTranscript)
{
    for (const bool dark : {false, true}) {
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        ScreenProgram program(kCategories);
        seedMeeting(program);
        if (dark) {
            ASSERT_TRUE(program.preferDarkScheme());
        }
        ASSERT_TRUE(program.start());
        program.screenshot(QStringLiteral("meeting-program-sidebar-") + scheme);
        program.click(kSidebarOpenMeeting);
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Selected openMeeting")));
        ASSERT_TRUE(program.waitForLog(QStringLiteral("The meeting is complete: opening its transcript")));
        program.screenshot(QStringLiteral("meeting-program-page-") + scheme);
    }
}
