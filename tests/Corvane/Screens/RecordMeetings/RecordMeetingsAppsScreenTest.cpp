// The per-application auto-record rules over a real SQLite store and an
// applications folder of real desktop entries: rows named and drawn from the
// entries (placeholders for what is not installed), the switches writing one
// rule per application, a store that cannot be read locking the switches, a
// refused save rolled back and shown, and the pane in both schemes.
#include "Corvane/Screens/RecordMeetings/MeetingApplicationDirectory.h"
#include "Corvane/Screens/RecordMeetings/RecordMeetingsAppsViewModel.h"
#include "Corvane/Screens/RecordMeetings/RecordMeetingsViewModel.h"
#include "Models/MeetingAutoRecordRule.h"
#include "Permissions/FakePermissionsService.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Recording/Meetings/MeetingProcessDetector.h"
#include "support/LogCapture.h"
#include "support/RunTask.h"
#include "support/Screens/ScreenFixture.h"
#include "support/StoreWriteBlock.h"
#include "support/TempDir.h"
#include "support/ViewModelTesting.h"
#include "support/HeldPermissions.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

namespace Detector = MeetingProcessDetector;

// Covers the rules at three levels: the reader of desktop entries alone, the view model over a
// temporary database and applications folder, and the pane in a window. In the fixture's tests the
// view model writes through the main context of `container`, while storedRules() reads the file
// through a second container, so a pending change can't pass for a saved one. appear() starts the
// permission read that leads to the rows being loaded, and makeViewModel() waits for it to finish.
// The fixed noon here is the clock it hands over, which makes updatedAt exact.
const QDateTime appsNoon(QDate(2026, 12, 14), QTime(12, 0), Qt::UTC);

// Makes the parent folder if needed and replaces any earlier content. The file is closed when the
// function returns, so the bytes are there for whoever reads it next. A failed open ends only this
// helper, not the test that called it.
void writeAppsFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

class RecordMeetingsApps : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("Corvane.sqlite"));
        container = std::make_unique<ModelContainer>(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                                     ModelConfiguration::file(path));
        applications = dir.filePath(QStringLiteral("applications"));
        // A real image file, because Zoom's entry names its icon by full path and the row is
        // expected to carry that path unchanged.
        icon = dir.filePath(QStringLiteral("zoom.png"));
        QImage square(32, 32, QImage::Format_ARGB32);
        square.fill(Qt::blue);
        ASSERT_TRUE(square.save(icon));
        // Zoom under its Flatpak id with a file icon, Firefox as the browser,
        // and a Slack entry the desktop hides (so Slack counts as missing).
        writeAppsFile(applications + QStringLiteral("/Zoom.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Zoom Workplace\nName[de]=Zoom Arbeitsplatz\nIcon="
                      + icon.toUtf8() + "\nExec=zoom\n[Desktop Action New]\nName=New Meeting\n");
        // No entry exists for Google Meet itself. Its row borrows this browser's icon.
        writeAppsFile(applications + QStringLiteral("/firefox.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Firefox\nIcon=firefox\n");
        writeAppsFile(applications + QStringLiteral("/com.slack.Slack.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Slack\nIcon=slack\nNoDisplay=true\n");
    }

    // The context the view models are given too, so hasChanges() shows whether one of them left an
    // unsaved rule behind.
    ModelContext &context() { return container->mainContext(); }

    // Returns a view model whose first load is over. Each call replaces the permissions object
    // that the view model before it was given, so a test should call this once and let go of the
    // result before the fixture ends.
    std::unique_ptr<RecordMeetingsAppsViewModel> makeViewModel(PermissionStatus permission = PermissionStatus::granted)
    {
        permissions = std::make_unique<FakePermissionsService>(
            QHash<PermissionKind, PermissionStatus>{{PermissionKind::screenRecording, permission}});
        auto viewModel = std::make_unique<RecordMeetingsAppsViewModel>(
            RecordMeetingsAppsViewModel::Services{*permissions, context(), {applications}, [] { return appsNoon; }});
        viewModel->appear();
        // An EXPECT, since the ASSERT macros can't be used in a function that returns a value.
        EXPECT_TRUE(waitUntil([&] { return !viewModel->isBusy(); }));
        return viewModel;
    }

    // What another reader of the file finds.
    std::vector<std::shared_ptr<MeetingAutoRecordRule>> storedRules()
    {
        // Opened anew on each call to see the latest save, and kept in a member so that it stays
        // open while the test looks at the returned rules. The next call replaces it.
        reader = std::make_unique<ModelContainer>(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                                  ModelConfiguration::file(path));
        return MeetingAutoRecordRule::all(reader->mainContext());
    }

    // Gives null when the application has no row. The pointer leads into the view model's row
    // list, so the tests look a row up again after a switch instead of keeping it.
    static const AppRuleRow *rowOf(const RecordMeetingsAppsViewModel &viewModel, const QString &bundleID)
    {
        for (const AppRuleRow &row : viewModel.appRows()) {
            if (row.bundleID == bundleID)
                return &row;
        }
        return nullptr;
    }

    ScreenFixture texts; // the application's English texts
    TempDir dir;
    QString path;
    QString applications;
    QString icon;
    std::unique_ptr<ModelContainer> container;
    std::unique_ptr<ModelContainer> reader;
    std::unique_ptr<FakePermissionsService> permissions;
};

// Each text is written over the same file and read back. An entry that isn't a visible application
// with a name has to give nothing at all, rather than an entry with an empty name.
TEST(MeetingApplicationDirectoryTest, ReadsTheMainGroupOfAnApplicationsEntryOnly)
{
    TempDir dir;
    struct Row
    {
        const char *name;
        QByteArray text;
        std::optional<QString> shownAs;
    };
    // In two cases the wrong name comes first in the text: "X" for French before "Y", and the
    // action's "Call" before "Teams". Taking the first name found would fail both.
    for (const Row &row :
         {Row{"plain", "[Desktop Entry]\nType=Application\nName=Webex\nIcon=webex\n", QStringLiteral("Webex")},
          Row{"localised names are not the name", "[Desktop Entry]\nType=Application\nName[fr]=X\nName=Y\n",
              QStringLiteral("Y")},
          Row{"an action's name is not the name",
              "[Desktop Action Call]\nName=Call\n[Desktop Entry]\nType=Application\nName=Teams\n",
              QStringLiteral("Teams")},
          Row{"hidden", "[Desktop Entry]\nType=Application\nName=Gone\nHidden=true\n", std::nullopt},
          Row{"a link", "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.org\n", std::nullopt},
          Row{"no name", "[Desktop Entry]\nType=Application\nIcon=x\n", std::nullopt},
          Row{"not an entry", "garbage\x01\x02", std::nullopt}}) {
        SCOPED_TRACE(row.name);
        const QString file = dir.filePath(QStringLiteral("entry.desktop"));
        writeAppsFile(file, row.text);
        const auto entry = MeetingApplicationDirectory::read(file);
        // Comparing optionals keeps a refused entry apart from one that was read with an empty
        // name.
        EXPECT_EQ(entry ? std::optional(entry->name) : std::nullopt, row.shownAs);
    }
    // A file that isn't there gives the same empty result as an unusable entry.
    EXPECT_EQ(MeetingApplicationDirectory::read(dir.filePath(QStringLiteral("missing.desktop"))), std::nullopt);
}

TEST_F(RecordMeetingsApps, EveryApplicationOfTheTableIsARowSortedByNameAndSwitchedOffWithoutRules)
{
    const auto viewModel = makeViewModel();
    // Held until the test ends, so the second load below is watched as well.
    const auto tester = checkListModel(*viewModel->rows());
    ASSERT_EQ(viewModel->appRows().size(), Detector::platformByBundleID().size());
    QStringList names;
    for (const AppRuleRow &row : viewModel->appRows()) {
        names << row.displayName;
        EXPECT_FALSE(row.enabled) << row.bundleID.toStdString();
        EXPECT_FALSE(row.alwaysRecord) << row.bundleID.toStdString();
    }
    // The order follows the names as shown, so Zoom sorts under "Zoom Workplace", the name in its
    // entry.
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("Discord"), QStringLiteral("Google Meet"), QStringLiteral("Slack"),
                           QStringLiteral("Teams"), QStringLiteral("Webex"), QStringLiteral("Zoom Workplace")}));

    struct Expected
    {
        QString bundleID;
        QString subtitle;
        QString icon;
    };
    // Slack's entry does name an icon, so the empty one expected here shows that a hidden entry
    // isn't used. The subtitle is the bundle id, except for Google Meet, which runs in a browser.
    for (const Expected &row :
         {Expected{Detector::zoomBundleID, Detector::zoomBundleID, icon},
          Expected{Detector::slackBundleID, Detector::slackBundleID, QString()},
          Expected{Detector::discordBundleID, Detector::discordBundleID, QString()},
          Expected{Detector::meetWebBundleID, QStringLiteral("In a web browser"), QStringLiteral("firefox")}}) {
        const AppRuleRow *shown = rowOf(*viewModel, row.bundleID);
        ASSERT_NE(shown, nullptr) << row.bundleID.toStdString();
        EXPECT_EQ(shown->subtitle, row.subtitle);
        EXPECT_EQ(shown->icon, row.icon);
    }
    EXPECT_EQ(viewModel->rows()->value(0, "displayName").toString(), QStringLiteral("Discord"));

    // A second load that finds nothing new changes nothing.
    QSignalSpy changed(viewModel->rows(), &QAbstractItemModel::dataChanged);
    // The spy was attached after the first load, so it counts only what this one reports.
    viewModel->load();
    EXPECT_EQ(changed.size(), 0);
}

TEST_F(RecordMeetingsApps, SwitchingOnWritesOneRuleAndSwitchingOffClearsAlwaysRecord)
{
    const auto viewModel = makeViewModel();
    const auto tester = checkListModel(*viewModel->rows());
    const QString zoom = Detector::zoomBundleID;

    // Always-record cannot go on before the rule.
    viewModel->setAlwaysRecord(zoom, true);
    // The refused switch must not create a rule either, not even one that is switched off.
    EXPECT_TRUE(storedRules().empty());

    viewModel->setEnabled(zoom, true);
    auto rules = storedRules();
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0]->bundleID(), zoom);
    EXPECT_EQ(rules[0]->calendarID(), std::nullopt);
    EXPECT_TRUE(rules[0]->enabled());
    EXPECT_FALSE(rules[0]->alwaysRecord());
    EXPECT_EQ(rules[0]->updatedAt(), appsNoon);
    // Copied now, because the later call to storedRules() replaces both the rules and the
    // container they came from.
    const QUuid id = rules[0]->id();

    viewModel->setAlwaysRecord(zoom, true);
    EXPECT_TRUE(rowOf(*viewModel, zoom)->alwaysRecord);
    const int row = viewModel->rows()->indexOf(zoom);
    EXPECT_TRUE(viewModel->rows()->value(row, "alwaysRecord").toBool());

    // Always-record is on at this point, so this one call has to clear two flags in the stored
    // rule.
    viewModel->setEnabled(zoom, false);
    rules = storedRules();
    ASSERT_EQ(rules.size(), 1u) << "the rule is kept, never a second one";
    // The same id shows that the rule was updated in place, not deleted and made again.
    EXPECT_EQ(rules[0]->id(), id);
    EXPECT_FALSE(rules[0]->enabled());
    EXPECT_FALSE(rules[0]->alwaysRecord());
    EXPECT_FALSE(rowOf(*viewModel, zoom)->alwaysRecord);
}

TEST_F(RecordMeetingsApps, StoredFlagsShowAsStoredAndRulesOfCalendarsOrEmptyIdsAreSkipped)
{
    // Off but always recording is a state the switches don't produce: switching off clears the
    // second flag. A stored rule like this is shown as it is, not corrected on loading.
    context().insert(
        MeetingAutoRecordRule::make(QUuid::createUuid(), std::nullopt, Detector::teamsBundleID, false, true));
    // This rule belongs to a calendar and has no bundle id, while the next has one that is empty.
    // Both carry two set flags, so they would be noticed if they landed on a row.
    context().insert(
        MeetingAutoRecordRule::make(QUuid::createUuid(), QStringLiteral("work"), std::nullopt, true, true));
    context().insert(MeetingAutoRecordRule::make(QUuid::createUuid(), std::nullopt, QString(), true, true));
    context().save();
    const auto viewModel = makeViewModel();
    const AppRuleRow *teams = rowOf(*viewModel, Detector::teamsBundleID);
    ASSERT_NE(teams, nullptr);
    EXPECT_FALSE(teams->enabled);
    EXPECT_TRUE(teams->alwaysRecord);
    // Every other row has to stay off, which shows that neither of the two skipped rules was
    // matched to an application.
    for (const AppRuleRow &row : viewModel->appRows()) {
        if (row.bundleID != Detector::teamsBundleID) {
            EXPECT_FALSE(row.enabled || row.alwaysRecord) << row.bundleID.toStdString();
        }
    }
}

// A store that cannot be read is not an empty one: the rows are locked, the
// error shows, and no switch can add a second rule behind the user's back.
TEST_F(RecordMeetingsApps, RulesThatCannotBeReadLockTheSwitchesAndShowTheError)
{
    context().insert(MeetingAutoRecordRule::make(QUuid::createUuid(), std::nullopt, Detector::zoomBundleID, true));
    context().save();
    {
        // Renaming the table through a separate connection makes the fetch fail while the file
        // itself can still be opened.
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        ASSERT_EQ(
            sqlite3_exec(db, R"(ALTER TABLE "MeetingAutoRecordRule" RENAME TO "Elsewhere")", nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
    }
    // Started before the view model is made, because the failed fetch is logged during its first
    // load.
    LogCapture log;
    const auto viewModel = makeViewModel();
    EXPECT_FALSE(viewModel->areRulesReadable());
    EXPECT_EQ(viewModel->errorMessage(), qtTrId("settings.recordMeetings.apps.error.fetch"));
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to fetch MeetingAutoRecordRule rows")));
    // The rows come from the table of applications, not from the rules, so they are all still
    // listed.
    EXPECT_EQ(viewModel->appRows().size(), Detector::platformByBundleID().size());

    // Zoom's rule does exist but couldn't be read. Treating it as absent would insert a second
    // rule for the same application.
    viewModel->setEnabled(Detector::zoomBundleID, true);
    EXPECT_FALSE(context().hasChanges()) << "nothing was inserted";
}

TEST_F(RecordMeetingsApps, ARefusedSaveIsRolledBackAndTheRowShowsTheStoredState)
{
    const auto viewModel = makeViewModel();
    const QString slack = Detector::slackBundleID;
    {
        // Saves are refused up to the end of this block; the retry below runs after it.
        StoreWriteBlock fullDisk(path);
        LogCapture log;
        viewModel->setEnabled(slack, true);
        EXPECT_EQ(viewModel->errorMessage(), qtTrId("settings.recordMeetings.apps.error.save"));
        EXPECT_TRUE(log.contains(QStringLiteral("Failed to persist rule change")));
        EXPECT_FALSE(rowOf(*viewModel, slack)->enabled);
        // A change left pending here would be written by the next successful save.
        EXPECT_FALSE(context().hasChanges());
    }
    // Cleared by hand, so that the empty message at the end shows the retry raised no new error.
    viewModel->clearError();
    viewModel->setEnabled(slack, true);
    EXPECT_TRUE(rowOf(*viewModel, slack)->enabled);
    // One rule and not two: the refused attempt left nothing that the retry could have saved with
    // its own.
    ASSERT_EQ(storedRules().size(), 1u);
    EXPECT_TRUE(viewModel->errorMessage().isEmpty());
}

TEST_F(RecordMeetingsApps, ThePermissionIsReadOnAppearanceAndARequestUnlocksTheRows)
{
    const auto viewModel = makeViewModel(PermissionStatus::notDetermined);
    EXPECT_FALSE(viewModel->isPermissionGranted());
    // Attached after the first read, so the single signal expected below is the one caused by the
    // request.
    QSignalSpy granted(viewModel.get(), &RecordMeetingsAppsViewModel::permissionGrantedChanged);
    viewModel->requestPermission();
    ASSERT_TRUE(waitUntil([&] { return !viewModel->isBusy(); }));
    EXPECT_TRUE(viewModel->isPermissionGranted());
    EXPECT_EQ(granted.size(), 1);
}

// The permission read on appearance that answers after the pane is gone
// loads nothing: the pane that lives reads its rows (and says so in the log),
// the destroyed one does not.
TEST_F(RecordMeetingsApps, TheDestroyedPaneLeavesNoWorkBehind)
{
    // The living pane is the control: it shows that these log lines do appear once the answer
    // arrives, which gives their absence in the destroyed case its meaning.
    for (const bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "destroyed while reading" : "alive");
        // Hides the fixture's member of the same name. It holds the answer back until its gate
        // opens, so makeViewModel(), which waits for the load to end, can't be used here.
        HeldPermissions permissions({{PermissionKind::screenRecording, PermissionStatus::granted}});
        LogCapture log(LogCapture::Reveal::everything);
        auto viewModel = std::make_unique<RecordMeetingsAppsViewModel>(
            RecordMeetingsAppsViewModel::Services{permissions, context(), {applications}});
        viewModel->appear();
        ASSERT_TRUE(viewModel->isBusy()) << "the answer has to be outstanding";
        if (destroyed)
            viewModel.reset();
        // Opened only after the reset, so in the second round the answer arrives when the view
        // model no longer exists.
        permissions.gate.open();
        // Lets the work released by the gate run before the log is checked; otherwise the lines
        // could be missing just because nothing had run yet.
        drainEvents();
        EXPECT_EQ(log.contains(QStringLiteral("refreshPermissionStatus -> granted")), !destroyed);
        EXPECT_EQ(log.contains(QStringLiteral("application row(s)")), !destroyed);
    }
}

// The link of the meeting-recording pane opens the rules over the demo's
// store, drawn in both schemes, and Back returns to the pane.
TEST(RecordMeetingsAppsScreenTest, TheLinkOpensTheRulesInBothSchemes)
{
    struct Row
    {
        const char *name;
        ScreenFixture::Scheme scheme;
    };
    for (const Row &row : {Row{"settings-recordMeetings-apps-light", ScreenFixture::Scheme::light},
                           Row{"settings-recordMeetings-apps-dark", ScreenFixture::Scheme::dark}}) {
        SCOPED_TRACE(row.name);
        // A new window for each scheme, so the second round doesn't begin with the rules already
        // open.
        ScreenFixture fixture;
        ASSERT_NE(fixture.show(QStringLiteral("settings.recordMeetings"), {640, 560}, row.scheme), nullptr);
        auto *pane = qobject_cast<RecordMeetingsViewModel *>(fixture.viewModel());
        ASSERT_NE(pane, nullptr);
        ASSERT_TRUE(pane->offersAppRules());
        pane->openAppRules();
        ASSERT_NE(pane->apps(), nullptr);
        // Opening the rules starts their own load, so the row count is read only once that has
        // finished.
        ASSERT_TRUE(waitUntil([&] { return !pane->apps()->isBusy(); }));
        EXPECT_EQ(pane->apps()->rows()->count(), int(Detector::platformByBundleID().size()));
        QQuickItem *apps = fixture.item(QStringLiteral("appsPane"));
        ASSERT_NE(apps, nullptr);
        EXPECT_TRUE(apps->isVisible());
        // The demo has not asked for screen recording: the callout shows.
        EXPECT_TRUE(fixture.item(QStringLiteral("screenRecordingCallout"))->isVisible());
        fixture.grab(QString::fromLatin1(row.name));

        pane->closeAppRules();
        // Going back drops the rules' view model, while the item found earlier is still there to
        // be asked and is merely hidden.
        EXPECT_EQ(pane->apps(), nullptr);
        EXPECT_FALSE(apps->isVisible());
    }
}

} // namespace
