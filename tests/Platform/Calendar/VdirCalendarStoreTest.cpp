// Calendars from a vdir folder: collections with their titles and colours,
// and events expanded into occurrences (recurrences with exceptions, all-day
// events, time zones), read with libical.
#include "Platform/Calendar/CalendarStoreError.h"
#include "Platform/Calendar/VdirCalendarStore.h"

#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <QFile>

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

namespace {

const QString kHostile = QStringLiteral(CORVANE_SOURCE_DIR "/tests/fixtures/Calendar/hostile/");

QByteArray hostileFixture(const char *name)
{
    QFile file(kHostile + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

} // namespace

// A zone whose rule repeats every second (or is spread over every hour and
// minute) would keep libical expanding it for minutes: the definition is
// dropped, and the event is read in the system's zone of that name, or as a
// floating local time when there is none.
TEST(VdirCalendarStore, RefusesTimeZoneRulesFinerThanDaily)
{
    struct Case
    {
        const char *fixture;
        QString zone;
        QDateTime start;
    };
    const Case cases[] = {
        {"zone-every-second.ics", QStringLiteral("Europe/Berlin"), utc("2026-03-25T08:00:00Z")},
        {"zone-expanded-by-the-minute.ics", QStringLiteral("Hostile/Every-Minute"),
         QDateTime(QDate(2026, 3, 25), QTime(9, 0), Qt::LocalTime)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fixture);
        TempDir dir;
        dir.writeFile(QStringLiteral("work/") + QString::fromLatin1(c.fixture), hostileFixture(c.fixture));
        const CalendarReadResult read =
            VdirCalendarStore(dir.path()).read(utc("2026-03-25T00:00:00Z"), utc("2026-03-26T00:00:00Z"));
        ASSERT_EQ(read.occurrences.size(), 1);
        EXPECT_EQ(read.occurrences.at(0).start, c.start);
        EXPECT_EQ(read.occurrences.at(0).end, c.start.addSecs(30 * 60));
        EXPECT_EQ(
            read.refusedTimeZones,
            QStringList{QStringLiteral("work/") + QString::fromLatin1(c.fixture) + QStringLiteral(": ") + c.zone});
        EXPECT_TRUE(read.incompleteFiles.isEmpty());
    }
}

// Forty series repeating every second since 2000: each file and each read
// stops at its share of steps, the files after that stay unread, and what
// was read before (an ordinary event) is still there.
TEST(VdirCalendarStore, EveryFileAndEveryReadStopsAtItsShareOfSteps)
{
    TempDir dir;
    const QByteArray ticks = hostileFixture("many-secondly-series.ics");
    dir.writeFile(QStringLiteral("work/a-ticks.ics"), ticks);
    dir.writeFile(QStringLiteral("work/b-ticks.ics"), ticks);
    dir.writeFile(QStringLiteral("work/c-ticks.ics"), ticks);
    QFile standup(kFixture + QStringLiteral("/work/standup.ics"));
    ASSERT_TRUE(standup.open(QIODevice::ReadOnly));
    const QByteArray standupBytes = standup.readAll();
    dir.writeFile(QStringLiteral("work/0-standup.ics"), standupBytes);
    dir.writeFile(QStringLiteral("work/d-standup.ics"), standupBytes);

    const VdirCalendarStore store(dir.path(), VdirCalendarStore::Limits{10'000, 25'000});
    const CalendarReadResult read = store.read(utc("2026-03-25T00:00:00Z"), utc("2026-03-26T00:00:00Z"));
    EXPECT_EQ(read.incompleteFiles,
              (QStringList{QStringLiteral("work/a-ticks.ics"), QStringLiteral("work/b-ticks.ics"),
                           QStringLiteral("work/c-ticks.ics")}));
    EXPECT_EQ(read.unreadFiles, QStringList{QStringLiteral("work/d-standup.ics")});
    EXPECT_EQ(read.steps, 25'000);
    ASSERT_EQ(read.occurrences.size(), 1);
    EXPECT_EQ(read.occurrences.at(0).uid, QStringLiteral("standup-0001@example.com"));
    EXPECT_EQ(read.occurrences.at(0).start, utc("2026-03-25T08:00:00Z"));

    // The default shares read real calendars whole.
    const CalendarReadResult real = VdirCalendarStore(kFixture).read(utc("2026-03-25T00:00:00Z"),
                                                                     utc("2026-04-01T00:00:00Z"));
    EXPECT_TRUE(real.incompleteFiles.isEmpty());
    EXPECT_TRUE(real.unreadFiles.isEmpty());
    EXPECT_TRUE(real.refusedTimeZones.isEmpty());
}

// However many events a folder holds inside the window, one read keeps at most
// its cap of them, always the earliest, and the log says how many it left
// out. A read that kept everything logs nothing.
TEST(VdirCalendarStore, AReadKeepsTheEarliestOfItsWindowWithinItsCapAndSaysWhatItLeftOut)
{
    TempDir dir;
    constexpr int kFiles = 40;
    constexpr int kEventsPerFile = 25;
    const QDateTime day = utc("2026-03-25T00:00:00Z");
    for (int f = 0; f < kFiles; ++f) {
        QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n";
        for (int e = 0; e < kEventsPerFile; ++e) {
            // Minute by minute across the files, so the earliest are spread over all of them.
            const QDateTime start = day.addSecs(60 * (e * kFiles + f));
            ics += "BEGIN:VEVENT\r\nUID:" + QByteArray::number(f) + "-" + QByteArray::number(e)
                + "@example.com\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Busy\r\nDTSTART:"
                + start.toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1()
                + "\r\nDURATION:PT1M\r\nEND:VEVENT\r\n";
        }
        ics += "END:VCALENDAR\r\n";
        dir.writeFile(QStringLiteral("work/%1.ics").arg(f, 3, 10, QLatin1Char('0')), ics);
    }

    VdirCalendarStore::Limits limits;
    limits.occurrencesPerRead = 100;
    {
        LogCapture logs;
        const CalendarReadResult read = VdirCalendarStore(dir.path(), limits).read(day, day.addDays(1));
        ASSERT_EQ(read.occurrences.size(), 100);
        EXPECT_EQ(read.droppedOccurrences, kFiles * kEventsPerFile - 100);
        for (int i = 0; i < 100; ++i)
            EXPECT_EQ(read.occurrences.at(i).start, day.addSecs(60 * i)) << i;
        EXPECT_TRUE(logs.contains(QStringLiteral("100 events kept, 900 later ones left out")))
            << logs.lines().join(u'\n').toStdString();
    }

    LogCapture quiet;
    const CalendarReadResult whole = VdirCalendarStore(dir.path()).read(day, day.addDays(1));
    EXPECT_EQ(whole.occurrences.size(), kFiles * kEventsPerFile);
    EXPECT_EQ(whole.droppedOccurrences, 0);
    EXPECT_FALSE(quiet.contains(QStringLiteral("cut short by its budget")));
}

// Tens of thousands of exclusions and moved instances are looked up, not
// scanned: the result is exactly the instances neither excluded nor moved.
TEST(VdirCalendarStore, ManyExclusionsAndOverridesLeaveExactlyTheRest)
{
    constexpr int kDays = 20'000;
    const QDate first(2000, 1, 1);
    QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\nBEGIN:VEVENT\r\nUID:daily@example.com\r\n"
                     "DTSTAMP:20000101T000000Z\r\nSUMMARY:Daily\r\nDTSTART:20000101T090000Z\r\nDURATION:PT15M\r\n"
                     "RRULE:FREQ=DAILY;COUNT=20000\r\n";
    const auto day = [&](int i) { return first.addDays(i).toString(QStringLiteral("yyyyMMdd")).toLatin1(); };
    // Every day but each seventh is excluded; each seventh but each 49th is moved an hour on.
    for (int i = 0; i < kDays; ++i) {
        if (i % 7 != 0)
            ics += "EXDATE:" + day(i) + "T090000Z\r\n";
    }
    ics += "END:VEVENT\r\n";
    for (int i = 0; i < kDays; i += 7) {
        if (i % 49 == 0)
            continue;
        ics += "BEGIN:VEVENT\r\nUID:daily@example.com\r\nDTSTAMP:20000101T000000Z\r\nSUMMARY:Moved\r\nRECURRENCE-ID:"
            + day(i) + "T090000Z\r\nDTSTART:" + day(i) + "T100000Z\r\nDURATION:PT15M\r\nEND:VEVENT\r\n";
    }
    ics += "END:VCALENDAR\r\n";

    const QDateTime from(first, QTime(0, 0), Qt::UTC);
    const QList<CalendarOccurrence> all = VdirCalendarStore::occurrencesInText(ics, QStringLiteral("work"), from,
                                                                               from.addDays(kDays));
    int unchanged = 0;
    int moved = 0;
    for (const CalendarOccurrence &o : all) {
        const qint64 index = from.date().daysTo(o.start.toUTC().date());
        ASSERT_EQ(index % 7, 0) << o.start.toString(Qt::ISODate).toStdString();
        if (o.title == QLatin1String("Moved")) {
            EXPECT_NE(index % 49, 0);
            EXPECT_EQ(o.start.toUTC().time(), QTime(10, 0));
            ++moved;
        } else {
            EXPECT_EQ(index % 49, 0);
            EXPECT_EQ(o.start.toUTC().time(), QTime(9, 0));
            ++unchanged;
        }
    }
    EXPECT_EQ(unchanged, (kDays + 48) / 49);
    EXPECT_EQ(moved, (kDays + 6) / 7 - (kDays + 48) / 49);
}
