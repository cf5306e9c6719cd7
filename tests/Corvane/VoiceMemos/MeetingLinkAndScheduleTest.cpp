// The new-memo screen's two side doors: a meeting link pasted from the
// clipboard, and a memo scheduled as a calendar entry written into a real
// calendar folder, read back with libical, whose link opens the memo again.

#include "Corvane/App/AppSettings.h"
#include "Corvane/Automation/UrlSchemeRouter.h"
#include "Corvane/VoiceMemos/MeetingLinkPasteHandler.h"
#include "Corvane/VoiceMemos/VoiceMemoSchedule.h"
#include "Integrations/MeetingHooks/FakeMeetingLinkOpener.h"
#include "Integrations/MeetingHooks/FakeMeetingLinkPasteboard.h"
#include "Integrations/MeetingHooks/RealVoiceMemoCalendarWriter.h"
#include "Permissions/PermissionsSettings.h"
#include "Permissions/RealPermissionsService.h"
#include "Platform/Calendar/VdirCalendarStore.h"
#include "Platform/Localization/Translations.h"
#include "support/Gate.h"
#include "support/RunTask.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

using PasteErrorKind = MeetingLinkPasteError::Kind;

// The English texts, so banners and notes read as users see them.
bool installTexts()
{
    // The static makes the installation run once per process; later calls return the stored
    // result. A QCoreApplication must exist by the first call, because instance() is dereferenced.
    static const bool installed = installTranslations(*QCoreApplication::instance());
    return installed;
}

// Runs one paste tap over fresh fakes and returns the error it left; nullopt means the link was
// accepted. `opens` is the answer the opener gives, and `opened`, when passed, receives the URLs
// that were handed to it.
std::optional<MeetingLinkPasteError> pasteOutcome(const std::optional<QString> &clipboard, bool opens = true,
                                                  QList<QUrl> *opened = nullptr)
{
    EXPECT_TRUE(installTexts());
    auto pasteboard = std::make_shared<FakeMeetingLinkPasteboard>(clipboard);
    auto opener = std::make_shared<FakeMeetingLinkOpener>(opens);
    MeetingLinkPasteHandler handler(pasteboard, opener);
    runTask(handler.handlePasteTap());
    // The busy flag has to be down again after a refused clipboard as well as after an opened
    // link.
    EXPECT_FALSE(handler.isHandling());
    if (opened)
        *opened = opener->openedURLs();
    return handler.errorMessage();
}

// A desktop that reports success for a URL without opening it and whose other two callbacks do
// nothing, so the permission service runs without touching the real session.
RealPermissionsService::Desktop quietDesktop()
{
    return {[](const QUrl &) { return true; }, [] {}, [] {}};
}

} // namespace

TEST(MeetingLinkPasteHandler, AcceptsEachMeetingServiceAndRejectsLookAlikes)
{
    struct Row
    {
        std::optional<QString> clipboard;
        std::optional<MeetingLinkPasteError> error;
    };
    // A host has to match at a dot: us02web.zoom.us ends in ".zoom.us", while evilzoom.us merely
    // ends in the same letters. For app.slack.com the path counts too, so /call passes and /client
    // does not. Surrounding blanks and capitals are forgiven, a clipboard of blanks counts as
    // empty, and a scheme other than https is notAURL even when the host is zoom.us.
    const std::vector<Row> rows = {
        {"https://us02web.zoom.us/j/123456789?pwd=abc", std::nullopt},
        {"https://teams.microsoft.com/l/meetup-join/19%3ameeting", std::nullopt},
        {"https://meet.google.com/abc-defg-hij", std::nullopt},
        {"https://acme.webex.com/meet/jane", std::nullopt},
        {"https://whereby.com/team-standup", std::nullopt},
        {"https://app.slack.com/call/T123/C456", std::nullopt},
        {"  \nHTTPS://MEET.GOOGLE.COM/abc-defg-hij\n", std::nullopt},
        {"https://evilzoom.us/j/1", MeetingLinkPasteError{PasteErrorKind::notMeetingHost, "evilzoom.us"}},
        {"https://zoom.us.attacker.example/j/1",
         MeetingLinkPasteError{PasteErrorKind::notMeetingHost, "zoom.us.attacker.example"}},
        {"https://microsoft.com/teams", MeetingLinkPasteError{PasteErrorKind::notMeetingHost, "microsoft.com"}},
        {"https://google.com/meet", MeetingLinkPasteError{PasteErrorKind::notMeetingHost, "google.com"}},
        {"https://app.slack.com/client/T1", MeetingLinkPasteError{PasteErrorKind::notMeetingHost, "app.slack.com"}},
        {"https://Example.ORG/x", MeetingLinkPasteError{PasteErrorKind::notMeetingHost, "example.org"}},
        {std::nullopt, MeetingLinkPasteError{PasteErrorKind::clipboardEmpty, {}}},
        {" \n ", MeetingLinkPasteError{PasteErrorKind::clipboardEmpty, {}}},
        {"let us meet tomorrow", MeetingLinkPasteError{PasteErrorKind::notAURL, {}}},
        {"zoom.us/j/1", MeetingLinkPasteError{PasteErrorKind::notAURL, {}}},
        {"mailto:jane@zoom.us", MeetingLinkPasteError{PasteErrorKind::notAURL, {}}},
        {"zoommtg://zoom.us/join?confno=1", MeetingLinkPasteError{PasteErrorKind::notAURL, {}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.clipboard.value_or("<none>").toStdString());
        QList<QUrl> opened;
        EXPECT_EQ(pasteOutcome(row.clipboard, true, &opened), row.error);
        // A refused clipboard must not reach the opener, and an accepted link is handed over
        // exactly once.
        EXPECT_EQ(opened.size(), row.error ? 0 : 1);
    }
    // The banner text and the description are two separate forms: the first is for the user and
    // names the refused host, the second is the case name with the host in quotes.
    const MeetingLinkPasteError lookAlike{PasteErrorKind::notMeetingHost, "evilzoom.us"};
    EXPECT_TRUE(lookAlike.text().contains("evilzoom.us"));
    EXPECT_EQ(lookAlike.description(), "notMeetingHost(\"evilzoom.us\")");
}

TEST(MeetingLinkPasteHandler, ALinkTheDesktopDoesNotOpenShowsABannerThatTheNextTapClears)
{
    // Both taps go through one handler, since the test is about the error that is kept between
    // them.
    auto pasteboard = std::make_shared<FakeMeetingLinkPasteboard>(QStringLiteral("https://zoom.us/j/1"));
    auto opener = std::make_shared<FakeMeetingLinkOpener>(false);
    MeetingLinkPasteHandler handler(pasteboard, opener);
    runTask(handler.handlePasteTap());
    // The extra parentheses stop the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(handler.errorMessage(), (MeetingLinkPasteError{PasteErrorKind::openFailed, {}}));
    // The handler shares this opener, so the new answer applies to its next tap.
    opener->setOutcome(true);
    runTask(handler.handlePasteTap());
    EXPECT_EQ(handler.errorMessage(), std::nullopt);
    // The failed attempt counts as well: the second tap hands the link over again, which makes
    // two.
    EXPECT_EQ(opener->openedURLs().size(), 2);
}

TEST(VoiceMemoSchedule, DefaultStartIsAnHourAheadRoundedUpToAQuarter)
{
    const QDate day(2026, 3, 9);
    // An hour is added, then the time goes up to the next quarter: 9:10:30 gives 10:10 and so
    // 10:15, and 9:50 gives 10:50 and so 11:00. A time already on a quarter stays. Seconds are
    // dropped before rounding, so 9:45:59 gives 10:45 and not 11:00.
    const std::vector<std::pair<QTime, QTime>> rows = {{QTime(9, 10, 30), QTime(10, 15)},
                                                       {QTime(9, 0), QTime(10, 0)},
                                                       {QTime(9, 50), QTime(11, 0)},
                                                       {QTime(9, 45, 59), QTime(10, 45)},
                                                       {QTime(10, 0), QTime(11, 0)}};
    for (const auto &[now, start] : rows) {
        const QDateTime local(day, now, Qt::LocalTime);
        EXPECT_EQ(VoiceMemoSchedule::defaultStart(local), QDateTime(day, start, Qt::LocalTime))
            << now.toString().toStdString();
    }
    // 23:50 carries into the next day.
    EXPECT_EQ(VoiceMemoSchedule::defaultStart(QDateTime(day, QTime(23, 50), Qt::LocalTime)),
              QDateTime(day.addDays(1), QTime(1, 0), Qt::LocalTime));
}

// Titles a query-allowed encoding would corrupt ("&" cuts, "+" becomes a
// space) come back through the application's own link parser as typed.
TEST(VoiceMemoSchedule, TheLinkCarriesAnyTitleBackThroughTheRouter)
{
    // The titles hold characters that have a meaning of their own in a URL (&, +, =, #, ?, / and a
    // lone %), a letter outside ASCII and a plain space.
    for (const QString &title : {QStringLiteral("Q&A 1+1 ü/x"), QStringLiteral("a=b#c?d"), QStringLiteral("100%"),
                                 QStringLiteral("two words")}) {
        const QUrl link = VoiceMemoSchedule::link(title);
        // The link is written out as encoded text and parsed afresh, as happens when it is stored
        // in a calendar entry. Handing over the QUrl itself would not exercise the encoding.
        const UrlRoute route = UrlSchemeRouter::parse(QUrl(link.toString(QUrl::FullyEncoded)));
        EXPECT_EQ(route.kind, UrlRoute::Kind::newVoiceMemo);
        EXPECT_EQ(route.text, title) << link.toString(QUrl::FullyEncoded).toStdString();
    }
    // A space must become %20 and not "+".
    EXPECT_TRUE(VoiceMemoSchedule::link("two words").toString(QUrl::FullyEncoded).endsWith("title=two%20words"));
}

TEST(VoiceMemoSchedule, WritesOneCalendarEntryReadBackWithItsLink)
{
    ASSERT_TRUE(installTexts());
    TempDir dir;
    // Writing this file also creates the memos directory, the one calendar in the folder. Without
    // a calendar submit() ends in noDefaultCalendar, as the last test here shows.
    dir.writeFile(QStringLiteral("calendar/memos/displayname"), "Memos");
    const QString folder = dir.filePath(QStringLiteral("calendar"));
    TestUserDefaults defaults;
    // The permission service finds the folder through this setting and the writer through its
    // callback, so both must name the same one.
    defaults->setValue(PermissionsSettings::calendarFolder, folder);
    RealPermissionsService permissions(*defaults, quietDesktop());
    auto writer = std::make_shared<RealVoiceMemoCalendarWriter>([&] { return folder; }, [] { return QString(); });
    int dismissed = 0;
    // A fixed time makes the entry predictable: 9:10:30 leads to a start at 10:15 and an end at
    // 11:15.
    const QDateTime now(QDate(2026, 3, 9), QTime(9, 10, 30), Qt::LocalTime);
    // The title goes in with blanks and a line break around it; the entry and its link must carry
    // it trimmed.
    VoiceMemoSchedule schedule({permissions, writer, *defaults, {}, [&] { ++dismissed; }},
                               QStringLiteral("  Q&A 1+1 ü/x \n"), now);
    EXPECT_EQ(schedule.endDate(), schedule.startDate().addSecs(3600));
    ASSERT_TRUE(runTask(schedule.submit()));
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(schedule.errorMessage(), std::nullopt);
    EXPECT_EQ(schedule.permissionStatus(), PermissionStatus::granted);

    // A second store object reads the folder from disk, so the checks rest on what was written.
    // The window reaches a day to either side of `now` and covers the 10:15 start.
    const QList<CalendarOccurrence> entries = VdirCalendarStore(folder).occurrences(
        now.addDays(-1), now.addDays(1), QSet<QString>{QStringLiteral("memos")});
    ASSERT_EQ(entries.size(), 1);
    const CalendarOccurrence &entry = entries.first();
    EXPECT_EQ(entry.title, "Q&A 1+1 ü/x");
    EXPECT_EQ(entry.start, QDateTime(QDate(2026, 3, 9), QTime(10, 15), Qt::LocalTime));
    EXPECT_EQ(entry.end, QDateTime(QDate(2026, 3, 9), QTime(11, 15), Qt::LocalTime));
    ASSERT_TRUE(entry.notes);
    const qsizetype at = entry.notes->indexOf("corvane://");
    ASSERT_GE(at, 0) << entry.notes->toStdString();
    // The link ends at the first space, because spaces within the title are encoded as %20;
    // trimmed() drops a line break left at the end.
    const QString link = entry.notes->mid(at).section(QLatin1Char(' '), 0, 0).trimmed();
    EXPECT_EQ(UrlSchemeRouter::parse(QUrl(link)).text, "Q&A 1+1 ü/x");
}

TEST(VoiceMemoSchedule, AccessAndCalendarFailuresKeepTheSheetOpenWithTheirBanner)
{
    TempDir dir;
    struct Row
    {
        QString folder; // the configured calendar folder
        std::optional<VoiceMemoSchedule::ScheduleError> error;
        QString lastCategory;
    };
    // The "empty" folder is created and "missing" is not, so those two rows differ in whether the
    // folder exists.
    dir.makeDir(QStringLiteral("empty"));
    // No configured folder asks for access, a folder that does not exist counts as denied, and an
    // existing one without a calendar has nowhere to write. The last column is the settings
    // category each failure leaves selected.
    const std::vector<Row> rows = {
        {QString(), VoiceMemoSchedule::ScheduleError::permissionRequired, "general"},
        {dir.filePath("missing"), VoiceMemoSchedule::ScheduleError::permissionDenied, "recordMeetings"},
        {dir.filePath("empty"), VoiceMemoSchedule::ScheduleError::noDefaultCalendar, "general"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.folder.toStdString());
        // Fresh defaults for each row keep a category stored by one row from satisfying the next.
        TestUserDefaults defaults;
        defaults->setValue(PermissionsSettings::calendarFolder, row.folder);
        RealPermissionsService permissions(*defaults, quietDesktop());
        const QString folder = row.folder;
        auto writer = std::make_shared<RealVoiceMemoCalendarWriter>([folder] { return folder; },
                                                                    [] { return QString(); });
        int dismissed = 0;
        // The real time will do here, because the start is compared only with its own earlier
        // value.
        VoiceMemoSchedule schedule({permissions, writer, *defaults, {}, [&] { ++dismissed; }}, QStringLiteral("Plan"),
                                   QDateTime::currentDateTime());
        // Remembered so that the checks below can show that a failed submit leaves the user's
        // title and start untouched.
        const QDateTime start = schedule.startDate();
        EXPECT_FALSE(runTask(schedule.submit()));
        EXPECT_EQ(schedule.errorMessage(), row.error);
        EXPECT_EQ(dismissed, 0);
        EXPECT_FALSE(schedule.isSubmitting());
        EXPECT_EQ(schedule.title(), "Plan");
        EXPECT_EQ(schedule.startDate(), start);
        EXPECT_EQ(defaults->value(AppSettings::settingsLastCategory), row.lastCategory);
    }
}
