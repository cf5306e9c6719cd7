// The meeting page in the real program: a stored meeting of two speakers is
// the one left open last time, so the sidebar lists it; a click on that row
// opens the meeting, which has ended and has its transcript, so the page
// opens the transcript screen with the speakers' words under the meeting's
// header, whose star marks the meeting a favourite in the library. A meeting
// that never ended (its capture was cut off) stays on the meeting page: its
// segments mark what the page's search finds, and Play plays the
// recording's audio through the audio server. Screenshots in the light and
// the dark scheme.
#include "Corvane/AppState/ShellSettings.h"
#include "Corvane/Meetings/MeetingOpenStorage.h"
#include "Corvane/Screens/Meeting/MeetingSettings.h"
#include "Models/Meeting.h"
#include "Models/Recording.h"
#include "Recording/RecordingBookmark.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"

#include "support/Screens/LibrarySeed.h"
#include "support/Screens/ScreenProgram.h"
#include "support/TempDir.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// The sidebar's open-meeting row (window coordinates) and the meeting
// header's star, found where the page put it.
const QPoint kSidebarOpenMeeting(80, 124);
const QString kMeetingFavoriteStar = QStringLiteral("meetingFavoriteButton");
// The meeting page's search field and its playback bar's play button.
const QPoint kMeetingSearchField(-420, 28);
const QPoint kMeetingPlayButton(271, -25);

// Twenty seconds of quiet tone, the length of the seeded meeting's talk.
QString makeAudio(const TempDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("room.wav"));
    QProcess sox;
    sox.start(QStringLiteral("sox"),
              {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("16000"), QStringLiteral("-c"),
               QStringLiteral("1"), path, QStringLiteral("synth"), QStringLiteral("20"), QStringLiteral("sine"),
               QStringLiteral("440"), QStringLiteral("vol"), QStringLiteral("0.05")});
    EXPECT_TRUE(sox.waitForFinished(30000));
    EXPECT_EQ(sox.exitCode(), 0) << sox.readAllStandardError().toStdString();
    return path;
}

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
    program.markFirstFrames({kMeetingFavoriteStar});
}

const QStringList kMeetingProgramCategories{QStringLiteral("com.norrik.Corvane.Sidebar"),
                              QStringLiteral("com.norrik.Corvane.MeetingDetail"),
                              QStringLiteral("com.norrik.Corvane.TranscriptReading")};

} // namespace

TEST(MeetingProgram, TheSidebarsOpenMeetingRowOpensTheCompletedMeetingsTranscript)
{
    for (const bool dark : {false, true}) {
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        ScreenProgram program(kMeetingProgramCategories);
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

        program.clickOn(kMeetingFavoriteStar);
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Meeting favourite → on (saved)"))) << program.log().toStdString();
        program.screenshot(QStringLiteral("meeting-program-favourite-") + scheme);
        ModelContainer container(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                 ModelConfiguration::file(program.dataFolder() + QStringLiteral("/Corvane.sqlite")));
        const auto meetings = container.mainContext().fetch<Meeting>();
        ASSERT_EQ(meetings.size(), 1u);
        EXPECT_TRUE(meetings.front()->isFavorite());
    }
}

TEST(MeetingProgram, AnUnendedMeetingsSegmentsShowTheSearchAndItsRecordingPlays)
{
    for (const bool dark : {false, true}) {
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        TempDir media;
        const QString audio = makeAudio(media);
        ScreenProgram program(kMeetingProgramCategories + QStringList{QStringLiteral("com.norrik.Corvane.Playback")});
        QString openMeeting;
        program.seed([&](ModelContext &context) {
            const auto meeting = addTwoSpeakerMeeting(context);
            meeting->setEndedAt(std::nullopt); // cut off: it stays on the meeting page
            for (const auto &recording : context.fetch<Recording>()) {
                if (recording->title() == u"Room") {
                    recording->setAudioFileURL(RecordingBookmark::makeBookmark(QUrl::fromLocalFile(audio)));
                    recording->setDurationSeconds(20);
                }
            }
            context.save();
            openMeeting = MeetingOpenStorage::encode(meeting->persistentModelID());
        });
        program.configure([&](UserDefaults &defaults) {
            defaults.setValue(ShellSettings::sidebarOpenLastMeetingID, openMeeting);
            defaults.setValue(MeetingSettings::displayMode, QStringLiteral("segments"));
        });
        if (dark) {
            ASSERT_TRUE(program.preferDarkScheme());
        }
        ASSERT_TRUE(program.start());
        program.click(kSidebarOpenMeeting);
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Selected openMeeting")));
        program.screenshot(QStringLiteral("meeting-program-segments-") + scheme);

        program.click(kMeetingSearchField);
        program.type(QStringLiteral("budget"));
        program.screenshot(QStringLiteral("meeting-program-segments-search-") + scheme);

        program.click(kMeetingPlayButton);
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Toggle playback → playing"))) << program.log().toStdString();
        program.screenshot(QStringLiteral("meeting-program-playing-") + scheme);
        program.click(kMeetingPlayButton);
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Toggle playback → paused"))) << program.log().toStdString();
        EXPECT_FALSE(program.log().contains(QStringLiteral("audio unavailable")));
    }
}
