// The calendar hook over a real vdir folder: each occurrence with a meeting
// link in the look-ahead window is reported once, recurring meetings once per
// occurrence, and a link added to an event later is found after the change.
#include "Integrations/MeetingHooks/FakeCalendarMeetingHook.h"
#include "Integrations/MeetingHooks/MeetingPlatformDetector.h"
#include "Integrations/MeetingHooks/RealCalendarMeetingHook.h"
#include "Platform/RegularFile.h"

#include <QFile>

#include "support/LogCapture.h"
#include "support/RunTask.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// Writes the UTC form of iCalendar times, such as 20260101T093000Z. The T and Z are quoted so that
// Qt does not take them for format letters. Milliseconds are lost, which expected start times have
// to allow for.
QByteArray icsTime(const QDateTime &t)
{
    return t.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
}

// Builds a calendar with one event of 30 minutes whose title is its uid. The extra text goes in
// directly before END:VEVENT, so it must be empty or consist of whole lines that each end in CRLF.
QByteArray event(const QByteArray &uid, const QDateTime &start, const QByteArray &extra)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\nBEGIN:VEVENT\r\nUID:" + uid
        + "\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:" + uid + "\r\nDTSTART:" + icsTime(start)
        + "\r\nDTEND:" + icsTime(start.addSecs(1800)) + "\r\n" + extra + "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

// A temporary vdir folder with two calendars, and a hook that reads it with a look-ahead of 300
// seconds. The hook's callable keeps a pointer to this object, so a Rig must stay where it was
// built and not be copied or moved.
struct Rig
{
    Rig()
    {
        dir.writeFile(QStringLiteral("work/displayname"), "Work");
        dir.writeFile(QStringLiteral("home/displayname"), "Home");
    }
    void write(const QString &calendar, const QByteArray &uid, const QByteArray &ics)
    {
        // The hook may read the folder as soon as it changes. An atomic write lets it see either
        // the old or the new event, never half of one. The file is named after the uid, so writing
        // the same uid again replaces the event.
        RegularFile::writeAtomically(
            dir.filePath(calendar + QLatin1Char('/') + QString::fromLatin1(uid) + QStringLiteral(".ics")), ics);
    }
    // What the hook reported so far; reads report before pollOnce() finishes.
    QList<MeetingUpcoming> drain()
    {
        // Takes events out of the queue until it is empty, so each call returns only what is new
        // since the last one. An event of another kind makes std::get throw and fails the test.
        QList<MeetingUpcoming> out;
        while (std::optional<MeetingHookEvent> e = hook.events().tryReceive())
            out.append(std::get<MeetingUpcoming>(*e));
        return out;
    }

    // Declared before the hook because members are destroyed in reverse order: the folder must
    // outlive the hook that reads it.
    TempDir dir;
    // Taken once, so that the events written and the times expected from them start from the same
    // instant.
    QDateTime now = QDateTime::currentDateTimeUtc();
    RealCalendarMeetingHook hook{[this] { return dir.path(); }, 300s, 1h};
};

} // namespace

TEST(MeetingPlatformDetector, FindsTheFirstServiceByTableOrder)
{
    using D = QList<std::optional<QString>>;
    struct Case
    {
        D texts;
        std::optional<QString> platform;
    };
    // The order of the services decides, not the order of the texts: a Zoom link in the notes wins
    // over a Webex link in the location. A link needs no scheme and case does not matter, but the
    // path counts: Zoom needs a number after /j/, and a Teams chat is no meeting.
    const Case cases[] = {
        {D{std::nullopt, std::nullopt, QStringLiteral("notes: https://zoom.us/j/123456")}, QStringLiteral("zoom")},
        {D{QStringLiteral("https://acme.webex.com/meet/ana"), std::nullopt, QStringLiteral("or https://zoom.us/j/99")},
         QStringLiteral("zoom")},
        {D{QStringLiteral("HTTPS://US02WEB.ZOOM.US/J/8123")}, QStringLiteral("zoom")},
        {D{QStringLiteral("https://zoom.us/j/personal")}, std::nullopt},
        {D{QStringLiteral("https://teams.microsoft.com/l/meetup-join/19%3a")}, QStringLiteral("teams")},
        {D{QStringLiteral("https://teams.microsoft.com/l/chat/19%3a")}, std::nullopt},
        {D{QStringLiteral("meet.google.com/abc-defg-hij")}, QStringLiteral("meet")},
        {D{QStringLiteral("https://acme.webex.com/meet/ana")}, QStringLiteral("webex")},
        {D{QStringLiteral("zoomxus/j/123")}, std::nullopt}, // dots are literal
        {D{std::nullopt, QString()}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MeetingPlatformDetector::detect(c.texts), c.platform);
}

TEST(RealCalendarMeetingHook, ReportsMeetingsInTheWindowOnceWithTheirPlatform)
{
    Rig rig;
    rig.write(QStringLiteral("work"), "zoom-in-notes",
              event("zoom-in-notes", rig.now.addSecs(120), "DESCRIPTION:Join https://zoom.us/j/123456789\r\n"));
    // Holds links of two services in two fields, so the platform reported for it shows that the
    // table order also applies to real events.
    rig.write(QStringLiteral("home"), "two-links",
              event("two-links", rig.now.addSecs(60),
                    "LOCATION:https://acme.webex.com/meet/x\r\nURL:https://zoom.us/j/42\r\n"));
    rig.write(QStringLiteral("work"), "no-link", event("no-link", rig.now.addSecs(90), ""));
    // Starts an hour from now, far outside the window of 300 seconds, and must stay out of every
    // count in this test.
    rig.write(QStringLiteral("work"), "later",
              event("later", rig.now.addSecs(3600), "LOCATION:https://zoom.us/j/1\r\n"));
    runTask(rig.hook.start());
    runTask(rig.hook.start()); // no-op
    runTask(rig.hook.pollOnce());

    const QList<MeetingUpcoming> reported = rig.drain();
    // Two of the four events qualify: one has no link and one is too late. They come ordered by
    // start across the calendars, so the one at 60 seconds precedes the one at 120 that was
    // written first.
    ASSERT_EQ(reported.size(), 2);
    EXPECT_EQ(reported.at(0).sourceID, QStringLiteral("two-links"));
    EXPECT_EQ(reported.at(0).platform, QStringLiteral("zoom"));
    EXPECT_EQ(reported.at(0).calendarID, QStringLiteral("home"));
    EXPECT_EQ(reported.at(1).sourceID, QStringLiteral("zoom-in-notes"));
    EXPECT_EQ(reported.at(1).title, QStringLiteral("zoom-in-notes"));
    // The file stores whole seconds, so the milliseconds of now are taken off the expected time.
    // With now at 10:00:00.750 the start read back is 10:02:00.000.
    EXPECT_EQ(reported.at(1).scheduledStartsAt, rig.now.addSecs(120).toUTC().addMSecs(-rig.now.time().msec()));
    EXPECT_EQ(reported.at(1).scheduledEndsAt, reported.at(1).scheduledStartsAt.addSecs(1800));

    // A later poll reports nothing again; a link added to an event is found
    // at the change notice.
    runTask(rig.hook.pollOnce());
    EXPECT_TRUE(rig.drain().isEmpty());
    rig.write(QStringLiteral("work"), "no-link",
              event("no-link", rig.now.addSecs(90), "LOCATION:https://meet.google.com/abc-defg-hij\r\n"));
    std::optional<MeetingHookEvent> added;
    // No poll is asked for here, so the event can only come from the hook noticing the changed
    // file. tryReceive removes what it returns, which is why the condition stores it for the
    // checks below.
    ASSERT_TRUE(waitUntil([&] { return (added = rig.hook.events().tryReceive()).has_value(); }, 3s));
    EXPECT_EQ(std::get<MeetingUpcoming>(*added).sourceID, QStringLiteral("no-link"));
    EXPECT_EQ(std::get<MeetingUpcoming>(*added).platform, QStringLiteral("meet"));

    // After stop() and start() what is still in the window is reported again.
    runTask(rig.hook.stop());
    runTask(rig.hook.start());
    runTask(rig.hook.pollOnce());
    // Stopping forgets what was reported. The three are the two from the first poll and the one
    // that gained a link, while the late event is still outside the window.
    EXPECT_EQ(rig.drain().size(), 3);
}

TEST(RealCalendarMeetingHook, ReportsEachOccurrenceOfARecurringMeeting)
{
    Rig rig;
    // Every two minutes from one minute ago: occurrences now+1, +3, +5 min fall in the next 300 s.
    rig.write(QStringLiteral("work"), "standup",
              event("standup", rig.now.addSecs(-60),
                    "RRULE:FREQ=MINUTELY;INTERVAL=2;COUNT=10\r\nLOCATION:https://zoom.us/j/777\r\n"));
    runTask(rig.hook.start());
    runTask(rig.hook.pollOnce());
    const QList<MeetingUpcoming> reported = rig.drain();
    // A lower bound, because the occurrence that began a minute ago is still running and the test
    // does not settle whether it counts.
    ASSERT_GE(reported.size(), 3);
    // Each occurrence needs an id of its own, made of the uid, an @ and something that tells it
    // apart. With a shared id the later ones would look already reported and be dropped.
    QSet<QString> keys;
    for (const MeetingUpcoming &m : reported) {
        EXPECT_TRUE(m.sourceID.startsWith(QStringLiteral("standup@")));
        keys.insert(m.sourceID);
    }
    EXPECT_EQ(keys.size(), reported.size());
    runTask(rig.hook.pollOnce());
    EXPECT_TRUE(rig.drain().isEmpty());
}

TEST(RealCalendarMeetingHook, PollsOnlyTheEnabledCalendars)
{
    Rig rig;
    LogCapture logs(LogCapture::Reveal::everything);
    rig.write(QStringLiteral("work"), "a", event("a", rig.now.addSecs(60), "LOCATION:https://zoom.us/j/1\r\n"));
    rig.write(QStringLiteral("home"), "b", event("b", rig.now.addSecs(60), "LOCATION:https://zoom.us/j/2\r\n"));
    // An empty set means no calendar at all, whereas std::nullopt further down means all of them.
    rig.hook.setEnabledCalendarIDs(QSet<QString>{});
    runTask(rig.hook.pollOnce());
    EXPECT_TRUE(rig.drain().isEmpty());
    rig.hook.setEnabledCalendarIDs(QSet<QString>{QStringLiteral("home")});
    // The event in home was passed over by the poll before and must not have been marked as
    // reported then, or it would be missing now.
    runTask(rig.hook.pollOnce());
    const QList<MeetingUpcoming> home = rig.drain();
    ASSERT_EQ(home.size(), 1);
    EXPECT_EQ(home.at(0).sourceID, QStringLiteral("b"));
    rig.hook.setEnabledCalendarIDs(std::nullopt);
    // The log shows -1 for no restriction, which keeps it apart from the 0 of an empty set.
    EXPECT_TRUE(logs.contains(QStringLiteral("enabledCalendarIDs set: -1 calendar(s) (or all)")));
    runTask(rig.hook.pollOnce());
    // Only the event in work is new. The one in home was reported by the previous poll and stays
    // silent.
    EXPECT_EQ(rig.drain().size(), 1);
}

TEST(RealCalendarMeetingHook, ListsCalendarsAndReportsNothingWithoutAFolder)
{
    Rig rig;
    // Has a trailing newline, lower-case digits and an alpha part. The summary below must show
    // only the six colour digits, in upper case.
    rig.dir.writeFile(QStringLiteral("work/color"), "#3378f5cc\n");
    const QList<CalendarSummary> calendars = runTask(rig.hook.availableCalendars());
    // Home comes before work although work was created first. Without a colour file the colour is
    // absent.
    ASSERT_EQ(calendars.size(), 2);
    EXPECT_EQ(calendars.at(0),
              (CalendarSummary{QStringLiteral("home"), QStringLiteral("Home"), std::nullopt, QString()}));
    EXPECT_EQ(calendars.at(1).colorHex, QStringLiteral("#3378F5"));

    // A folder that does not exist is no error: listing gives nothing, and start and poll still
    // finish.
    RealCalendarMeetingHook nowhere([] { return QStringLiteral("/nonexistent/calendars"); }, 300s, 1h);
    EXPECT_TRUE(runTask(nowhere.availableCalendars()).isEmpty());
    runTask(nowhere.start());
    runTask(nowhere.pollOnce());
    EXPECT_FALSE(nowhere.events().tryReceive());
}

// A calendar that holds series repeating every second since 2000 costs each
// poll no more than its share of work: the meeting beside it is still
// reported, and the log says which file was read in part.
TEST(RealCalendarMeetingHook, AHostileCalendarFileIsReadWithinItsShare)
{
    TempDir dir;
    // The fixture is copied into a temporary folder so that a meeting with a start relative to now
    // can stand beside it in the same calendar.
    QFile ticks(QStringLiteral(CORVANE_SOURCE_DIR "/tests/fixtures/Calendar/hostile/many-secondly-series.ics"));
    ASSERT_TRUE(ticks.open(QIODevice::ReadOnly));
    dir.writeFile(QStringLiteral("work/ticks.ics"), ticks.readAll());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    dir.writeFile(QStringLiteral("work/sync.ics"),
                  event("sync", now.addSecs(60), "LOCATION:https://meet.google.com/abc-defg-hij\r\n"));
    LogCapture logs(LogCapture::Reveal::everything);
    // Passes its own limits to the store so that the fixture is sure to be cut off. The log line
    // checked below depends on that.
    RealCalendarMeetingHook hook([&] { return dir.path(); }, 300s, 1h, VdirCalendarStore::Limits{5'000, 1'000'000});
    runTask(hook.pollOnce());
    const std::optional<MeetingHookEvent> reported = hook.events().tryReceive();
    ASSERT_TRUE(reported);
    EXPECT_EQ(std::get<MeetingUpcoming>(*reported).sourceID, QStringLiteral("sync"));
    // The meeting is the only event, so the part of the other file that was read adds no report of
    // its own.
    EXPECT_FALSE(hook.events().tryReceive());
    EXPECT_TRUE(logs.contains(QStringLiteral("Calendar file read in part (its recurrences take too many steps): "
                                             "work/ticks.ics")))
        << logs.lines().join(QLatin1Char('\n')).toStdString();
}

// Polls asked for while a read runs are served together by one more read,
// and every caller's poll finishes.
TEST(RealCalendarMeetingHook, PollsAskedForDuringAReadShareTheNextOne)
{
    Rig rig;
    rig.write(QStringLiteral("work"), "a", event("a", rig.now.addSecs(60), "LOCATION:https://zoom.us/j/1\r\n"));
    // All three polls are asked for before the first one is waited for. Running each to its end
    // before asking for the next would leave nothing to share.
    auto first = rig.hook.pollOnce();
    auto second = rig.hook.pollOnce();
    auto third = rig.hook.pollOnce();
    runTask(std::move(first));
    runTask(std::move(second));
    runTask(std::move(third));
    // However the reads are shared, the meeting is reported once, and the hook's own count agrees
    // with what came out of the queue.
    EXPECT_EQ(rig.drain().size(), 1);
    EXPECT_EQ(rig.hook.reportedCount(), 1);
}

TEST(RealCalendarMeetingHook, ColoursAreSixUpperCaseHexDigitsOrNothing)
{
    // Surrounding space is trimmed and the # may be missing. Eight digits lose the last two, so
    // #FF9500FF becomes #FF9500. Colour names and five digits give no value, not a guess.
    const std::pair<std::optional<QString>, std::optional<QString>> cases[] = {
        {QStringLiteral("#3478f6"), QStringLiteral("#3478F6")},
        {QStringLiteral("#FF9500FF"), QStringLiteral("#FF9500")},
        {QStringLiteral(" 808080\n"), QStringLiteral("#808080")},
        {QStringLiteral("red"), std::nullopt},
        {QStringLiteral("#12345"), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(RealCalendarMeetingHook::colorHex(in), out);
}

TEST(FakeCalendarMeetingHook, EmitsQueuedEventsOnceUntilStopped)
{
    FakeCalendarMeetingHook fake(FakeCalendarMeetingHook::demoCalendars());
    EXPECT_EQ(runTask(fake.availableCalendars()).size(), 3);
    EXPECT_EQ(runTask(fake.availableCalendars()).at(2),
              (CalendarSummary{QStringLiteral("cal-team"), QStringLiteral("Team"), QStringLiteral("#FF9500"),
                               QStringLiteral("Google")}));
    // Fixed times from the epoch make the event equal on every run, so the whole value can be
    // compared.
    const MeetingUpcoming m{QStringLiteral("ev-1"),
                            QStringLiteral("Sync"),
                            QStringLiteral("zoom"),
                            QDateTime::fromSecsSinceEpoch(0, Qt::UTC),
                            QDateTime::fromSecsSinceEpoch(60, Qt::UTC),
                            QStringLiteral("cal-work")};
    fake.enqueue(m);
    // An event queued before start is held back but not lost: it comes out once the hook is
    // started.
    EXPECT_FALSE(fake.events().tryReceive());
    runTask(fake.start());
    // Comparing the optional with a value also covers the empty case, since an empty optional is
    // never equal to an event.
    EXPECT_EQ(fake.events().tryReceive(), MeetingHookEvent(m));
    // The same event again is swallowed, because the fake remembers what it has emitted.
    fake.enqueue(m);
    EXPECT_FALSE(fake.events().tryReceive());
    // Stopping clears that memory, so the same event can be emitted again after the next start.
    runTask(fake.stop());
    runTask(fake.start());
    fake.enqueue(m);
    EXPECT_EQ(fake.events().tryReceive(), MeetingHookEvent(m));
}
