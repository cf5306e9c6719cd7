// Calendars from a vdir folder: collections with their titles and colours,
// and events expanded into occurrences (recurrences with exceptions, all-day
// events, time zones), read with libical.
#include "Platform/Calendar/CalendarStoreError.h"
#include "Platform/Calendar/VdirCalendarStore.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

const QString kFixture = QStringLiteral(CORVANE_SOURCE_DIR "/tests/fixtures/Calendar/vdir");

QDateTime utc(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toUTC();
}

} // namespace

TEST(VdirCalendarStore, ListsCalendarsWithTitlesColoursAndAccounts)
{
    const QList<CalendarCollection> collections = VdirCalendarStore(kFixture).collections();
    ASSERT_EQ(collections.size(), 3);
    EXPECT_EQ(collections.at(0).id, QStringLiteral("google/team"));
    EXPECT_EQ(collections.at(0).title, QStringLiteral("Team"));
    EXPECT_EQ(collections.at(0).color, QStringLiteral("#FF9500FF"));
    EXPECT_EQ(collections.at(0).sourceTitle, QStringLiteral("Google"));
    EXPECT_EQ(collections.at(1).id, QStringLiteral("personal"));
    EXPECT_EQ(collections.at(1).color, std::nullopt);
    EXPECT_EQ(collections.at(1).sourceTitle, QString());
    EXPECT_EQ(collections.at(2).title, QStringLiteral("Work"));
}

TEST(VdirCalendarStore, ExpandsRecurrencesWithExceptionsAcrossADaylightSavingChange)
{
    const QList<CalendarOccurrence> all = VdirCalendarStore(kFixture).occurrences(
        utc("2026-03-25T00:00:00Z"), utc("2026-04-01T00:00:00Z"), QSet<QString>{QStringLiteral("work")});
    QList<CalendarOccurrence> standups;
    for (const CalendarOccurrence &o : all) {
        if (o.uid == QLatin1String("standup-0001@example.com"))
            standups.append(o);
    }
    // 7 days; the 27th excluded; the 30th moved to 11:00; the 31st cancelled.
    // Berlin is UTC+1 until the 29th, UTC+2 from then on.
    const QList<QDateTime> expected = {utc("2026-03-25T08:00:00Z"), utc("2026-03-26T08:00:00Z"),
                                       utc("2026-03-28T08:00:00Z"), utc("2026-03-29T07:00:00Z"),
                                       utc("2026-03-30T09:00:00Z")};
    ASSERT_EQ(standups.size(), expected.size());
    for (int i = 0; i < standups.size(); ++i) {
        EXPECT_EQ(standups.at(i).start, expected.at(i)) << i;
        EXPECT_EQ(standups.at(i).end, expected.at(i).addSecs(15 * 60)) << i;
    }
    const CalendarOccurrence &moved = standups.last();
    EXPECT_EQ(moved.title, QStringLiteral("Daily standup (moved)"));
    EXPECT_EQ(moved.recurrenceID, utc("2026-03-30T07:00:00Z"));
    EXPECT_EQ(moved.occurrenceKey(), QStringLiteral("standup-0001@example.com@2026-03-30T07:00:00Z"));
    EXPECT_EQ(standups.at(0).location, QStringLiteral("https://us02web.zoom.us/j/81234567890?pwd=abc"));
    // Occurrences of one series have distinct keys; a single event's key is its uid.
    EXPECT_NE(standups.at(0).occurrenceKey(), standups.at(1).occurrenceKey());
    const auto review = std::find_if(all.begin(), all.end(),
                                     [](const auto &o) { return o.uid.startsWith(QLatin1String("review")); });
    ASSERT_NE(review, all.end());
    EXPECT_EQ(review->occurrenceKey(), QStringLiteral("review-0002@example.com"));
    EXPECT_TRUE(review->notes->contains(QStringLiteral("\nJoin: https://teams.microsoft.com/l/meetup-join/")));
}

TEST(VdirCalendarStore, ReadsAllDayEventsAndZonesWithoutAVTimezone)
{
    const VdirCalendarStore store(kFixture);
    const QList<CalendarOccurrence> day = store.occurrences(utc("2026-03-27T06:00:00Z"), utc("2026-03-27T07:00:00Z"),
                                                            QSet<QString>{QStringLiteral("personal")});
    ASSERT_EQ(day.size(), 1);
    EXPECT_TRUE(day.at(0).allDay);
    EXPECT_EQ(day.at(0).start, QDateTime(QDate(2026, 3, 27), QTime(0, 0), Qt::LocalTime));
    EXPECT_EQ(day.at(0).end, QDateTime(QDate(2026, 3, 28), QTime(0, 0), Qt::LocalTime));
    EXPECT_EQ(day.at(0).url, std::nullopt);

    // New York is UTC-4 on the 26th (its daylight time began on the 8th).
    const QList<CalendarOccurrence> sync = store.occurrences(utc("2026-03-26T00:00:00Z"), utc("2026-03-27T00:00:00Z"),
                                                             QSet<QString>{QStringLiteral("google/team")});
    ASSERT_EQ(sync.size(), 1);
    EXPECT_EQ(sync.at(0).start, utc("2026-03-26T14:00:00Z"));
    EXPECT_EQ(sync.at(0).calendarID, QStringLiteral("google/team"));
    EXPECT_EQ(sync.at(0).location, QStringLiteral("meet.google.com/abc-defg-hij"));
    // An empty selection reads nothing; events outside the window are left out.
    EXPECT_TRUE(store.occurrences(utc("2026-03-26T00:00:00Z"), utc("2026-03-27T00:00:00Z"), QSet<QString>{}).isEmpty());
    EXPECT_TRUE(store.occurrences(utc("2027-01-01T00:00:00Z"), utc("2027-01-02T00:00:00Z")).isEmpty());
}

TEST(VdirCalendarStore, UnreadableFoldersAreAClearError)
{
    for (const QString &folder : {QString(), QStringLiteral("/nonexistent/calendars")}) {
        try {
            VdirCalendarStore(folder).collections();
            ADD_FAILURE() << "listed " << folder.toStdString();
        } catch (const CalendarStoreError &error) {
            EXPECT_EQ(error.code(), CalendarStoreErrorCode::folderUnavailable);
        }
    }
}

TEST(VdirCalendarStore, WritesAnEntryThatReadsBackUnderItsUid)
{
    TempDir dir;
    dir.writeFile(QStringLiteral("personal/displayname"), "Personal\n");
    const VdirCalendarStore store(dir.path());
    const NewCalendarEvent event{QStringLiteral("Voice memo: ideas; \"draft\", v2"), utc("2026-05-04T09:00:00Z"),
                                 utc("2026-05-04T09:30:00Z"), QStringLiteral("Line one\nLine two, with; marks")};
    const QString uid = store.addEvent(QStringLiteral("personal"), event);
    const QByteArray written = dir.readFile(QStringLiteral("personal/") + uid + QStringLiteral(".ics"));
    const QList<CalendarOccurrence> read = VdirCalendarStore::occurrencesInText(
        written, QStringLiteral("personal"), utc("2026-05-04T00:00:00Z"), utc("2026-05-05T00:00:00Z"));
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read.at(0).uid, uid);
    EXPECT_EQ(read.at(0).title, event.title);
    EXPECT_EQ(read.at(0).start, event.start);
    EXPECT_EQ(read.at(0).end, event.end);
    EXPECT_EQ(read.at(0).notes, event.notes);
    EXPECT_THROW(store.addEvent(QStringLiteral("work"), event), CalendarStoreError);
}
