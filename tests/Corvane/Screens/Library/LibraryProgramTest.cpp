// The library and the trash in the real program: Ctrl+3 opens the library
// over a library the program opened from disk (a trashed recording is not
// listed), a chip narrows it, and the sidebar's Recently Deleted restores the
// trashed recording. Screenshots in the light scheme, and the rows view and
// the trash in the dark one.
#include "Models/Meeting.h"
#include "Models/Recording.h"
#include "Models/Transcript.h"

#include "support/Screens/DarkSchemePortal.h"
#include "support/Screens/LibrarySeed.h"
#include "support/Screens/ScreenProgram.h"
#include "support/Screens/SidebarProgramPoints.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// The library's "Meetings" chip and the trash's first Restore button.
const QPoint kMeetingsChip(395, 76);
// A fixed pixel, so a change in the page's layout moves the button out from under the click. The
// seed trashes one recording, "Old standup", so the first Restore button is that recording's.
const QPoint kFirstRestore(1066, 77);
// The density switch's rows button.
const QPoint kRowsDensity(1229, 76);

// Both runs call this before start(), so the program finds the library already in its store when
// it launches. It makes six transcripts: five outside the trash and one whose recording is
// trashed.
void seedLibrary(ScreenProgram &program)
{
    program.seed([](ModelContext &context) {
        // Read once, so that the ages of all six transcripts count back from the same instant.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        struct Seed
        {
            const char *title;
            RecordingSource source;
            int hoursAgo;
            double seconds;
            // Null for a recording that belongs to no meeting.
            const char *platform;
        };
        const std::vector<Seed> seeds{
            {"Weekly planning", RecordingSource::microphone, 2, 754, nullptr},
            {"Design review", RecordingSource::systemAudio, 5, 2710, "zoom"},
            {"Grocery list", RecordingSource::dictation, 30, 12, nullptr},
            {"Lecture on acoustics", RecordingSource::imported, 50, 5400, nullptr},
            {"Partner sync", RecordingSource::mixed, 80, 1830, "teams"},
        };
        for (const Seed &seed : seeds) {
            auto transcript = addTranscript(context, QString::fromLatin1(seed.title), {QStringLiteral("Some words.")});
            // Hours become negative seconds: 30 hours ago is now.addSecs(-108000).
            transcript->setCreatedAt(now.addSecs(-3600 * seed.hoursAgo));
            transcript->setLanguage(QStringLiteral("en"));
            transcript->setStatus(TranscriptStatus::complete);
            auto recording = transcript->recording();
            recording->setSource(seed.source);
            recording->setDurationSeconds(seed.seconds);
            // "Design review" (zoom) and "Partner sync" (teams) get a meeting here. They are the
            // two transcripts the test expects behind the Meetings chip, so another seed with a
            // platform would change the count it waits for.
            if (seed.platform) {
                auto meeting = Meeting::make();
                meeting->setPlatform(QString::fromLatin1(seed.platform));
                context.insert(meeting);
                recording->setMeeting(meeting);
            }
        }
        // Made three days ago and trashed one day ago. The deletion time sits on the recording,
        // not on the transcript, and it is what puts this one in the trash.
        auto trashed = addTranscript(context, QStringLiteral("Old standup"), {QStringLiteral("Yesterday's notes.")});
        trashed->setCreatedAt(now.addDays(-3));
        trashed->setStatus(TranscriptStatus::complete);
        trashed->recording()->setDurationSeconds(300);
        trashed->recording()->setDeletedAt(now.addDays(-1));
    });
}

// The test moves on by waiting for log lines, so the categories that write those lines have to be
// listed here.
const QStringList kLibraryCategories{QStringLiteral("com.norrik.Corvane.Sidebar"),
                              QStringLiteral("com.norrik.Corvane.TranscriptionsList"),
                              QStringLiteral("com.norrik.Corvane.TrashViewModel")};

} // namespace

TEST(LibraryProgram, TheSidebarOpensTheLibraryAChipNarrowsItAndTheTrashRestores)
{
    {
        // The block ends this program before the dark run builds its own. That run seeds again, so
        // its trash has a row to show although this one restored it.
        ScreenProgram program(kLibraryCategories);
        seedLibrary(program);
        ASSERT_TRUE(program.start());
        program.screenshot(QStringLiteral("library-program-start-light"));
        program.press(QStringLiteral("ctrl+3"));
        // The chip's point means something only on the library page, so the click waits until the
        // page is selected.
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Selected transcriptions")));
        program.screenshot(QStringLiteral("library-program-cards-light"));

        program.click(kMeetingsChip);
        // The line carries the count, so this checks the result of the filter as well as the
        // click.
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Source filter meet shows 2 transcripts")));
        program.screenshot(QStringLiteral("library-program-meetings-light"));

        program.click(kSidebarRecentlyDeleted);
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Selected recentlyDeleted")));
        program.screenshot(QStringLiteral("trash-program-light"));
        program.click(kFirstRestore);
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Restored recording")));
        program.screenshot(QStringLiteral("trash-program-restored-light"));
    }
    ScreenProgram program(kLibraryCategories);
    seedLibrary(program);
    // Set before start(), so the program launches into the dark scheme.
    ASSERT_TRUE(program.preferDarkScheme());
    ASSERT_TRUE(program.start());
    program.press(QStringLiteral("ctrl+3"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Selected transcriptions")));
    // The light run pictures the cards; this click gives the dark run the rows view.
    program.click(kRowsDensity);
    program.screenshot(QStringLiteral("library-program-rows-dark"));
    program.click(kSidebarRecentlyDeleted);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Selected recentlyDeleted")));
    program.screenshot(QStringLiteral("trash-program-dark"));
}
