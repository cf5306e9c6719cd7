// The meeting page in the real program: a stored meeting of two speakers is
// the one left open last time, so the sidebar lists it; a click on that row
// opens the meeting, which has ended and has its transcript, so the page
// opens the transcript screen with the speakers' words under the meeting's
// header, whose star marks the meeting a favourite in the library.
// Screenshots in the light and the dark scheme.
#include "Corvane/AppState/ShellSettings.h"
#include "Corvane/Meetings/MeetingOpenStorage.h"
#include "Models/Meeting.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"

#include "support/Screens/LibrarySeed.h"
#include "support/Screens/ScreenProgram.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// The sidebar's open-meeting row and the meeting header's star (window
// coordinates).
const QPoint kSidebarOpenMeeting(80, 124);
const QPoint kMeetingFavoriteStar(-315, 75);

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
                              QStringLiteral("com.norrik.Corvane.MeetingDetail"),
                              QStringLiteral("com.norrik.Corvane.TranscriptReading")};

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
        // The transcript page reads its segments and builds its paragraphs on
        // a worker: it is whole once they are built, not when it is asked for.
        ASSERT_TRUE(program.waitForLog(QStringLiteral("blocks from 4 segments"))) << program.log().toStdString();
        program.screenshot(QStringLiteral("meeting-program-page-") + scheme);

        program.click(kMeetingFavoriteStar);
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Meeting favourite → on (saved)"))) << program.log().toStdString();
        program.screenshot(QStringLiteral("meeting-program-favourite-") + scheme);
        ModelContainer container(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                 ModelConfiguration::file(program.dataFolder() + QStringLiteral("/Corvane.sqlite")));
        const auto meetings = container.mainContext().fetch<Meeting>();
        ASSERT_EQ(meetings.size(), 1u);
        EXPECT_TRUE(meetings.front()->isFavorite());
    }
}
