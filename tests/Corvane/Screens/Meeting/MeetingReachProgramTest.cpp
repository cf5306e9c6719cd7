// Every meeting is reached from its transcripts in the real program, not only
// through the sidebar's one open-meeting row: a library card's right-click
// menu opens the meeting's page, and so does the Open Meeting link of the
// meeting header on its transcript's page. The meeting has ended and has a
// transcript, and the page asked for stays the meeting's (the sidebar's row
// hands a completed meeting over to its transcript). The same menu moves a
// transcript to the trash, where the trash lists it. Screenshots of each.
#include "Corvane/AppState/ShellSettings.h"
#include "Corvane/Meetings/MeetingOpenStorage.h"
#include "Models/Meeting.h"
#include "Models/Recording.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"

#include "support/Screens/LibrarySeed.h"
#include "support/Screens/LibraryProgramPoints.h"
#include "support/Screens/ScreenProgram.h"
#include "support/Screens/SidebarProgramPoints.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Window coordinates measured on the screenshots: the library's first card
// (newest first: "Grocery list") and the card menu's items from where it was
// opened; the meeting header's Open Meeting link on the transcript page is
// found where the page put it.
const QPoint kFirstCard(420, 170);
const QPoint kMenuOpen(40, 14);
const QPoint kMenuOpenMeeting(40, 44);
const QPoint kMenuTrashWithoutMeeting(40, 58);

QString meetingId;

void seedMeetingLibrary(ScreenProgram &program)
{
    program.seed([](ModelContext &context) {
        const auto meeting = addMeetingLibrary(context, MeetingLibrary::withPlainTranscript);
        meetingId = meeting->id().toString(QUuid::WithoutBraces);
    });
}

const QStringList kMeetingReachCategories{QStringLiteral("com.norrik.Corvane.Sidebar"),
                              QStringLiteral("com.norrik.Corvane.TranscriptionsList"),
                              QStringLiteral("com.norrik.Corvane.MeetingDetail"),
                              QStringLiteral("com.norrik.Corvane.TranscriptReading"),
                              QStringLiteral("com.norrik.Corvane.TrashViewModel")};

// The page change is drawn after the menu's closing: a screenshot at once
// can still show the menu over the old page. Only the picture waits; nothing
// is asserted on time.
void settleDrawing()
{
    std::this_thread::sleep_for(std::chrono::seconds(1));
}

QPoint offset(QPoint at, QPoint by)
{
    return at + by;
}

} // namespace

TEST(MeetingReachProgram, TheLibraryMenuAndTheTranscriptsHeaderOpenTheMeetingsPage)
{
    ScreenProgram program(kMeetingReachCategories);
    seedMeetingLibrary(program);
    program.markFirstFrames({kOpenMeetingItem});
    ASSERT_TRUE(program.start());
    program.press(QStringLiteral("ctrl+3"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Library read: 3 transcripts"))) << program.log().toStdString();
    program.screenshot(QStringLiteral("meeting-reach-program-library"));

    program.click(kSecondCard, Qt::RightButton);
    program.screenshot(QStringLiteral("meeting-reach-program-card-menu"));
    program.click(offset(kSecondCard, kMenuOpenMeeting));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Open meeting ") + meetingId.toUpper())) << program.log().toStdString();
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Showing the meeting ") + meetingId)) << program.log().toStdString();
    settleDrawing();
    program.screenshot(QStringLiteral("meeting-reach-program-from-library"));
    EXPECT_FALSE(program.log().contains(QStringLiteral("The meeting is complete: opening its transcript")));

    // Its transcript's page, from the library (leaving it empties its
    // stack), links back to the meeting.
    program.press(QStringLiteral("ctrl+1"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Selected home")));
    program.press(QStringLiteral("ctrl+3"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Selected transcriptions"), 2));
    program.click(kSecondCard);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("blocks from 4 segments"))) << program.log().toStdString();
    program.screenshot(QStringLiteral("meeting-reach-program-transcript"));
    program.clickOn(kOpenMeetingItem);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Showing the meeting ") + meetingId, 2))
        << program.log().toStdString();
    settleDrawing();
    program.screenshot(QStringLiteral("meeting-reach-program-from-transcript"));
    EXPECT_FALSE(program.log().contains(QStringLiteral("The meeting is complete: opening its transcript")));
}

TEST(MeetingReachProgram, TheLibraryMenuMovesATranscriptToTheTrash)
{
    ScreenProgram program(kMeetingReachCategories);
    seedMeetingLibrary(program);
    ASSERT_TRUE(program.start());
    program.press(QStringLiteral("ctrl+3"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Selected transcriptions"))) << program.log().toStdString();
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Library read: 3 transcripts"))) << program.log().toStdString();
    // The cards are drawn (the shot waits for the window to settle) before
    // the menu is asked for, and the menu is on screen before its row is
    // clicked: a click while either is still being made lands on nothing.
    const QImage library = program.screenshot(QStringLiteral("meeting-reach-program-library"));

    program.click(kFirstCard, Qt::RightButton);
    ASSERT_FALSE(program.screenshotOnceChanged(QStringLiteral("meeting-reach-program-trash-menu"), library).isNull())
        << "the card's menu never showed";
    program.click(offset(kFirstCard, kMenuTrashWithoutMeeting));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("to the trash"))) << program.log().toStdString();
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Library read: 2 transcripts"))) << program.log().toStdString();
    program.screenshot(QStringLiteral("meeting-reach-program-trashed"));

    program.click(kSidebarRecentlyDeleted);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Selected recentlyDeleted")));
    program.screenshot(QStringLiteral("meeting-reach-program-trash"));

    ModelContainer container(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                             ModelConfiguration::file(program.dataFolder() + QStringLiteral("/Corvane.sqlite")));
    int trashed = 0;
    for (const auto &recording : container.mainContext().fetch<Recording>()) {
        if (recording->deletedAt()) {
            ++trashed;
            EXPECT_EQ(recording->title(), QStringLiteral("Grocery list"));
        }
    }
    EXPECT_EQ(trashed, 1);
}
