// The per-calendar rules in the real program: Ctrl+, opens the settings at
// the meeting-recording pane, "Calendars…" pushes the calendars pane over the
// calendar folder the program is set to read (three calendars in two
// accounts, grouped by account and ordered by title), and switching one
// calendar on stores its rule in the program's library and limits the
// calendar hook to it. Drawn in both schemes.
#include "Corvane/App/AppSettings.h"
#include "Models/MeetingAutoRecordRule.h"
#include "Permissions/PermissionsSettings.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/RegularFile.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"

#include "support/RunTask.h"
#include "support/Screens/ScreenProgram.h"
#include "support/TempDir.h"
#include "support/TestDisplay.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// An ordinary event next month: listed, never a meeting about to begin.
QByteArray event(const QByteArray &uid)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\nBEGIN:VEVENT\r\nUID:" + uid
        + "\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:" + uid
        + "\r\nDTSTART:20270115T100000Z\r\nDTEND:20270115T110000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// A calendar folder as a sync tool keeps it: a calendar without an account
// and two in the folder of the account "Work" (titles ending in 10 and 2).
void writeCalendars(TempDir &folder)
{
    const struct
    {
        const char *id;
        const char *title;
        const char *color;
    } calendars[] = {
        {"Work/team10", "Team 10", "#3478F6"},
        {"Work/team2", "Team 2", "#34C759"},
        {"family", "Family", "#FF9500"},
    };
    for (const auto &calendar : calendars) {
        const QString id = QString::fromLatin1(calendar.id);
        folder.writeFile(id + QStringLiteral("/displayname"), QByteArray(calendar.title));
        folder.writeFile(id + QStringLiteral("/color"), QByteArray(calendar.color));
        RegularFile::writeAtomically(folder.filePath(id + QStringLiteral("/planning.ics")),
                                     event(QByteArray(calendar.id).replace('/', '-') + "-planning"));
    }
}

// Positions in the settings window, measured on the program's screenshots
// (the detail column starts after the 220-wide sidebar).
constexpr QPoint calendarsLink{560, 271};
constexpr QPoint team2RuleSwitch{842, 353};

void switchACalendarOn(bool dark)
{
    const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
    TempDir calendars;
    writeCalendars(calendars);
    ScreenProgram program({QStringLiteral("com.norrik.Corvane.RecordMeetingsCalendarsViewModel"),
                           QStringLiteral("com.norrik.Corvane.CalendarMeetingHook")});
    if (dark && !program.preferDarkScheme())
        GTEST_SKIP() << "the session already has a settings portal";
    program.configure([&calendars](UserDefaults &defaults) {
        defaults.setValue(AppSettings::settingsLastCategory, QStringLiteral("recordMeetings"));
        defaults.setValue(PermissionsSettings::calendarFolder, calendars.path());
    });
    ASSERT_TRUE(program.start());
    const QString window = program.openSettings();
    ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
    program.screenshot(QStringLiteral("recordMeetings-program-pane-") + scheme, window);

    program.click(window, calendarsLink);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("calendar permission -> granted"))) << program.log().toStdString();
    ASSERT_TRUE(program.waitForLog(QStringLiteral("reload -> 3 calendar row(s)"))) << program.log().toStdString();
    program.screenshot(QStringLiteral("recordMeetings-program-calendars-") + scheme, window);

    program.click(window, team2RuleSwitch);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("setEnabled stored: calendar Work/team2 -> 1")))
        << program.log().toStdString();
    EXPECT_TRUE(program.waitForLog(QStringLiteral("enabledCalendarIDs set: 1 calendar(s)")))
        << "the hook watches only the calendar switched on";
    program.screenshot(QStringLiteral("recordMeetings-program-calendars-on-") + scheme, window);

    ModelContainer library(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                           ModelConfiguration::file(program.dataFolder() + QStringLiteral("/Corvane.sqlite")));
    std::vector<std::shared_ptr<MeetingAutoRecordRule>> calendarRules;
    for (auto &rule : MeetingAutoRecordRule::all(library.mainContext())) {
        if (rule->calendarID())
            calendarRules.push_back(rule);
    }
    ASSERT_EQ(calendarRules.size(), 1u);
    EXPECT_EQ(calendarRules.front()->calendarID(), QStringLiteral("Work/team2"));
    EXPECT_FALSE(calendarRules.front()->bundleID());
    EXPECT_TRUE(calendarRules.front()->enabled());
    EXPECT_FALSE(calendarRules.front()->alwaysRecord());
    EXPECT_TRUE(calendarRules.front()->updatedAt());
}

} // namespace

TEST(RecordMeetingsCalendarsProgram, ACalendarSwitchedOnIsStoredLight)
{
    switchACalendarOn(false);
}

TEST(RecordMeetingsCalendarsProgram, ACalendarSwitchedOnIsStoredDark)
{
    switchACalendarOn(true);
}
