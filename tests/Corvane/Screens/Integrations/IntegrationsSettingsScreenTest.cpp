// The integrations pane over a real SQLite library file, the session's real
// keychain, a real vault folder and a real autostart folder: a command made
// from each preset, the editor's save rule, a refused save that keeps the
// sheet and changes nothing, stored secrets that are never shown, the
// switch, moves and the confirmed delete, the helper's banner, the vault's
// status and its folder opened only while usable, and the pane
// closed while a save is under way.
#include "Corvane/Screens/Integrations/IntegrationsSettingsViewModel.h"
#include "Integrations/Destinations/ExportFolderStore.h"
#include "Integrations/LocalAICommands/CommandHelperLifecycleService.h"
#include "Integrations/LocalAICommands/LocalAICommandDraft.h"
#include "Integrations/LocalAICommands/LocalAICommandPreset.h"
#include "Integrations/LocalAICommands/LocalAICommandSaver.h"
#include "Integrations/LocalAICommands/LocalAICommandsSettings.h"
#include "Integrations/LocalAICommands/LocalAIIngestKeychain.h"
#include "Integrations/LocalAICommands/LocalAIIngestRunHistoryStore.h"
#include "Integrations/LocalAICommands/StoredLocalAICommandConfigStore.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/AppPaths.h"
#include "Platform/Credentials/RealKeychainCredentialStore.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/UserDefaults.h"

#include "support/Gate.h"
#include "support/HeldKeychain.h"
#include "support/RunTask.h"
#include "support/Screens/ScreenFixture.h"
#include "support/StoreWriteBlock.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"
#include "support/ViewModelTesting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// Gives each test its own library file, defaults, vault folder and keychain service, and panes
// built over them. Members are destroyed in reverse order of declaration, so the store goes before
// its container, the held keychain before the real one it wraps, and the temporary folder last.
// Keep that order when adding members.
class IntegrationsSettings : public ::testing::Test
{
protected:
    // Texts are the application's own, from its text table.
    static void SetUpTestSuite()
    {
        useEnglishTexts();
    }

    void SetUp() override
    {
        container = std::make_unique<ModelContainer>(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                                     ModelConfiguration::file(dir.filePath("library.sqlite")));
        // The store works on the container's main context, so the container has to exist first and
        // must outlive it.
        commandStore = std::make_unique<StoredLocalAICommandConfigStore>(container->mainContext());
        vault = std::make_unique<ExportFolderStore>(*defaults);
        // Every test starts with a usable vault. A test that needs another state changes it
        // itself, by removing the folder or replacing the store.
        vault->persistAndAdopt(dir.makeDir(QStringLiteral("vault")));
        tool = executable(QStringLiteral("bin/tool"));
        // The service is only constructed here. The helper stays off until a test turns it on,
        // which the banner test depends on.
        helper = std::make_unique<CommandHelperLifecycleService>(executable(QStringLiteral("bin/helper")),
                                                                 dir.filePath(QStringLiteral("helper.sock")));
    }

    void TearDown() override
    {
        // The autostart entry lies in the configuration folder, not in the temporary one, so it
        // would outlast the test and the next one could find the helper already on. Where no entry
        // was made, remove() just returns false.
        QFile::remove(AppPaths::configHome() + QStringLiteral("/autostart/")
                      + CommandHelperLifecycleService::loginItemID + QStringLiteral(".desktop"));
    }

    // Writes a small script that does nothing and succeeds, and adds the owner's execute bit to
    // the permissions it already has. Without that bit the editor would refuse the path as not
    // executable.
    QString executable(const QString &relative)
    {
        const QString path = dir.writeFile(relative, "#!/bin/sh\nexit 0\n");
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
        return path;
    }

    // Builds a pane, lets it appear and waits until its command list has settled, so callers can
    // read the rows at once. Passing false leaves the helper service null. Commands stored by an
    // earlier pane of the same test are there again, since all panes share the fixture's store.
    std::unique_ptr<IntegrationsSettingsViewModel> makePane(bool withHelper = true)
    {
        IntegrationsSettingsViewModel::Services services{
            *defaults, *commandStore, keychain, vault.get(), &runHistory, withHelper ? helper.get() : nullptr};
        // Records the folder instead of opening a file manager. The opener for web pages is left
        // unset, so panes made here cannot open the setup guide.
        services.openFolder = [this](const QUrl &folder) { openedFolders << folder; };
        auto pane = std::make_unique<IntegrationsSettingsViewModel>(std::move(services));
        pane->appear();
        // Not an ASSERT, because GoogleTest's fatal assertions return without a value and this
        // function returns the pane.
        EXPECT_TRUE(settle(*pane->commandSettings()));
        return pane;
    }

    // Saves a new command named `name` through the editor.
    void addCommand(IntegrationsSettingsViewModel &pane, const QString &name,
                    const std::function<void(LocalAICommandEditor &)> &edit = {})
    {
        pane.addCommand();
        ASSERT_NE(pane.editor(), nullptr);
        pane.editor()->setName(name);
        pane.editor()->setExecutablePath(tool);
        // Runs after the name and the program are set, so a test can add variables or replace
        // either value before saving.
        if (edit)
            edit(*pane.editor());
        pane.saveEditor();
        ASSERT_TRUE(settle(*pane.commandSettings()));
        // The sheet is looked at only once the save has settled and the pending events have been
        // handled, as closing the editor is part of finishing a save.
        drainEvents();
        ASSERT_EQ(pane.editor(), nullptr) << pane.commandSettings()->errorMessage().toStdString();
    }

    // The commands as a fresh reader of the library file sees them.
    std::vector<LocalAICommand> stored()
    {
        // Opens a second container on the same file, so it sees only what has really been written.
        // Reading through the fixture's own context could also return changes that were never
        // saved.
        ModelContainer reader(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                              ModelConfiguration::file(dir.filePath("library.sqlite")));
        StoredLocalAICommandConfigStore store(reader.mainContext());
        return runTask(store.list());
    }

    QStringList storedNames()
    {
        QStringList names;
        for (const auto &command : stored())
            names << command.name;
        return names;
    }

    // The account name is built in two steps: the saver derives one from the command's id and the
    // variable's name, and the keychain class turns that into the account it uses. The result is
    // empty when no such secret exists. It reads the real keychain directly, so a held keychain
    // does not block the check.
    std::optional<QString> secret(const QUuid &commandID, const QString &name)
    {
        return runTask(realKeychain.retrieve(
            LocalAIIngestKeychain::keychainAccount(LocalAICommandSaver::secretAccount(commandID, name))));
    }

    TempDir dir;
    TestUserDefaults defaults;
    std::unique_ptr<ModelContainer> container;
    std::unique_ptr<StoredLocalAICommandConfigStore> commandStore;
    // The random part gives each test its own service name in the session's keychain, so secrets
    // of other tests, other runs or the application itself cannot be mistaken for this one's.
    RealKeychainCredentialStore realKeychain{QStringLiteral("com.norrik.Corvane.BYOK.test.")
                                             + QUuid::createUuid().toString(QUuid::WithoutBraces)};
    // The pane gets this wrapper instead of the real keychain. A test sets hold to stop a keychain
    // call halfway and opens the gate to let it go on.
    HeldKeychain keychain{realKeychain};
    std::unique_ptr<ExportFolderStore> vault;
    LocalAIIngestRunHistoryStore runHistory;
    QString tool;
    std::unique_ptr<CommandHelperLifecycleService> helper;
    // What the pane asked the file manager to show.
    QList<QUrl> openedFolders;
};

} // namespace

TEST(IntegrationsSettingsRoute, TheSettingsWindowMakesThePane)
{
    ScreenFixture fixture;
    // The other tests construct the pane themselves; here it comes from its route name, so this is
    // where the link between the name and the view model is checked.
    auto *pane = fixture.makeViewModel<IntegrationsSettingsViewModel>(QStringLiteral("settings.integrations"));
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->presets()->count(), 4);
}

// Runs the presets one after another in the same pane. Each pass has to leave the pane without an
// editor before the next one can open its own.
TEST_F(IntegrationsSettings, ACommandMadeFromEachPresetIsStoredInOrder)
{
    auto pane = makePane();
    const auto tester = checkListModel(*pane->commandSettings()->commandRows());
    const auto presets = LocalAICommandPreset::builtIn();
    ASSERT_EQ(presets.size(), 4u);
    for (const LocalAICommandPreset &preset : presets) {
        SCOPED_TRACE(preset.id.toStdString());
        pane->addCommand(preset.id);
        LocalAICommandEditor *editor = pane->editor();
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editor->isNew());
        EXPECT_EQ(editor->name(), preset.name);
        EXPECT_EQ(editor->argumentsText(), preset.argumentsTemplate.join(QLatin1Char('\n')));
        // The expected value is worked out from the machine the test runs on, so the check holds
        // whether or not the preset's tool is installed there.
        EXPECT_EQ(editor->canSave(), QFileInfo(preset.executablePath).isExecutable())
            << "a tool that is not installed cannot be saved";
        // The user points it at the program they have.
        editor->setExecutablePath(tool);
        ASSERT_TRUE(editor->canSave());
        pane->saveEditor();
        ASSERT_TRUE(settle(*pane->commandSettings()));
        drainEvents();
        EXPECT_EQ(pane->editor(), nullptr) << "a stored command closes the sheet";
    }
    QStringList names;
    for (const auto &preset : presets)
        names << preset.name;
    // The whole list is compared in order, so this also proves that a new command goes to the end.
    EXPECT_EQ(storedNames(), names);
    EXPECT_EQ(pane->commandSettings()->commandRows()->count(), 4);
    // The last command stored comes from the last preset. Its program was replaced above, and its
    // arguments must still be the preset's own.
    const LocalAICommand shell = stored().back();
    EXPECT_EQ(shell.argumentsTemplate, presets.back().argumentsTemplate);
    EXPECT_TRUE(shell.enabled) << "a new command runs";
    EXPECT_TRUE(pane->canShowRunHistory());
}

// One editor goes through all the cases, and each case sets both fields, so nothing carries over
// from the case before.
TEST_F(IntegrationsSettings, SaveWaitsForANameAndARunnableProgram)
{
    const QString plain = dir.writeFile(QStringLiteral("plain.txt"), "not a program");
    struct Case
    {
        const char *name;
        QString commandName;
        QString path;
        QString key; // the validation line; empty for none
        bool canSave;
    };
    // The validation line speaks only of the program: a blank name with a good path still reads as
    // fine, yet cannot be saved. A path of nothing but spaces counts as empty and gets no line,
    // while spaces around a real path are ignored.
    const std::vector<Case> cases{
        {"fresh", QString(), QString(), QString(), false},
        {"blank name", QStringLiteral(" \n "), tool, QStringLiteral("localAIIngest.editor.validation.executableOk"),
         false},
        {"path of spaces", QStringLiteral("Tool"), QStringLiteral("   "), QString(), false},
        {"missing", QStringLiteral("Tool"), dir.filePath(QStringLiteral("gone")),
         QStringLiteral("localAIIngest.editor.validation.executableMissing"), false},
        {"tilde is not expanded", QStringLiteral("Tool"), QStringLiteral("~/bin/tool"),
         QStringLiteral("localAIIngest.editor.validation.executableMissing"), false},
        {"not executable", QStringLiteral("Tool"), plain,
         QStringLiteral("localAIIngest.editor.validation.notExecutable"), false},
        {"padded but runnable", QStringLiteral("Tool"), QStringLiteral("  ") + tool + QStringLiteral("  "),
         QStringLiteral("localAIIngest.editor.validation.executableOk"), true},
    };
    auto pane = makePane();
    pane->addCommand();
    LocalAICommandEditor &editor = *pane->editor();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        editor.setName(c.commandName);
        editor.setExecutablePath(c.path);
        EXPECT_EQ(editor.executableValidationKey(), c.key);
        EXPECT_EQ(editor.canSave(), c.canSave);
    }
    // The name is still Tool from the last case, so the file that cannot be run is the only thing
    // in the way of saving.
    editor.setExecutablePath(plain);
    // Called although canSave() is false: saveEditor() has to refuse by itself and not rely on a
    // disabled button.
    pane->saveEditor();
    EXPECT_FALSE(pane->commandSettings()->isBusy()) << "an invalid command is not saved";
    EXPECT_TRUE(stored().empty());

    // The time limit stays within 5 to 600 seconds.
    for (const auto &[typed, kept] : std::vector<std::pair<int, int>>{{0, 5}, {605, 600}, {120, 120}}) {
        editor.setTimeoutSeconds(typed);
        EXPECT_EQ(editor.timeoutSeconds(), kept);
    }
}

TEST_F(IntegrationsSettings, ARefusedSaveKeepsTheSheetAndTheEditsAndChangesNothing)
{
    auto pane = makePane();
    addCommand(*pane, QStringLiteral("Wiki"));
    // Taken before the edits as the state that a refused save has to leave, both in the file and
    // in the pane's list.
    const std::vector<LocalAICommand> before = stored();
    const QUuid id = before.front().id;

    pane->editCommand(id.toString(QUuid::WithoutBraces));
    LocalAICommandEditor *editor = pane->editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->isNew());
    editor->setName(QStringLiteral("Wiki 2"));
    editor->addEnvironmentVariable();
    // Rows are addressed by their key, not by their position, so the key is read once and used for
    // every change to this variable.
    const QString row = editor->environmentRows()->keyAt(0);
    editor->setVariableName(row, QStringLiteral("TOKEN"));
    editor->setVariableValue(row, QStringLiteral("s3cret"));
    // Made secret after the value was typed: the switch to secret must keep the typed value, which
    // the second save below stores.
    editor->setVariableSecret(row, true);
    {
        // Writes to the library are refused only while this object lives. The save must settle
        // inside the braces, and the retry further down needs them closed.
        StoreWriteBlock fullDisk(dir.filePath("library.sqlite"));
        pane->saveEditor();
        ASSERT_TRUE(settle(*pane->commandSettings()));
        drainEvents();
    }
    // The same editor object is expected, not a new one filled with equal values.
    ASSERT_EQ(pane->editor(), editor) << "the sheet stays open";
    EXPECT_FALSE(editor->saving());
    EXPECT_FALSE(editor->saveError().isEmpty());
    EXPECT_EQ(editor->name(), QStringLiteral("Wiki 2")) << "the edits are kept";
    EXPECT_TRUE(editor->canSave());
    // The file and the pane's list are compared separately, so a list that had run ahead of the
    // store would fail on the next line.
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(pane->commandSettings()->commands(), before);
    // The keychain is not part of the blocked file, so a refused write does not undo the secret.
    // The save has to remove it again, or a secret would remain that no stored command refers to.
    EXPECT_FALSE(secret(id, QStringLiteral("TOKEN"))) << "the secret written for it is taken back";

    // The disk has room again: the same sheet saves.
    pane->saveEditor();
    ASSERT_TRUE(settle(*pane->commandSettings()));
    drainEvents();
    EXPECT_EQ(pane->editor(), nullptr);
    EXPECT_EQ(storedNames(), QStringList{QStringLiteral("Wiki 2")});
    EXPECT_EQ(secret(id, QStringLiteral("TOKEN")), QStringLiteral("s3cret"));
    // The message of the refused save must not remain after one that succeeded.
    EXPECT_TRUE(pane->commandSettings()->errorMessage().isEmpty());
}

TEST_F(IntegrationsSettings, AStoredSecretIsNeverShownAndTurningItPlainForgetsIt)
{
    auto pane = makePane();
    addCommand(*pane, QStringLiteral("Wiki"), [](LocalAICommandEditor &editor) {
        editor.addEnvironmentVariable();
        const QString row = editor.environmentRows()->keyAt(0);
        editor.setVariableName(row, QStringLiteral("TOKEN"));
        editor.setVariableValue(row, QStringLiteral("s3cret"));
        editor.setVariableSecret(row, true);
    });
    const QUuid id = stored().front().id;
    ASSERT_EQ(secret(id, QStringLiteral("TOKEN")), QStringLiteral("s3cret"));

    pane->editCommand(id.toString(QUuid::WithoutBraces));
    RowListModel &rows = *pane->editor()->environmentRows();
    const auto tester = checkListModel(rows);
    ASSERT_EQ(rows.count(), 1);
    // The empty value and the stored marker belong together: the row says that a secret exists
    // without handing its text to the view.
    EXPECT_EQ(rows.value(0, "value").toString(), QString());
    EXPECT_TRUE(rows.value(0, "isSecret").toBool());
    EXPECT_TRUE(rows.value(0, "storedSecret").toBool());

    const QString row = rows.keyAt(0);
    // Turning the secret off and on again must not be a way to reveal it. Off shows an empty plain
    // field, and on again leaves a secret row that no longer claims a stored value.
    pane->editor()->setVariableSecret(row, false);
    EXPECT_FALSE(rows.value(0, "isSecret").toBool());
    EXPECT_FALSE(rows.value(0, "storedSecret").toBool());
    EXPECT_EQ(rows.value(0, "value").toString(), QString()) << "the secret is not brought into the plain field";
    pane->editor()->setVariableSecret(row, true);
    EXPECT_FALSE(rows.value(0, "storedSecret").toBool()) << "the stored marker does not come back";

    pane->closeEditor();
    drainEvents();
    // All the switching above changed only the editor's draft, so closing without saving leaves
    // the keychain as it was.
    EXPECT_EQ(secret(id, QStringLiteral("TOKEN")), QStringLiteral("s3cret")) << "cancel changes nothing";
}

TEST_F(IntegrationsSettings, TheSwitchMovesAndAConfirmedDeleteAreStored)
{
    auto pane = makePane();
    for (const QString &name : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
        addCommand(*pane, name);
    // Looks the id up in the library file each time, so it does not depend on the current order.
    // An unknown name gives an empty string.
    auto idOf = [&](const QString &name) {
        for (const auto &command : stored()) {
            if (command.name == name)
                return command.id.toString(QUuid::WithoutBraces);
        }
        return QString();
    };
    const auto tester = checkListModel(*pane->commandSettings()->commandRows());

    pane->setCommandEnabled(idOf(QStringLiteral("b")), false);
    ASSERT_TRUE(settle(*pane->commandSettings()));
    // Index 1 is b, because the three commands were added in the order a, b, c and switching one
    // does not move it.
    EXPECT_FALSE(stored()[1].enabled);
    EXPECT_FALSE(pane->commandSettings()->commandRows()->value(1, "commandEnabled").toBool());
    {
        StoreWriteBlock fullDisk(dir.filePath("library.sqlite"));
        pane->setCommandEnabled(idOf(QStringLiteral("b")), true);
        ASSERT_TRUE(settle(*pane->commandSettings()));
    }
    EXPECT_FALSE(stored()[1].enabled) << "a refused change leaves the command as stored";
    // The row must agree with the store after the refusal, otherwise the switch would show on for
    // a command that is off.
    EXPECT_FALSE(pane->commandSettings()->commandRows()->value(1, "commandEnabled").toBool());
    EXPECT_FALSE(pane->commandSettings()->errorMessage().isEmpty());

    struct Move
    {
        const char *name;
        QString command;
        int offset;
        QStringList order;
    };
    // The moves build on one another, so each order starts from the one before: a, b, c becomes b,
    // a, c, the next two change nothing, and moving c up gives b, c, a. The last case would land
    // inside the list, since b would go from index 0 to 2, but a move by two is not carried out.
    // Inserting a case changes what the later ones expect.
    const std::vector<Move> moves{
        {"first down", QStringLiteral("a"), 1, {"b", "a", "c"}},
        {"first up: nothing", QStringLiteral("b"), -1, {"b", "a", "c"}},
        {"last down: nothing", QStringLiteral("c"), 1, {"b", "a", "c"}},
        {"last up", QStringLiteral("c"), -1, {"b", "c", "a"}},
        {"by two: nothing", QStringLiteral("b"), 2, {"b", "c", "a"}},
    };
    for (const Move &move : moves) {
        SCOPED_TRACE(move.name);
        pane->moveCommand(idOf(move.command), move.offset);
        ASSERT_TRUE(settle(*pane->commandSettings()));
        EXPECT_EQ(storedNames(), move.order);
    }

    // Asking only marks the command as pending, which is what the confirmation shows. Nothing
    // leaves the store until confirmDelete().
    pane->requestDelete(idOf(QStringLiteral("c")));
    EXPECT_EQ(pane->pendingDeleteName(), QStringLiteral("c"));
    pane->cancelDelete();
    EXPECT_TRUE(pane->pendingDeleteId().isEmpty());
    EXPECT_EQ(storedNames().size(), 3);

    pane->requestDelete(idOf(QStringLiteral("c")));
    pane->confirmDelete();
    ASSERT_TRUE(settle(*pane->commandSettings()));
    // The pending id is cleared by confirming as well as by cancelling, so the confirmation does
    // not stay up for a command that is gone.
    EXPECT_TRUE(pane->pendingDeleteId().isEmpty());
    EXPECT_EQ(storedNames(), (QStringList{"b", "a"}));
    EXPECT_EQ(pane->commandSettings()->commandRows()->count(), 2);
}

// The banner needs a stored command, a helper service, a helper that is off and no dismissal. The
// test changes these in turn, and the test after this one covers the case without commands.
TEST_F(IntegrationsSettings, TheHelperBannerShowsWhileCommandsWaitForAHelperThatIsOff)
{
    {
        auto pane = makePane(false);
        // This command stays in the shared store, so the second pane has a command waiting without
        // adding one.
        addCommand(*pane, QStringLiteral("a"));
        EXPECT_FALSE(pane->helperBannerVisible()) << "without a helper service";
    }
    auto pane = makePane();
    EXPECT_TRUE(pane->helperBannerVisible());

    pane->dismissHelperBanner();
    EXPECT_FALSE(pane->helperBannerVisible());
    // The next launch resets the dismissal.
    defaults->setValue(LocalAICommandsSettings::helperBannerDismissedThisLaunch, false);
    // The dismissal is kept in the defaults and not in the pane, so a new pane follows the reset
    // value while the old one still exists.
    auto relaunched = makePane();
    EXPECT_TRUE(relaunched->helperBannerVisible());

    relaunched->turnOnHelper();
    // Checked straight after the call, without settling: turning the helper on and hiding the
    // banner both happen before turnOnHelper() returns.
    EXPECT_TRUE(helper->isEnabled());
    EXPECT_FALSE(relaunched->helperBannerVisible());
    EXPECT_TRUE(relaunched->errorMessage().isEmpty());
}

TEST_F(IntegrationsSettings, WithoutCommandsThereIsNoBannerAndNoRunHistory)
{
    auto pane = makePane();
    EXPECT_FALSE(pane->helperBannerVisible());
    EXPECT_FALSE(pane->canShowRunHistory());
    // Called although canShowRunHistory() is false. The pane has to refuse by itself, so no
    // history model is made.
    pane->showRunHistory();
    EXPECT_EQ(pane->runHistory(), nullptr);
}

TEST_F(IntegrationsSettings, TheVaultFolderOpensOnlyWhileItIsUsable)
{
    using State = ExportSettingsViewModel::VaultState;
    using Reason = ExportSettingsViewModel::UnavailableReason;
    const QString root = dir.filePath(QStringLiteral("vault"));
    auto pane = makePane();
    EXPECT_EQ(pane->vaultState(), State::Configured);
    EXPECT_EQ(pane->vaultName(), QStringLiteral("vault"));
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link, in which case equal folders can have different spellings.
    EXPECT_EQ(QFileInfo(pane->vaultPath()).canonicalFilePath(), QFileInfo(root).canonicalFilePath());
    EXPECT_EQ(pane->vaultUnavailableReason(), Reason::None);
    pane->openVaultFolder();
    ASSERT_EQ(openedFolders.size(), 1);
    EXPECT_EQ(QFileInfo(openedFolders.front().toLocalFile()).canonicalFilePath(), QFileInfo(root).canonicalFilePath());

    // The folder went away after the pane was drawn: asking to open it finds
    // that out, opens nothing and shows why.
    QSignalSpy changed(pane.get(), &IntegrationsSettingsViewModel::vaultChanged);
    // Removed without telling the pane, so its state is out of date until openVaultFolder() looks
    // at the folder again.
    ASSERT_TRUE(QDir(root).removeRecursively());
    pane->openVaultFolder();
    // Still the one entry from the first opening, so the missing folder was not handed to the
    // opener.
    EXPECT_EQ(openedFolders.size(), 1);
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(pane->vaultState(), State::Unavailable);
    EXPECT_EQ(pane->vaultUnavailableReason(), Reason::MissingDirectory);
    EXPECT_TRUE(pane->vaultPath().isEmpty());

    // Another folder is chosen; a closed dialog changes nothing after it.
    const QString other = dir.makeDir(QStringLiteral("notes"));
    // Choosing a good folder must also recover from the unavailable state left by the removed one,
    // without an error message.
    pane->chooseVaultFolder(QUrl::fromLocalFile(other));
    pane->chooseVaultFolder(QUrl());
    EXPECT_TRUE(pane->errorMessage().isEmpty());
    EXPECT_EQ(pane->vaultState(), State::Configured);
    EXPECT_EQ(pane->vaultName(), QStringLiteral("notes"));
    pane->openVaultFolder();
    ASSERT_EQ(openedFolders.size(), 2);
    EXPECT_EQ(QFileInfo(openedFolders.back().toLocalFile()).canonicalFilePath(), QFileInfo(other).canonicalFilePath());
}

// The setup guide opens in the browser; a browser that does not open it is
// logged, and the pane shows nothing more.
TEST_F(IntegrationsSettings, TheSetupGuideOpensInTheBrowserAndAFailureIsLogged)
{
    EXPECT_FALSE(makePane()->canOpenSetupGuide()) << "nothing to open it with";
    for (bool opens : {true, false}) {
        SCOPED_TRACE(opens ? "opened" : "refused");
        QList<QUrl> opened;
        // Built by hand because makePane() does not set a web page opener. The opener's return
        // value says whether the page was opened, and each of the two passes uses one answer.
        IntegrationsSettingsViewModel::Services services{
            *defaults, *commandStore, keychain, vault.get(), &runHistory, helper.get()};
        services.openWebPage = [&opened, opens](const QUrl &page) {
            opened << page;
            return opens;
        };
        IntegrationsSettingsViewModel pane(std::move(services));
        ASSERT_TRUE(pane.canOpenSetupGuide());
        // Starts after the pane has been made, so only what openSetupGuide() logs is looked at.
        LogCapture log;
        pane.openSetupGuide();
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened.front().scheme(), QStringLiteral("https"));
        EXPECT_EQ(opened.front().toString(), IntegrationsSettingsViewModel::setupGuideAddress);
        // Works in both directions: the line has to be there when the browser refuses and must be
        // absent when the page opens.
        EXPECT_EQ(log.contains(QStringLiteral("Opening the setup guide page failed")), !opens);
        EXPECT_TRUE(pane.errorMessage().isEmpty());
    }
}

TEST_F(IntegrationsSettings, WithoutAVaultNothingOpens)
{
    TestUserDefaults fresh;
    // Replaces the store from SetUp() before the pane is made, because the pane is given the raw
    // pointer that vault holds at that moment. Fresh defaults have no folder recorded, which gives
    // the unconfigured state.
    vault = std::make_unique<ExportFolderStore>(*fresh);
    auto pane = makePane();
    EXPECT_EQ(pane->vaultState(), ExportSettingsViewModel::VaultState::Unconfigured);
    EXPECT_TRUE(pane->vaultName().isEmpty());
    pane->openVaultFolder();
    EXPECT_TRUE(openedFolders.isEmpty());
}

// Closes the pane at a known point: the save is stopped inside the keychain, the pane is
// destroyed, and only then may the save go on. It must finish without using the pane or its
// editor.
TEST_F(IntegrationsSettings, ClosingThePaneWhileASaveRunsTouchesNothingOfIt)
{
    auto pane = makePane();
    keychain.hold = true;
    // A QPointer becomes null when its object is deleted, so it can be tested safely after the
    // pane has gone.
    QPointer<LocalAICommandEditor> editor;
    {
        pane->addCommand();
        editor = pane->editor();
        editor->setName(QStringLiteral("Tool"));
        editor->setExecutablePath(tool);
        editor->addEnvironmentVariable();
        const QString row = editor->environmentRows()->keyAt(0);
        editor->setVariableName(row, QStringLiteral("TOKEN"));
        editor->setVariableValue(row, QStringLiteral("s"));
        // The secret is what takes this save through the keychain, where the gate can stop it.
        editor->setVariableSecret(row, true);
        pane->saveEditor();
        ASSERT_TRUE(editor->saving());
        // Waits until the save is really held at the gate. Destroying the pane earlier might come
        // before the save had reached the keychain.
        ASSERT_TRUE(QTest::qWaitFor([&] { return keychain.gate.waiting() == 1; }));
    }
    pane.reset();
    EXPECT_TRUE(editor.isNull()) << "the sheet's model goes with the pane";
    keychain.gate.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return keychain.gate.waiting() == 0; }));
    // The save the user asked for still ends (the store is written once).
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored().size() == 1; }));
    // Lets callbacks still queued by the finished save run while the test is active, so one that
    // reached for the destroyed pane would do so here.
    drainEvents();
    EXPECT_EQ(storedNames(), QStringList{QStringLiteral("Tool")});
}
