// The meeting header of a transcript page over an SQLite library file: no
// header without a meeting; the headline names the platform (or says the
// meeting is untitled, whatever its title); the times shown are those the
// meeting has, with a length only when it ended after it started (hours
// from exactly one); six avatars of the shown transcript's people, then
// "+N"; the live summary and notes only when stored (spaces count); and the
// star saved, or put back with a message when the library is locked.
#include "Corvane/Screens/Reading/TranscriptMeetingHeader.h"
#include "Corvane/Screens/Reading/TranscriptReadingViewModel.h"
#include "Models/Meeting.h"
#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"

#include "support/Screens/ReadingSeed.h"
#include "support/Screens/ScreenFixture.h"
#include "support/StoreWriteBlock.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"
#include "support/ViewModelTesting.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

class MeetingHeader : public ::testing::Test
{
protected:
    // The tests compare labels such as "Started" with English words, so the language is set before
    // anything is built.
    void SetUp() override
    {
        useEnglishTexts();
        seed = addReadingTranscript(container.mainContext());
    }

    // Links a new meeting to the seeded recording. It is not saved here; open() does that. The
    // title is set so that a headline taken from it would fail the headline test.
    std::shared_ptr<Meeting> addMeeting()
    {
        auto meeting = Meeting::make();
        meeting->setTitle(QStringLiteral("Quarterly budget review"));
        container.mainContext().insert(meeting);
        seed.recording->setMeeting(meeting);
        return meeting;
    }

    // Saves first, so whatever a test has just changed on the models is in the library when the
    // new page loads, then waits for the page to settle. Tests call it once per case to get a page
    // that has read the current values. It checks with EXPECT because an ASSERT cannot be used in
    // a function that returns a value.
    std::unique_ptr<TranscriptReadingViewModel> open()
    {
        container.mainContext().save();
        auto page = std::make_unique<TranscriptReadingViewModel>(container.mainContext(), *defaults,
                                                                 seed.transcript->persistentModelID());
        EXPECT_TRUE(settle(*page));
        return page;
    }

    QStringList labels(const TranscriptMeetingHeader &header)
    {
        QStringList out;
        for (const QVariant &item : header.times())
            out << item.toMap().value(QStringLiteral("label")).toString();
        return out;
    }

    // The order of these members matters: path is built from dir and container opens path, and
    // members are initialised in the order they are declared. Destruction runs in reverse, so the
    // container goes before the directory it lives in.
    TempDir dir;
    QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    ModelContainer container{ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                             ModelConfiguration::file(path)};
    TestUserDefaults defaults;
    ReadingSeed seed;
};

// The common start time; the cases place the other times relative to it.
const QDateTime kNine(QDate(2026, 3, 14), QTime(9, 0));

} // namespace

TEST_F(MeetingHeader, ATranscriptWithoutAMeetingHasNoHeader)
{
    const auto page = open();
    EXPECT_FALSE(page->meetingHeader()->hasMeeting());
    EXPECT_EQ(page->meetingHeader()->people()->count(), 0);
    EXPECT_TRUE(page->meetingHeader()->times().isEmpty());
}

TEST_F(MeetingHeader, TheHeadlineNamesThePlatformNeverTheTitle)
{
    struct Case
    {
        std::optional<QString> platform;
        QString headline;
    };
    // A stored null string and no value at all are separate cases here, and both have to give the
    // untitled text. The expected texts are looked up when the array is built, which is after
    // SetUp has chosen the language.
    const Case cases[] = {
        {QStringLiteral("teams"), QStringLiteral("Teams")},
        {QStringLiteral("zoom"), QStringLiteral("Zoom")},
        {QString(), qtTrId("meeting.untitled")},
        {std::nullopt, qtTrId("meeting.untitled")},
    };
    const auto meeting = addMeeting();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.platform.value_or(QStringLiteral("(none)")).toStdString());
        meeting->setPlatform(c.platform);
        const auto page = open();
        ASSERT_TRUE(page->meetingHeader()->hasMeeting());
        EXPECT_EQ(page->meetingHeader()->headline(), c.headline);
    }
}

TEST_F(MeetingHeader, ShowsTheTimesTheMeetingHasAndALengthOnlyWhenItEndedLater)
{
    struct Case
    {
        const char *name;
        std::optional<QDateTime> scheduled, started, ended;
        QStringList labels;
        QString duration;
    };
    // The last two cases sit on either side of the hour. 3,599,500 ms is 59 minutes 59.5 seconds
    // and shows as 59:59, so the half second is dropped rather than rounded up; 3600 s switches to
    // the form with hours, 1:00:00. An end equal to the start, or a minute before it, still shows
    // both times but gives no length.
    const Case cases[] = {
        {"none", {}, {}, {}, {}, {}},
        {"started only", {}, kNine, {}, {QStringLiteral("Started")}, {}},
        {"ended at the start", {}, kNine, kNine, {QStringLiteral("Started"), QStringLiteral("Ended")}, {}},
        {"ended before", {}, kNine, kNine.addSecs(-60), {QStringLiteral("Started"), QStringLiteral("Ended")}, {}},
        {"all, under an hour", kNine.addSecs(-300), kNine, kNine.addMSecs(3599500),
         {QStringLiteral("Scheduled"), QStringLiteral("Started"), QStringLiteral("Ended"), QStringLiteral("Duration")},
         QStringLiteral("59:59")},
        {"exactly an hour", {}, kNine, kNine.addSecs(3600),
         {QStringLiteral("Started"), QStringLiteral("Ended"), QStringLiteral("Duration")}, QStringLiteral("1:00:00")},
    };
    const auto meeting = addMeeting();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        meeting->setScheduledAt(c.scheduled);
        meeting->setStartedAt(c.started);
        meeting->setEndedAt(c.ended);
        const auto page = open();
        const TranscriptMeetingHeader &header = *page->meetingHeader();
        EXPECT_EQ(labels(header), c.labels);
        const QVariantList times = header.times();
        // The length is the last entry when there is one. Cases without a length compare two empty
        // strings, which also keeps last() from being called on the empty list of the first case;
        // that no length is shown there is checked by the labels above.
        EXPECT_EQ(c.duration.isEmpty() ? QString() : times.last().toMap().value(QStringLiteral("value")).toString(),
                  c.duration);
        if (c.started) {
            // A scheduled time comes first and pushes the start to index 1; without it the start
            // is at index 0.
            const int at = c.scheduled ? 1 : 0;
            EXPECT_EQ(times[at].toMap().value(QStringLiteral("value")).toString(),
                      TranscriptMeetingHeader::timeText(*c.started));
        }
    }
}

TEST_F(MeetingHeader, ShowsSixPeopleOfTheShownTranscriptThenHowManyMore)
{
    struct Case
    {
        // A running total, not the number to add for this case.
        int extraSpeakers;
        int avatars;
        QString more;
    };
    // The seed's transcript has Ada and Ben.
    const Case cases[] = {{0, 2, {}}, {4, 6, {}}, {5, 6, QStringLiteral("+1")}, {8, 6, QStringLiteral("+4")}};
    addMeeting();
    // Kept outside the loop because the speakers stay in the library from case to case: going from
    // 4 to 5 adds one guest. The cases therefore have to be listed in rising order.
    int added = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.extraSpeakers);
        for (; added < c.extraSpeakers; ++added) {
            auto speaker = Speaker::make(QUuid::createUuid(), QStringLiteral("Guest %1").arg(added));
            container.mainContext().insert(speaker);
            // Gives one segment to each guest, which is what brings the guest into the shown
            // transcript. The index reaches 7 in the last case, so the seed needs at least eight
            // segments.
            seed.segments[size_t(added)]->setSpeaker(speaker);
        }
        const auto page = open();
        TranscriptMeetingHeader &header = *page->meetingHeader();
        // In the last case eight guests with Ada and Ben make ten people: six avatars and "+4".
        // With four guests there are exactly six, and no text follows.
        EXPECT_EQ(header.people()->count(), c.avatars);
        EXPECT_EQ(header.morePeopleText(), c.more);
        // In name order, as the speakers list.
        EXPECT_EQ(header.people()->value(0, "name").toString(), QStringLiteral("Ada"));
    }
}

TEST_F(MeetingHeader, TheSummaryAndNotesShowWhenStoredEvenAsSpaces)
{
    const auto meeting = addMeeting();
    struct Case
    {
        std::optional<QString> stored;
        QString shown;
    };
    // No value and a null string both show as empty, while three spaces come back as three spaces,
    // so the text is not trimmed. The last case expects the tags and the line break unchanged.
    const Case cases[] = {
        {std::nullopt, {}}, {QString(), {}}, {QStringLiteral("   "), QStringLiteral("   ")},
        {QStringLiteral("<b>Decided</b>\nship"), QStringLiteral("<b>Decided</b>\nship")}};
    for (const Case &c : cases) {
        meeting->setLiveSummary(c.stored);
        meeting->setUserNotes(c.stored);
        const auto page = open();
        EXPECT_EQ(page->meetingHeader()->liveSummary(), c.shown);
        EXPECT_EQ(page->meetingHeader()->notes(), c.shown);
    }
}

TEST_F(MeetingHeader, TheStarIsSavedOrPutBackWhenTheLibraryIsLocked)
{
    const auto meeting = addMeeting();
    const auto page = open();
    TranscriptMeetingHeader &header = *page->meetingHeader();
    EXPECT_FALSE(header.isFavorite());
    // The flag is read back at once, and nothing in the test saves after this call, so what the
    // second container finds below was written by the toggle itself.
    header.toggleFavorite();
    EXPECT_TRUE(header.isFavorite());
    {
        // A second container on the same file reads what was stored instead of the object the page
        // holds in memory. The braces close it again before the file is blocked.
        ModelContainer reopened(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                ModelConfiguration::file(path));
        const auto stored = reopened.mainContext().fetch<Meeting>();
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_TRUE(stored.front()->isFavorite());
    }
    {
        // Blocks writing to the library file until the end of this scope, so the save behind the
        // next toggle fails.
        StoreWriteBlock block(path);
        header.toggleFavorite();
        // The star was on and the toggle would have turned it off, so true means it was put back.
        // The header and the model are both checked, since either could keep the unsaved value.
        EXPECT_TRUE(header.isFavorite());
        EXPECT_TRUE(meeting->isFavorite());
        EXPECT_FALSE(page->errorMessage().isEmpty());
    }
}
