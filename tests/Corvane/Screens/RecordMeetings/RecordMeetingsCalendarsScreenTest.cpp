// The per-calendar auto-record rules over a real SQLite store and the real
// calendar hook reading a vdir folder of three calendars: rows grouped by
// account and ordered by title, the switches writing one rule per calendar
// and changing which calendars' meetings the hook reports (switching every
// calendar off reports none), the set the app hands the hook at start-up, a
// store that cannot be read locking the switches, and a refused save rolled
// back and shown.
#include "Corvane/Screens/RecordMeetings/RecordMeetingsCalendarsViewModel.h"
#include "Corvane/Screens/RecordMeetings/RecordMeetingsViewModel.h"
#include "Integrations/MeetingHooks/RealCalendarMeetingHook.h"
#include "Models/MeetingAutoRecordRule.h"
#include "Permissions/FakePermissionsService.h"
#include "Permissions/PermissionsSettings.h"
#include "Permissions/RealPermissionsService.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/RegularFile.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"
#include "support/LogCapture.h"
#include "support/RunTask.h"
#include "support/Screens/ScreenFixture.h"
#include "support/StoreWriteBlock.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"
#include "support/ViewModelTesting.h"

#include <QDir>
#include <QQuickItem>
#include <QSignalSpy>

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// The clock handed to the view model in makeViewModel, so the time stamped on a changed rule can
// be compared exactly. The calendar files don't use it: their meetings are set against the real
// current time.
const QDateTime noon(QDate(2026, 12, 14), QTime(12, 0), Qt::UTC);

// The time is turned to UTC first because the quoted Z is written as a plain letter and would mark
// a local time as UTC. The quotes keep T and Z from being read as format letters: noon above gives
// 20261214T120000Z.
QByteArray icsTime(const QDateTime &t)
{
    return t.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
}

// A meeting with a video link starting a minute from now.
QByteArray meeting(const QByteArray &uid)
{
    // Taken from the real clock, not from noon, since the hook is given no clock of its own. The
    // file is written in SetUp, so the minute starts to run there.
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(60);
    // The uid serves as the summary too, and the meeting lasts 1800 seconds, half an hour. Lines
    // end in CRLF, as the iCalendar format demands.
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\nBEGIN:VEVENT\r\nUID:" + uid
        + "\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:" + uid + "\r\nDTSTART:" + icsTime(start)
        + "\r\nDTEND:" + icsTime(start.addSecs(1800)) + "\r\nLOCATION:https://zoom.us/j/123456789\r\nEND:VEVENT\r\n"
        + "END:VCALENDAR\r\n";
}

// A test's view model works on the container's main context and on the hook, both of which belong
// to the fixture. View models are locals of the test bodies, so they are gone before the members
// they work with.
class RecordMeetingsCalendars : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The path is kept because other code opens the same file beside this container:
        // storedRules, the raw SQLite connection that renames the table, and the write block.
        path = dir.filePath(QStringLiteral("Corvane.sqlite"));
        container = std::make_unique<ModelContainer>(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                                     ModelConfiguration::file(path));
        // Three calendars: two in the folder of one account (titles ending
        // in 10 and 2) and one without an account; one meeting in each.
        addCalendar(team10, "Team 10", "#3478f6");
        // Eight digits in lower case on purpose: the row is expected to show #34C759, without the
        // last two digits and in capitals.
        addCalendar(team2, "Team 2", "#34c759ff");
        // Null writes no color file at all, which the first test expects to see as an empty
        // colorHex.
        addCalendar(family, "Family", nullptr);
    }

    // The id doubles as the path below the folder: "Work/team2" becomes a folder team2 inside
    // Work, and Work is what the row shows as its account. "family" has no parent folder and so no
    // account.
    void addCalendar(const QString &id, const QByteArray &title, const char *color)
    {
        calendars.writeFile(id + QStringLiteral("/displayname"), title);
        if (color)
            calendars.writeFile(id + QStringLiteral("/color"), color);
        RegularFile::writeAtomically(calendars.filePath(id + QStringLiteral("/standup.ics")),
                                     meeting(id.toUtf8() + "-standup"));
    }

    // The context the view model saves through. Tests ask it for hasChanges to see whether a
    // refused change was left pending.
    ModelContext &context() { return container->mainContext(); }

    // Returns a view model whose first load is over, so tests can look at its rows without
    // waiting. The permission given is the fake's answer before anything has been requested.
    std::unique_ptr<RecordMeetingsCalendarsViewModel> makeViewModel(
        PermissionStatus permission = PermissionStatus::granted)
    {
        // Held by the fixture, not by this function, because the view model goes on using the
        // service after the return.
        permissions = std::make_unique<FakePermissionsService>(
            QHash<PermissionKind, PermissionStatus>{{PermissionKind::calendar, permission}});
        auto viewModel = std::make_unique<RecordMeetingsCalendarsViewModel>(
            RecordMeetingsCalendarsViewModel::Services{*permissions, hook, context(), [] { return noon; }});
        viewModel->appear();
        // EXPECT and not ASSERT: a failing ASSERT returns without a value, which doesn't compile
        // in a function that returns one.
        EXPECT_TRUE(settle(*viewModel));
        return viewModel;
    }

    // The calendars whose meetings a fresh read of the folder reports.
    QSet<QString> reportedCalendars()
    {
        // The same meeting has to be reported again by a later call: family is expected after two
        // switches in a row. So the hook is stopped and started before it polls, and one call
        // doesn't depend on what an earlier one received.
        runTask(hook.stop());
        runTask(hook.start());
        // Run to its end before the queue is emptied, because tryReceive doesn't wait for events
        // still to come. The set then folds several events of one calendar into one id, and
        // std::get throws if an event is something other than an upcoming meeting.
        runTask(hook.pollOnce());
        QSet<QString> out;
        while (std::optional<MeetingHookEvent> event = hook.events().tryReceive())
            out.insert(std::get<MeetingUpcoming>(*event).calendarID);
        return out;
    }

    // Reads the file through a second container, so a rule counts only once it has been saved; one
    // merely pending in the view model's context doesn't show.
    std::vector<std::shared_ptr<MeetingAutoRecordRule>> storedRules()
    {
        // Kept in a member so that the container outlives this call while the test looks at the
        // returned rules. The next call replaces it.
        reader = std::make_unique<ModelContainer>(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                                  ModelConfiguration::file(path));
        return MeetingAutoRecordRule::all(reader->mainContext());
    }

    static QStringList order(const RecordMeetingsCalendarsViewModel &viewModel)
    {
        QStringList ids;
        for (const CalendarRuleRow &row : viewModel.calendarRows())
            ids << row.summary.id;
        return ids;
    }

    // Points at the view model's own row, or is null when no row has the id. Tests look the row up
    // again after each switch instead of keeping the pointer.
    static const CalendarRuleRow *rowOf(const RecordMeetingsCalendarsViewModel &viewModel, const QString &id)
    {
        for (const CalendarRuleRow &row : viewModel.calendarRows()) {
            if (row.summary.id == id)
                return &row;
        }
        return nullptr;
    }

    const QString team10 = QStringLiteral("Work/team10");
    const QString team2 = QStringLiteral("Work/team2");
    const QString family = QStringLiteral("family");
    ScreenFixture texts; // the application's English texts
    TempDir dir;
    TempDir calendars;
    QString path;
    // The members go in reverse order: hook, permissions and both containers are destroyed before
    // the folders declared above them, so the database is closed before its folder goes.
    std::unique_ptr<ModelContainer> container;
    std::unique_ptr<ModelContainer> reader;
    std::unique_ptr<FakePermissionsService> permissions;
    // Given a function, not a path, so the folder is asked for when the hook needs it. Capturing
    // this is sound because the hook is declared last and therefore destroyed first, while
    // calendars still exists.
    RealCalendarMeetingHook hook{[this] { return calendars.path(); }, 300s, 1h};
};

// The calendar without an account comes first, then those of Work with 2 before 10. A plain text
// comparison would put "Team 10" before "Team 2", since 1 sorts before 2.
TEST_F(RecordMeetingsCalendars, CalendarsOfTheFolderAreRowsByAccountThenTitleSwitchedOffWithoutRules)
{
    const auto viewModel = makeViewModel();
    auto tester = checkListModel(*viewModel->rows());
    EXPECT_EQ(order(*viewModel), (QStringList{family, team2, team10}));
    const CalendarRuleRow *row = rowOf(*viewModel, team2);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->summary.title, QStringLiteral("Team 2"));
    EXPECT_EQ(row->summary.sourceTitle, QStringLiteral("Work"));
    EXPECT_EQ(row->summary.colorHex, QStringLiteral("#34C759"));
    for (const CalendarRuleRow &row : viewModel->calendarRows())
        EXPECT_FALSE(row.enabled || row.alwaysRecord) << row.summary.id.toStdString();
    // Row 0 is family, the calendar written without a color.
    EXPECT_EQ(viewModel->rows()->value(0, "colorHex").toString(), QString());
    // Listing calendars stores nothing: a calendar without a rule is shown as off, and a rule
    // first appears when a switch is used.
    EXPECT_TRUE(storedRules().empty());
}

// Which meetings of the folder the hook reports as the switches change.
TEST_F(RecordMeetingsCalendars, TheSwitchesChangeWhatTheCalendarHookReports)
{
    const auto viewModel = makeViewModel();
    EXPECT_EQ(reportedCalendars(), (QSet<QString>{family, team2, team10})) << "no choice yet: all are watched";

    // The steps build on one another: reported is the whole set expected after this switch and
    // those before it.
    struct Step
    {
        QString calendar;
        bool enabled;
        QSet<QString> reported;
    };
    // Traced: all three at first, then {team2}, {team2, family}, {family} and {}. The first and
    // the last state both have no calendar switched on; they differ in that rules exist at the
    // end, which turns "no choice" into "none".
    const Step steps[] = {
        {team2, true, {team2}},
        {family, true, {team2, family}},
        {team2, false, {family}},
        {family, false, {}}, // every calendar off watches none
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.calendar.toStdString());
        viewModel->setEnabled(step.calendar, step.enabled);
        // Checked without settling, so the row has to change within the call to setEnabled itself.
        EXPECT_EQ(rowOf(*viewModel, step.calendar)->enabled, step.enabled);
        EXPECT_EQ(reportedCalendars(), step.reported);
    }
    // One rule per calendar that was ever switched, none deleted.
    EXPECT_EQ(storedRules().size(), 2u);
}

TEST_F(RecordMeetingsCalendars, StartUpHandsTheHookTheStoredChoice)
{
    // In watched, nullopt means that no choice was made, while an empty set means that a choice
    // was made and nothing is left to watch. The comparison below keeps the two apart.
    struct Case
    {
        const char *name;
        std::vector<std::pair<QString, bool>> rules; // calendar id, enabled
        std::optional<QSet<QString>> watched;
    };
    // oneEnabled leaves out family, whose rule is off. allOff still has a rule and so gives an
    // empty set, not nullopt. emptyIdIgnored has an enabled rule, yet its empty id doesn't count
    // as a choice.
    const Case cases[] = {
        {"noCalendarRule", {}, std::nullopt},
        {"oneEnabled", {{QStringLiteral("Work/team10"), true}, {QStringLiteral("family"), false}},
         QSet<QString>{QStringLiteral("Work/team10")}},
        {"allOff", {{QStringLiteral("Work/team10"), false}}, QSet<QString>{}},
        {"emptyIdIgnored", {{QString(), true}}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A store for each case, so that rules don't add up from one case to the next. The folder
        // is declared before the container and outlives it.
        TempDir store;
        ModelContainer fresh(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                             ModelConfiguration::file(store.filePath(QStringLiteral("Corvane.sqlite"))));
        // An application rule never counts as a calendar choice.
        fresh.mainContext().insert(
            MeetingAutoRecordRule::make(QUuid::createUuid(), std::nullopt, QStringLiteral("us.zoom.xos"), true));
        // The id goes in as a present value even when the string is empty, so emptyIdIgnored
        // stores a calendar rule with an empty id, not a rule without a calendar.
        for (const auto &[id, enabled] : c.rules)
            fresh.mainContext().insert(MeetingAutoRecordRule::make(QUuid::createUuid(), id, std::nullopt, enabled));
        fresh.mainContext().save();
        EXPECT_EQ(MeetingAutoRecordRule::watchedCalendarIDs(fresh.mainContext()), c.watched);
    }
}

TEST_F(RecordMeetingsCalendars, AlwaysRecordNeedsAnEnabledRuleAndSwitchingOffClearsIt)
{
    const auto viewModel = makeViewModel();
    // With no rule for the calendar yet, the call changes neither the row nor the store; in
    // particular it doesn't create a rule that is off but recorded always.
    viewModel->setAlwaysRecord(team10, true);
    EXPECT_FALSE(rowOf(*viewModel, team10)->alwaysRecord);
    EXPECT_TRUE(storedRules().empty());

    viewModel->setEnabled(team10, true);
    viewModel->setAlwaysRecord(team10, true);
    EXPECT_TRUE(rowOf(*viewModel, team10)->alwaysRecord);
    auto rules = storedRules();
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules.front()->calendarID(), team10);
    EXPECT_EQ(rules.front()->bundleID(), std::nullopt);
    EXPECT_TRUE(rules.front()->enabled() && rules.front()->alwaysRecord());
    // The stamp comes from the clock passed in makeViewModel, not from the time of the run.
    EXPECT_EQ(rules.front()->updatedAt(), noon);

    // Switching off keeps the rule, so the count below stays 1, but clears both flags. Otherwise
    // switching on again later would bring back recording always without being asked.
    viewModel->setEnabled(team10, false);
    EXPECT_FALSE(rowOf(*viewModel, team10)->alwaysRecord);
    rules = storedRules();
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_FALSE(rules.front()->enabled() || rules.front()->alwaysRecord());
}

TEST_F(RecordMeetingsCalendars, RulesThatCannotBeReadLockTheSwitchesAndShowTheError)
{
    // Saved while the table still has its name, so that a rule for team2 exists which the view
    // model then can't see.
    context().insert(MeetingAutoRecordRule::make(QUuid::createUuid(), team2, std::nullopt, true));
    context().save();
    {
        // A second connection renames the table under the open container, which makes the next
        // fetch of rules fail. It is closed before the view model reads.
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        ASSERT_EQ(
            sqlite3_exec(db, R"(ALTER TABLE "MeetingAutoRecordRule" RENAME TO "Elsewhere")", nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
    }
    // Set up before the view model, because the failing fetch happens during makeViewModel.
    LogCapture log;
    const auto viewModel = makeViewModel();
    EXPECT_FALSE(viewModel->areRulesReadable());
    EXPECT_EQ(viewModel->errorMessage(), qtTrId("settings.recordMeetings.calendars.error.fetch"));
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to fetch MeetingAutoRecordRule rows")));
    // The rows come from the hook and not from the store, so all three are still listed.
    EXPECT_EQ(viewModel->calendarRows().size(), 3u);

    // The calendar already has a rule in the file. Acting on the unread state would insert a
    // second one for it, so the call must leave the context untouched.
    viewModel->setEnabled(team2, true);
    EXPECT_FALSE(context().hasChanges()) << "nothing was inserted";
}

TEST_F(RecordMeetingsCalendars, ARefusedSaveIsRolledBackShownAndTheHookKeepsItsCalendars)
{
    const auto viewModel = makeViewModel();
    {
        // Writes to the file are refused until this scope ends; the second attempt below runs
        // after it and succeeds.
        StoreWriteBlock fullDisk(path);
        LogCapture log;
        viewModel->setEnabled(family, true);
        EXPECT_TRUE(settle(*viewModel));
        EXPECT_EQ(viewModel->errorMessage(), qtTrId("settings.recordMeetings.calendars.error.save"));
        EXPECT_TRUE(log.contains(QStringLiteral("Failed to persist rule change")));
        EXPECT_FALSE(rowOf(*viewModel, family)->enabled);
        // A rule left pending here would be written along with the next successful save, although
        // the switch is shown as off.
        EXPECT_FALSE(context().hasChanges());
    }
    // Had the hook been told before the save was known to work, it would report family alone here.
    EXPECT_EQ(reportedCalendars().size(), 3) << "still every calendar";
    viewModel->clearError();
    viewModel->setEnabled(family, true);
    EXPECT_TRUE(rowOf(*viewModel, family)->enabled);
    EXPECT_EQ(reportedCalendars(), QSet<QString>{family});
    EXPECT_TRUE(viewModel->errorMessage().isEmpty());
}

TEST_F(RecordMeetingsCalendars, WithoutAReadableCalendarFolderNoRowsAreLoadedUntilAccessIsGranted)
{
    // The folder holds its three calendars all along; the missing permission is what keeps the
    // rows away.
    const auto viewModel = makeViewModel(PermissionStatus::notDetermined);
    EXPECT_FALSE(viewModel->isPermissionGranted());
    EXPECT_TRUE(viewModel->calendarRows().empty());
    // Watched from after the first load, so the one signal counted below belongs to the request.
    QSignalSpy changed(viewModel.get(), &RecordMeetingsCalendarsViewModel::permissionChanged);
    viewModel->requestPermission();
    ASSERT_TRUE(settle(*viewModel));
    EXPECT_TRUE(viewModel->isPermissionGranted());
    EXPECT_EQ(changed.size(), 1);
    // The request loads the rows itself; the test never calls reload.
    EXPECT_EQ(viewModel->calendarRows().size(), 3u);
}

// The folder is chosen on the pane: stored where the permission check and
// the hook read it, and read at once. Anything but a local folder is refused
// and the stored folder kept.
TEST_F(RecordMeetingsCalendars, AChosenCalendarFolderIsStoredAndItsCalendarsListed)
{
    TempDir empty;
    // granted, rows and refused describe the state after the choice, starting each time from no
    // folder at all.
    struct Case
    {
        const char *name;
        QUrl chosen;
        bool granted;
        std::size_t rows;
        bool refused;
    };
    // An existing folder without calendars is a valid choice with no rows, while a path that
    // doesn't exist is refused. A file is refused even when it lies inside a calendar folder.
    const Case cases[] = {
        {"a calendar folder", QUrl::fromLocalFile(calendars.path()), true, 3, false},
        {"a folder without calendars", QUrl::fromLocalFile(empty.path()), true, 0, false},
        {"a folder that is gone", QUrl::fromLocalFile(empty.filePath(QStringLiteral("gone"))), false, 0, true},
        {"a file", QUrl::fromLocalFile(calendars.filePath(QStringLiteral("family/standup.ics"))), false, 0, true},
        {"a web address", QUrl(QStringLiteral("https://calendar.example.org/dav/")), false, 0, true},
        {"nothing", QUrl(), false, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // New for each case, so a folder accepted in one isn't still stored in the next. The local
        // permissions hides the fixture's fake: here the real service reads these settings.
        TestUserDefaults defaults;
        RealPermissionsService permissions(*defaults, {});
        // Looks the setting up on each call, so the hook follows the folder the view model stores
        // without being told of it.
        RealCalendarMeetingHook folderHook([&defaults] { return defaults->value(PermissionsSettings::calendarFolder); },
                                           300s, 1h);
        RecordMeetingsCalendarsViewModel::Services services{permissions, folderHook, context()};
        services.defaults = &*defaults;
        RecordMeetingsCalendarsViewModel viewModel(std::move(services));
        EXPECT_TRUE(viewModel.canChooseFolder());
        viewModel.appear();
        ASSERT_TRUE(settle(viewModel));
        EXPECT_FALSE(viewModel.isPermissionGranted()) << "no folder yet";
        EXPECT_TRUE(viewModel.calendarFolder().isEmpty());
        // Created once the empty start has been checked, so it counts what the choice alone
        // announces: one signal when accepted, none when refused.
        QSignalSpy folderChanged(&viewModel, &RecordMeetingsCalendarsViewModel::calendarFolderChanged);

        viewModel.chooseCalendarFolder(c.chosen);
        ASSERT_TRUE(settle(viewModel));
        EXPECT_EQ(!viewModel.errorMessage().isEmpty(), c.refused) << viewModel.errorMessage().toStdString();
        const QString stored = defaults->value(PermissionsSettings::calendarFolder);
        EXPECT_EQ(stored.isEmpty(), c.refused);
        EXPECT_EQ(viewModel.calendarFolder(), stored);
        EXPECT_EQ(folderChanged.size(), c.refused ? 0 : 1);
        EXPECT_EQ(viewModel.isPermissionGranted(), c.granted);
        EXPECT_EQ(viewModel.calendarRows().size(), c.rows);
    }
}

TEST_F(RecordMeetingsCalendars, AFolderChangedElsewhereShowsAndTheNextChoiceReplacesIt)
{
    TestUserDefaults defaults;
    RealPermissionsService permissions(*defaults, {});
    RecordMeetingsCalendarsViewModel::Services services{permissions, hook, context()};
    services.defaults = &*defaults;
    RecordMeetingsCalendarsViewModel viewModel(std::move(services));
    // Written past the view model, which was never told to appear; calendarFolder still gives the
    // new value at once.
    defaults->setValue(PermissionsSettings::calendarFolder, calendars.path());
    EXPECT_EQ(viewModel.calendarFolder(), calendars.path());

    TempDir other;
    // The added "/./" checks that the path is cleaned before it is stored: cleanPath drops the dot
    // and the trailing slash.
    viewModel.chooseCalendarFolder(QUrl::fromLocalFile(other.path() + QStringLiteral("/./")));
    ASSERT_TRUE(settle(viewModel));
    EXPECT_EQ(defaults->value(PermissionsSettings::calendarFolder), QDir::cleanPath(other.path()));

    // A refused choice keeps the folder in use.
    viewModel.chooseCalendarFolder(QUrl(QStringLiteral("https://calendar.example.org/")));
    EXPECT_EQ(defaults->value(PermissionsSettings::calendarFolder), QDir::cleanPath(other.path()));
    EXPECT_EQ(viewModel.errorMessage(), qtTrId("settings.recordMeetings.calendars.error.folder"));
}

TEST_F(RecordMeetingsCalendars, TheDemoChoosesNoFolder)
{
    FakePermissionsService granted;
    // Built without settings to store a folder in, unlike the two tests above. Choosing one all
    // the same must leave calendarFolder empty.
    RecordMeetingsCalendarsViewModel viewModel({granted, hook, context()});
    EXPECT_FALSE(viewModel.canChooseFolder());
    viewModel.chooseCalendarFolder(QUrl::fromLocalFile(calendars.path()));
    EXPECT_TRUE(viewModel.calendarFolder().isEmpty());
}

// The hook's answer to a reload that comes after the pane is gone reaches
// nothing: the pane that lives makes its rows (and says so in the log), the
// destroyed one does not.
TEST_F(RecordMeetingsCalendars, TheDestroyedPaneLeavesNoWorkBehind)
{
    // The living pane goes first and proves that the log line does appear, without which its
    // absence in the second round would mean nothing.
    for (const bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "destroyed while reading" : "alive");
        FakePermissionsService granted;
        LogCapture log(LogCapture::Reveal::everything);
        auto viewModel = std::make_unique<RecordMeetingsCalendarsViewModel>(
            RecordMeetingsCalendarsViewModel::Services{granted, hook, context()});
        // Whatever the construction set going is finished and its log lines dropped, so the line
        // looked for below can only come from this reload.
        drainEvents();
        log.clear();
        viewModel->reload();
        ASSERT_TRUE(viewModel->isBusy()) << "the hook's answer has to be outstanding";
        if (destroyed)
            viewModel.reset();
        // Asks the hook from the test itself, so that it gets to run even in the round where no
        // view model is left to settle on.
        runTask(hook.availableCalendars());
        if (viewModel) {
            ASSERT_TRUE(settle(*viewModel));
        }
        drainEvents();
        EXPECT_EQ(log.contains(QStringLiteral("reload -> 3 calendar row(s)")), !destroyed);
        EXPECT_FALSE(context().hasChanges());
    }
}

// The link of the meeting-recording pane opens the calendars of the demo's
// scripted hook, drawn in both schemes (one recorded always), and Back returns.
TEST(RecordMeetingsCalendarsScreenTest, TheLinkOpensTheCalendarsInBothSchemes)
{
    struct Row
    {
        const char *name;
        ScreenFixture::Scheme scheme;
    };
    for (const Row &row : {Row{"settings-recordMeetings-calendars-light", ScreenFixture::Scheme::light},
                           Row{"settings-recordMeetings-calendars-dark", ScreenFixture::Scheme::dark}}) {
        SCOPED_TRACE(row.name);
        ScreenFixture fixture;
        // Stored before the pane opens: a switch flipped while shown would
        // still be animating when the window goes.
        fixture.store().mainContext().insert(MeetingAutoRecordRule::make(
            QUuid::createUuid(), QStringLiteral("cal-team"), std::nullopt, true, true));
        fixture.store().mainContext().save();
        ASSERT_NE(fixture.show(QStringLiteral("settings.recordMeetings"), {640, 560}, row.scheme), nullptr);
        auto *pane = qobject_cast<RecordMeetingsViewModel *>(fixture.viewModel());
        ASSERT_NE(pane, nullptr);
        ASSERT_TRUE(pane->offersCalendarRules());
        pane->openCalendarRules();
        // Exists only while the calendars are open: it is set by openCalendarRules and null again
        // after closeCalendarRules.
        RecordMeetingsCalendarsViewModel *calendars = pane->calendars();
        ASSERT_NE(calendars, nullptr);
        ASSERT_TRUE(settle(*calendars));
        if (!calendars->isPermissionGranted()) {
            calendars->requestPermission();
            ASSERT_TRUE(settle(*calendars));
        }
        ASSERT_TRUE(calendars->isPermissionGranted());
        // An ASSERT, because front() on an empty list below would be undefined.
        ASSERT_EQ(calendars->rows()->count(), 3);
        EXPECT_TRUE(calendars->calendarRows().front().alwaysRecord) << "Team (Google) sorts first";
        QQuickItem *shown = fixture.item(QStringLiteral("calendarsPane"));
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->isVisible());
        // The switches belong to the rows and may be created after the pane itself is visible, so
        // the picture waits for one to exist.
        ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.item(QStringLiteral("calendarRuleSwitch")) != nullptr; }));
        fixture.grab(QString::fromLatin1(row.name));

        pane->closeCalendarRules();
        EXPECT_EQ(pane->calendars(), nullptr);
        // The item is still there after closing and merely hidden, which is why the pointer taken
        // earlier can be used.
        EXPECT_FALSE(shown->isVisible());
    }
}

} // namespace
