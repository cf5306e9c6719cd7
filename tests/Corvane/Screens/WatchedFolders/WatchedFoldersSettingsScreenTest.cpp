// The watched-folders pane over real folders, a real list file, a real spool
// folder and a real autostart folder: folders added from the dialog or typed
// (and what is refused, and why), the rows in the store's order with their
// moves, switches and unavailable folders, the editor with its cleaned
// destination, background watching with a helper that installs, fails and
// recovers, the spool count, and the pane in both schemes.
#include "Corvane/Screens/WatchedFolders/WatchedFoldersSettingsViewModel.h"
#include "Integrations/WatchFolders/CorvaneWatchHelperLifecycleService.h"
#include "Integrations/WatchFolders/WatchFolderSettings.h"
#include "Integrations/WatchFolders/WatchFolderStore.h"
#include "Integrations/WatchFolders/WatchSpoolReader.h"
#include "Platform/AppPaths.h"
#include "Platform/TextFormat.h"
#include "Corvane/App/AppServices.h"
#include "Corvane/App/AppSettings.h"
#include "Corvane/App/IntegrationsServices.h"
#include "support/Screens/ScreenFixture.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"
#include "support/ViewModelTesting.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QUrl>

#include <unistd.h>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Each test gets its own folder, list file, helper program and spool path, and drives a view model
// over them. Assertions then read the store, the defaults or the disk directly, so a change has to
// get past the view model to pass.
class WatchedFoldersSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        store = std::make_unique<WatchFolderStore>(QStringLiteral("test.group"),
                                                   WatchFolderStorePersistence(dir.makeDir(QStringLiteral("group"))));
        // The helper is a shell script that exits at once with success. A newly written file has
        // no execute bit, so the owner's is added after the file is closed.
        helperProgram = dir.filePath(QStringLiteral("corvane-watch-helper"));
        QFile program(helperProgram);
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\nexit 0\n");
        program.close();
        program.setPermissions(program.permissions() | QFileDevice::ExeOwner);
        // An identifier of this test's own, so no other entry is touched.
        helper = std::make_unique<CorvaneWatchHelperLifecycleService>(
            QStringLiteral("test.WatchHelper.") + QUuid::createUuid().toString(QUuid::WithoutBraces), helperProgram);
        // Only the path is handed over here. The folder itself is not created, and the spool test
        // relies on that for its first count of 0.
        spool = std::make_unique<WatchSpoolReader>(dir.filePath(QStringLiteral("spool")));
    }

    void TearDown() override
    {
        // googletest runs TearDown even after a fatal failure in SetUp, and then helper may still
        // be null.
        if (helper) {
            const QString entry = AppPaths::configHome() + QStringLiteral("/autostart/")
                + helper->helperBundleIdentifier() + QStringLiteral(".desktop");
            // The entry is normally a file, but the background-watching test puts a folder at the
            // same path. Each of these two calls removes one of the shapes and leaves the other
            // alone, so both are needed.
            QDir(entry).removeRecursively();
            QFile::remove(entry);
        }
    }

    // Every view model made in one test works over the same store and defaults, so a second one
    // starts from what the first one saved. With withHelper false it gets a null helper service.
    std::unique_ptr<WatchedFoldersSettingsViewModel> makeViewModel(bool withHelper = true)
    {
        return std::make_unique<WatchedFoldersSettingsViewModel>(WatchedFoldersSettingsViewModel::Services{
            *store, *defaults, withHelper ? helper.get() : nullptr, spool.get(), nullptr});
    }

    QString folder(const QString &name) { return dir.makeDir(name); }

    // Reads the store rather than the view model's rows, so a move that only reordered the pane
    // would not pass.
    QStringList names() const
    {
        QStringList out;
        for (const auto &entry : store->folders())
            out << entry.displayName;
        return out;
    }

    // Must build the same path as TearDown, or an entry written by a test would stay in the
    // autostart folder.
    QString autostartEntry() const
    {
        return AppPaths::configHome() + QStringLiteral("/autostart/") + helper->helperBundleIdentifier()
            + QStringLiteral(".desktop");
    }

    // Declared first, so it is destroyed last: the store, the helper service and the spool reader,
    // whose paths lie inside it, are gone before it is.
    TempDir dir;
    TestUserDefaults defaults;
    std::unique_ptr<WatchFolderStore> store;
    QString helperProgram;
    std::unique_ptr<CorvaneWatchHelperLifecycleService> helper;
    std::unique_ptr<WatchSpoolReader> spool;
};

} // namespace

TEST_F(WatchedFoldersSettings, AddsAChosenOrTypedFolderAndSaysWhyAnythingElseIsRefused)
{
    const QString inbox = folder(QStringLiteral("Inbox"));
    const QString file = dir.writeFile(QStringLiteral("note.txt"), "not a folder");
    const QString locked = folder(QStringLiteral("Locked"));
    // With no permission bits even the owner cannot list the folder, which gives the unreadable
    // case below.
    QFile::setPermissions(locked, QFileDevice::Permissions{});
    const bool canLock = ::geteuid() != 0; // root reads every folder

    struct Case
    {
        const char *name;
        std::function<bool(WatchedFoldersSettingsViewModel &)> add;
        bool added;
        const char *error; // text id; null for none
    };
    // The cases run in order on one view model and one store. The last one is a duplicate only
    // because the case before it added Inbox: its text is trimmed, then "/../Inbox/" is resolved,
    // which leaves exactly the path of inbox. As root the unreadable case makes no call, returns
    // false and expects no error.
    const std::vector<Case> cases{
        {"cancelled dialog", [](auto &vm) { return vm.addFolderURL(QUrl()); }, false, nullptr},
        {"remote folder", [](auto &vm) { return vm.addFolderURL(QUrl(QStringLiteral("sftp://host/x"))); }, false,
         "settings.watchedFolders.error.notLocal"},
        {"relative path", [](auto &vm) { return vm.addFolderPath(QStringLiteral("Recordings")); }, false,
         "settings.watchedFolders.error.notAbsolute"},
        {"blank path", [](auto &vm) { return vm.addFolderPath(QStringLiteral("   ")); }, false,
         "settings.watchedFolders.error.notAbsolute"},
        {"missing folder", [&](auto &vm) { return vm.addFolderPath(inbox + QStringLiteral("/gone")); }, false,
         "settings.watchedFolders.error.missing"},
        {"a file", [&](auto &vm) { return vm.addFolderPath(file); }, false, "settings.watchedFolders.error.notAFolder"},
        {"unreadable folder", [&](auto &vm) { return canLock ? vm.addFolderPath(locked) : false; }, false,
         canLock ? "settings.watchedFolders.error.unreadable" : nullptr},
        {"typed with .. and a trailing slash",
         [&](auto &vm) { return vm.addFolderPath(QStringLiteral("  ") + inbox + QStringLiteral("/../Inbox/  ")); },
         true, nullptr},
        {"chosen again in the dialog", [&](auto &vm) { return vm.addFolderURL(QUrl::fromLocalFile(inbox)); }, false,
         "settings.watchedFolders.error.duplicate"},
    };
    auto vm = makeViewModel();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a message left by one case would still be there in a case that expects
        // none.
        vm->clearError();
        EXPECT_EQ(c.add(*vm), c.added);
        EXPECT_EQ(vm->errorMessage(), c.error ? qtTrId(c.error) : QString());
    }
    // Nine cases, one folder: the eight refusals must leave nothing behind in the store.
    ASSERT_EQ(store->folders().size(), 1);
    EXPECT_EQ(store->folders().front().folderPath, inbox) << "the typed path is stored cleaned";
    // Gives the owner access again, since removing a folder tree needs to list each folder in it.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // "~" is the home folder.
    EXPECT_EQ(WatchedFoldersSettingsViewModel::folderPathFromTyped(QStringLiteral("~/Recordings/")),
              QDir::homePath() + QStringLiteral("/Recordings"));
    // A bare "~" has no slash after it, so it is checked apart from the "~/" form.
    EXPECT_EQ(WatchedFoldersSettingsViewModel::folderPathFromTyped(QStringLiteral("~")), QDir::homePath());
}

TEST_F(WatchedFoldersSettings, RowsFollowTheStoreAndShowFoldersThatCanNoLongerBeRead)
{
    for (const char *name : {"Alpha", "Beta", "Gamma"})
        store->addFolder(folder(QString::fromLatin1(name)));
    auto vm = makeViewModel();
    // Held in a variable so that it lives through the moves, the switch and the removal below.
    const auto tester = checkListModel(*vm->folders());
    const auto ids = [&] {
        QStringList out;
        for (const auto &row : vm->folderRows())
            out << row.id;
        return out;
    };
    ASSERT_EQ(vm->folders()->rowCount(), 3);
    EXPECT_FALSE(vm->folderRows()[0].canMoveUp);
    EXPECT_TRUE(vm->folderRows()[0].canMoveDown);
    EXPECT_TRUE(vm->folderRows()[2].canMoveUp);
    EXPECT_FALSE(vm->folderRows()[2].canMoveDown);

    // Rows are addressed by id, not by position, so before[0] goes on meaning Alpha after it has
    // moved to second place.
    const QStringList before = ids();
    vm->moveFolderDown(before[0]);
    EXPECT_EQ(names(), (QStringList{"Beta", "Alpha", "Gamma"}));
    vm->moveFolderUp(before[0]);
    EXPECT_EQ(names(), (QStringList{"Alpha", "Beta", "Gamma"}));
    vm->moveFolderUp(before[0]);                        // first: stays
    vm->moveFolderDown(before[2]);                      // last: stays
    vm->moveFolderDown(QUuid::createUuid().toString()); // unknown: nothing
    EXPECT_EQ(names(), (QStringList{"Alpha", "Beta", "Gamma"}));
    // The moves cancel out, and the rows must carry the same ids as at the start, not new ones.
    EXPECT_EQ(ids(), before);

    vm->setEnabled(before[1], false);
    EXPECT_FALSE(vm->folderRows()[1].enabled);
    EXPECT_FALSE(store->folders()[1].enabled);

    // A folder removed behind the pane's back is listed as unavailable.
    ASSERT_TRUE(QDir(store->folders()[2].folderPath).removeRecursively());
    // The view model was made while Gamma still existed. Appearing checks the folders again, and
    // the result is read only once that work has settled.
    vm->appear();
    ASSERT_TRUE(settle(*vm));
    EXPECT_TRUE(vm->folderRows()[0].available);
    EXPECT_FALSE(vm->folderRows()[2].available);

    vm->removeFolder(before[0]);
    EXPECT_EQ(names(), (QStringList{"Beta", "Gamma"}));
    // Beta was second and could move up. With Alpha gone it is first, so its flag has to be worked
    // out anew.
    EXPECT_FALSE(vm->folderRows()[0].canMoveUp);
}

TEST_F(WatchedFoldersSettings, TheEditorSavesATrimmedNameAndADestinationThatStaysInTheVault)
{
    store->addFolder(folder(QStringLiteral("Calls")));
    const QUuid id = store->folders().front().id;
    auto vm = makeViewModel();
    QSignalSpy editing(vm.get(), &WatchedFoldersSettingsViewModel::editingChanged);

    struct Case
    {
        QString name;
        QString subfolder;
        QString storedName;
        // No destination is stored as nullopt, not as an empty string; the row shows both as empty
        // text.
        std::optional<QString> storedSubfolder;
        QString shown;
    };
    // Order matters, as each case starts from what the last one stored. The blank name keeps "Team
    // calls" from the first case, while "../../outside" follows a stored "x" and must clear it, so
    // a refused destination does not keep the old one. "Meetings/../../x" enters one folder and
    // climbs two, ending outside the vault, and is dropped whole instead of being cut down to "x".
    const std::vector<Case> cases{
        {"  Team calls \n", " /Meetings/2024/ ", "Team calls", "Meetings/2024", "Meetings/2024"},
        {"   ", "Meetings", "Team calls", "Meetings", "Meetings"}, // a blank name keeps the old one
        {"Calls", "///", "Calls", std::nullopt, ""},
        {"Calls", "/ x /", "Calls", "x", "x"},
        {"Calls", "../../outside", "Calls", std::nullopt, ""}, // never out of the vault
        {"Calls", "Meetings/../../x", "Calls", std::nullopt, ""},
        {"Calls", "", "Calls", std::nullopt, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString() + " / " + c.subfolder.toStdString());
        vm->beginEdit(uuidText(id));
        EXPECT_EQ(vm->editingId(), uuidText(id));
        EXPECT_EQ(vm->draftDisplayName(), store->folders().front().displayName);
        vm->commitEdit(c.name, c.subfolder);
        EXPECT_TRUE(vm->editingId().isEmpty());
        EXPECT_EQ(store->folders().front().displayName, c.storedName);
        EXPECT_EQ(store->folders().front().customDestinationSubfolder, c.storedSubfolder);
        EXPECT_EQ(vm->folderRows().front().destination, c.shown);
    }
    // One signal for opening and one for committing: 7 cases give 14. A commit that signalled
    // twice would fail here.
    EXPECT_EQ(editing.size(), qsizetype(cases.size() * 2));

    // The editor opens with the stored subfolder; cancelling changes nothing.
    store->setCustomDestinationSubfolder(id, QStringLiteral("Meetings"));
    // The subfolder was just set on the store directly, so the draft has to pick up a change the
    // view model did not make itself.
    vm->beginEdit(uuidText(id));
    EXPECT_EQ(vm->draftSubfolder(), QStringLiteral("Meetings"));
    vm->cancelEdit();
    EXPECT_TRUE(vm->editingId().isEmpty());
    vm->commitEdit(QStringLiteral("Ignored"), QString()); // no editor open
    // "Calls" is the name the last table case stored, so neither the cancelled edit nor the commit
    // without an editor has touched it.
    EXPECT_EQ(store->folders().front().displayName, QStringLiteral("Calls"));
}

TEST_F(WatchedFoldersSettings, BackgroundWatchingInstallsTheHelperAndAFailureTurnsTheSwitchBack)
{
    auto vm = makeViewModel();
    QSignalSpy switchChanged(vm.get(), &WatchedFoldersSettingsViewModel::runInBackgroundChanged);
    vm->appear();
    ASSERT_TRUE(settle(*vm));
    EXPECT_FALSE(vm->helperIsInstalled());

    // The checks follow with no settle between, so installing and removing the helper must be
    // finished when the setter returns.
    vm->setRunInBackground(true);
    EXPECT_TRUE(vm->runInBackground());
    EXPECT_TRUE(vm->helperIsInstalled());
    EXPECT_TRUE(QFileInfo(autostartEntry()).isFile());
    EXPECT_TRUE(vm->helperError().isEmpty());

    vm->setRunInBackground(false);
    EXPECT_FALSE(vm->runInBackground());
    EXPECT_FALSE(vm->helperIsInstalled());
    EXPECT_FALSE(QFileInfo::exists(autostartEntry()));

    // An entry that cannot be written: the switch turns back, the stored
    // value stays off and the error shows.
    ASSERT_TRUE(QDir().mkpath(autostartEntry() + QStringLiteral("/blocked")));
    // The on and off above may have signalled already; only signals from the failed attempt should
    // count.
    switchChanged.clear();
    vm->setRunInBackground(true);
    EXPECT_FALSE(vm->runInBackground());
    EXPECT_FALSE(defaults->value(WatchFolderSettings::runInBackground));
    // The stored value is off before and after, so a signal sent only on a change of value would
    // never come, and a switch the user had flipped would stay on.
    EXPECT_GE(switchChanged.size(), 1) << "the switch is told to show the stored value again";
    EXPECT_FALSE(vm->helperIsInstalled());
    EXPECT_EQ(vm->helperError(), qtTrId("watchHelper.error.installFailed"));

    // The next success clears the error.
    ASSERT_TRUE(QDir(autostartEntry()).removeRecursively());
    // The folder blocking the entry's path is gone, so the same call can now write its file.
    vm->setRunInBackground(true);
    EXPECT_TRUE(vm->runInBackground());
    EXPECT_TRUE(vm->helperIsInstalled());
    EXPECT_TRUE(vm->helperError().isEmpty());

    // Without a helper service nothing changes.
    auto preview = makeViewModel(false);
    // The stored value is on from the step above. Turning it off with no helper service must leave
    // it on and report no error.
    preview->setRunInBackground(false);
    EXPECT_TRUE(preview->runInBackground());
    EXPECT_TRUE(preview->helperError().isEmpty());
}

TEST_F(WatchedFoldersSettings, CountsTheFilesWaitingInTheSpool)
{
    auto vm = makeViewModel();
    vm->appear();
    ASSERT_TRUE(settle(*vm));
    EXPECT_EQ(vm->pendingSpoolCount(), 0) << "no spool folder yet";
    ASSERT_EQ(dir.makeDir(QStringLiteral("spool")), spool->directory());
    for (int i = 0; i < 3; ++i) {
        // A fresh id for each entry gives three separate files; one shared name would leave a
        // single file to count.
        QFile entry(WatchSpoolReader::entryPath(spool->directory(), QUuid::createUuid()));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly)) << entry.fileName().toStdString();
        entry.write("{}");
    }
    // A fourth file in the folder whose name is not an entry's. The count below must stay at 3.
    QFile other(spool->directory() + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    // Files that arrive after the pane has appeared are counted on this refresh, and the number is
    // read after settling.
    vm->refreshHelperState();
    ASSERT_TRUE(settle(*vm));
    EXPECT_EQ(vm->pendingSpoolCount(), 3);
}

// The pane inside the settings window, over the demo's folder list: an empty
// list, then two folders (one with a destination, one gone) and a helper
// error, in both schemes.
TEST(WatchedFoldersSettingsScreenshots, LightAndDark)
{
    ScreenFixture fixture;
    // Set before the window is shown, so that the settings open at this pane.
    fixture.defaults().setValue(AppSettings::settingsLastCategory, QStringLiteral("watchedFolders"));
    auto &store = *fixture.services().integrations.watchFolderStore;
    TempDir dir;
    struct Row
    {
        const char *name;
        ScreenFixture::Scheme scheme;
        bool filled;
    };
    // The empty picture has to come first: the store is shared by all three rows and is not
    // emptied between them.
    for (const Row row : {Row{"settings-watchedFolders-empty-light", ScreenFixture::Scheme::light, false},
                          Row{"settings-watchedFolders-light", ScreenFixture::Scheme::light, true},
                          Row{"settings-watchedFolders-dark", ScreenFixture::Scheme::dark, true}}) {
        SCOPED_TRACE(row.name);
        // Filled once, by the light row; the dark row finds the folders there and shows the same
        // list.
        if (row.filled && store.folders().isEmpty()) {
            store.addFolder(dir.makeDir(QStringLiteral("Recordings")));
            store.setCustomDestinationSubfolder(store.folders().front().id, QStringLiteral("Meetings"));
            const QString gone = dir.makeDir(QStringLiteral("Zoom Exports"));
            store.addFolder(gone);
            // Removed only after it was added, so the list keeps a row for a folder that is no
            // longer on disk.
            QDir(gone).removeRecursively();
        }
        ASSERT_NE(fixture.show(QStringLiteral("settings"), {900, 600}, row.scheme), nullptr);
        auto *pane = fixture.item(QStringLiteral("folderRows"));
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(fixture.item(QStringLiteral("watchedFoldersEmpty"))->isVisible(), !row.filled);
        if (row.filled) {
            EXPECT_NE(fixture.item(QStringLiteral("folderRow-Zoom Exports")), nullptr);
        }
        fixture.grab(QString::fromLatin1(row.name));
        // Closed at the end of each row, so the next show starts without this window and with its
        // own scheme.
        fixture.close();
    }
}
