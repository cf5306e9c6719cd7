// The export pane over a real vault folder: the status rows follow the
// vault, choosing a folder makes it the vault (and says so once to
// analytics), a closed dialog changes nothing, a folder that cannot be
// remembered is said and changes nothing; the automatic-export switches are
// usable only as far as the vault, the main switch and Notion allow, and a
// switch that cannot be used keeps its stored value; the subfolder is stored
// as typed and read through the one rule every export uses.
#include "Corvane/Pipeline/PipelineSettings.h"
#include "Corvane/Screens/Export/ExportSettingsViewModel.h"
#include "Integrations/Destinations/DestinationSubfolder.h"
#include "Integrations/Destinations/ExportFolderStore.h"
#include "Integrations/Notion/FakeNotionIntegrationConfigStore.h"
#include "Models/NotionIntegrationConfig.h"
#include "Platform/Analytics/RecordingAnalyticsClient.h"
#include "Platform/Credentials/FakeKeychainCredentialStore.h"
#include "Platform/UserDefaults.h"

#include "support/Gate.h"
#include "support/LogCapture.h"
#include "support/Screens/ScreenFixture.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"
#include "support/ViewModelTesting.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

using ExportState = ExportSettingsViewModel::VaultState;

// Notion settings that cannot be read.
class BrokenNotionStore final : public NotionIntegrationConfigStore
{
public:
    QCoro::Task<std::shared_ptr<NotionIntegrationConfig>> current() override
    {
        // The throw sits inside a coroutine, so the exception is kept in the returned task and
        // comes out where the caller awaits it, not at the call to current().
        throw std::runtime_error("the settings file is unreadable");
        // Never reached, but it has to stay: the co_return is what makes this body a coroutine.
        // Without it the exception would leave the call itself, before there was a task to await.
        co_return std::shared_ptr<NotionIntegrationConfig>();
    }
    QCoro::Task<void> save(std::shared_ptr<NotionIntegrationConfig>) override { co_return; }
    QCoro::Task<void> remove() override { co_return; }
    KeychainCredentialStore &keychainStore() const override { return m_keychain; }

private:
    // Mutable because keychainStore() is const and yet hands out a non-const reference.
    mutable FakeKeychainCredentialStore m_keychain;
};

// Notion settings that answer once the test opens the gate.
class GatedNotionStore final : public NotionIntegrationConfigStore
{
public:
    QCoro::Task<std::shared_ptr<NotionIntegrationConfig>> current() override
    {
        // Suspends here until the test opens the gate, so a pane can be destroyed while its
        // question is still unanswered. The answer is then null, which stands for no stored
        // configuration.
        co_await gate.wait();
        co_return std::shared_ptr<NotionIntegrationConfig>();
    }
    QCoro::Task<void> save(std::shared_ptr<NotionIntegrationConfig>) override { co_return; }
    QCoro::Task<void> remove() override { co_return; }
    KeychainCredentialStore &keychainStore() const override { return m_keychain; }

    Gate gate;

private:
    mutable FakeKeychainCredentialStore m_keychain;
};

// An empty databaseId gives a configuration that exists but has no target database, which the
// switch table below counts as not connected.
std::shared_ptr<NotionIntegrationConfig> notionConfig(const QString &databaseId)
{
    return NotionIntegrationConfig::make(QUuid::createUuid(), QStringLiteral("Team"), databaseId,
                                         QStringLiteral("Meetings"), std::nullopt, QDateTime(), QDateTime());
}

// The order of the members matters: the constructor builds vault from defaults and notionStore
// from keychain, so both sources must be declared, and so constructed, first. A model from open()
// is given the pane's settings and a pointer to its analytics, which is why the tests declare the
// pane before the model: locals are destroyed in reverse order.
struct ExportPane
{
    // `notion`: the stored Notion configuration (none: Notion not set up).
    explicit ExportPane(std::shared_ptr<NotionIntegrationConfig> notion = nullptr)
        : vault(std::make_shared<ExportFolderStore>(*defaults))
        , notionStore(std::make_shared<FakeNotionIntegrationConfigStore>(std::move(notion), keychain))
    {
    }

    // A store passed in replaces the pane's fake one for this model; with none, the configuration
    // given to the constructor answers.
    std::unique_ptr<ExportSettingsViewModel> open(std::shared_ptr<NotionIntegrationConfigStore> notion = {})
    {
        auto model = std::make_unique<ExportSettingsViewModel>(
            ExportSettingsViewModel::Dependencies{*defaults, vault, notion ? notion : notionStore, &analytics});
        model->appear();
        // Waits for the work begun by appear(), so that callers check a model that already has
        // Notion's answer. It is EXPECT and not ASSERT because an ASSERT can only return from a
        // void function.
        EXPECT_TRUE(settle(*model));
        return model;
    }

    // Goes straight to the store and not through the model's chooseVault(), so a test can have a
    // vault without using the path that reports to analytics.
    void chooseVaultFolder() { vault->persistAndAdopt(folder.path()); }

    TestUserDefaults defaults;
    TempDir folder;
    FakeKeychainCredentialStore keychain;
    RecordingAnalyticsClient analytics;
    std::shared_ptr<ExportFolderStore> vault;
    std::shared_ptr<FakeNotionIntegrationConfigStore> notionStore;
};

} // namespace

TEST(ExportSettings, TheStatusRowsFollowTheVault)
{
    ExportPane pane;
    auto model = pane.open();
    EXPECT_EQ(model->vaultState(), ExportState::Unconfigured);
    EXPECT_TRUE(model->vaultPath().isEmpty()) << "no detail line";

    // Attached after open(), so the single signal expected below can only come from the choice of
    // folder.
    QSignalSpy changed(model.get(), &ExportSettingsViewModel::vaultChanged);
    pane.chooseVaultFolder();
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(model->vaultState(), ExportState::Configured);
    EXPECT_EQ(model->vaultName(), QDir(pane.folder.path()).dirName());
    EXPECT_EQ(model->vaultPath(), QDir(pane.folder.path()).absolutePath());
    EXPECT_EQ(model->unavailableReason(), ExportSettingsViewModel::UnavailableReason::None);

    // The folder goes away: the next launch finds it missing.
    ASSERT_TRUE(QDir(pane.folder.path()).removeRecursively());
    // A second store over the same settings stands in for the next launch: it has only the
    // remembered folder to go by. The model is read without appear(), so the vault's state must be
    // there from construction.
    ExportSettingsViewModel later({*pane.defaults, std::make_shared<ExportFolderStore>(*pane.defaults), {}});
    EXPECT_EQ(later.vaultState(), ExportState::Unavailable);
    EXPECT_EQ(later.unavailableReason(), ExportSettingsViewModel::UnavailableReason::MissingDirectory);
    EXPECT_TRUE(later.vaultPath().isEmpty());
}

TEST(ExportSettings, ChoosingAFolderMakesItTheVault)
{
    struct Case
    {
        const char *name;
        QUrl chosen;
        ExportState expected;
        // How many "vault_configured" events the choice must send: one when the folder is adopted,
        // none when nothing changes.
        int events;
        bool error;
    };
    // Declared outside the loop because the first case holds a URL to this folder, which must
    // still exist when that case runs.
    TempDir other;
    const Case cases[] = {
        {"a local folder", QUrl::fromLocalFile(other.path()), ExportState::Configured, 1, false},
        {"the dialog closed", QUrl(), ExportState::Unconfigured, 0, false},
        {"a folder that is not on this computer", QUrl(QStringLiteral("https://example.org/notes")),
         ExportState::Unconfigured, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh pane for each case, so that a vault or an event from one case cannot count in
        // the next.
        ExportPane pane;
        auto model = pane.open();
        LogCapture log;
        model->chooseVault(c.chosen);
        EXPECT_EQ(model->vaultState(), c.expected);
        EXPECT_EQ(pane.analytics.named(QStringLiteral("vault_configured")).size(), c.events);
        // The closed dialog and the remote folder both leave the vault unconfigured; only the
        // remote one must also give a message and a log line.
        EXPECT_EQ(!model->errorMessage().isEmpty(), c.error);
        EXPECT_EQ(log.contains(QStringLiteral("Vault picker")), c.error) << "a closed dialog logs nothing";
    }
}

TEST(ExportSettings, TheAutomaticExportSwitchesAreUsableOnlyAsFarAsTheyMayBe)
{
    struct Case
    {
        const char *name;
        bool vault;
        bool autoExport;
        std::shared_ptr<NotionIntegrationConfig> notion;
        // These two flags say whether turning the switch off must reach the settings. The source
        // page needs a vault and the main switch; Notion needs both of these and a chosen
        // database.
        bool sourcePageWrites;
        bool notionWrites;
    };
    const Case cases[] = {
        {"no vault", false, true, notionConfig(QStringLiteral("db-1")), false, false},
        {"automatic export off", true, false, notionConfig(QStringLiteral("db-1")), false, false},
        {"Notion not set up", true, true, nullptr, true, false},
        {"Notion without a database", true, true, notionConfig(QString()), true, false},
        {"everything ready", true, true, notionConfig(QStringLiteral("db-1")), true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ExportPane pane(c.notion);
        if (c.vault)
            pane.chooseVaultFolder();
        // Set before the pane opens, so the model starts with the main switch already in the state
        // of the case.
        pane.defaults->setValue(PipelineSettings::autoExportEnabled, c.autoExport);
        // Stored as "on" before: an unusable switch must not change it.
        pane.defaults->setValue(PipelineSettings::autoExportNotionEnabled, true);
        auto model = pane.open();
        // Connected means a database is chosen, whatever the vault and the
        // main switch say.
        EXPECT_EQ(model->notionConnected(), c.notion && !c.notion->targetDatabaseID().isEmpty());

        // Both switches start on, the source page by its default and Notion by the value stored
        // above, so asking for off tells a write from a refusal.
        model->setAutoExportCreateSourcePage(false);
        model->setAutoExportNotionEnabled(false);
        // With "Notion not set up", sourcePageWrites is true, so false must be stored here;
        // notionWrites is false, so the Notion setting below must still be true.
        EXPECT_EQ(pane.defaults->value(PipelineSettings::autoExportCreateSourcePage), !c.sourcePageWrites);
        EXPECT_EQ(pane.defaults->value(PipelineSettings::autoExportNotionEnabled), !c.notionWrites);
    }
}

TEST(ExportSettings, TheMainSwitchWritesItsSettingAtOnceAndFollowsItFromAnywhere)
{
    ExportPane pane;
    pane.chooseVaultFolder();
    auto model = pane.open();
    EXPECT_FALSE(model->autoExportEnabled());
    EXPECT_TRUE(model->autoExportCreateSourcePage()) << "the source page is on by default";
    QSignalSpy changed(model.get(), &ExportSettingsViewModel::autoExportChanged);
    model->setAutoExportEnabled(true);
    EXPECT_TRUE(pane.defaults->value(PipelineSettings::autoExportEnabled));
    // Written to the settings behind the model's back: the model must show the new value and
    // signal it, as if another part of the program had changed it.
    pane.defaults->setValue(PipelineSettings::autoExportCreateSourcePage, false);
    EXPECT_FALSE(model->autoExportCreateSourcePage());
    // One signal for the model's own setter and one for the outside write.
    EXPECT_EQ(changed.size(), 2);
    // Written out first, since the next line reads the settings through a reopened instance.
    ASSERT_TRUE(pane.defaults->sync());
    EXPECT_TRUE(pane.defaults.reopened()->value(PipelineSettings::autoExportEnabled)) << "kept for the next start";
}

TEST(ExportSettings, NotionSettingsThatCannotBeReadCountAsNotConnected)
{
    ExportPane pane;
    pane.chooseVaultFolder();
    // Capturing starts before open(), because the failed read happens while the pane appears and
    // settles.
    LogCapture log;
    auto model = pane.open(std::make_shared<BrokenNotionStore>());
    EXPECT_FALSE(model->notionConnected());
    // The failure goes to the log only; the user gets no error message for it.
    EXPECT_TRUE(model->errorMessage().isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("Notion settings could not be read")));
}

TEST(ExportSettings, TheSubfolderIsStoredAsTypedAndReadThroughTheSharedRule)
{
    // Pairs of typed text and what an export uses, nullopt meaning no subfolder. Spaces and
    // slashes are stripped from both ends, even when mixed: "/ a /" gives "a", and " / // / "
    // leaves nothing. Inside the path "//" and "." stay as typed. A component that is exactly ".."
    // rejects the whole text, even in "a/../b", while "..." and "..a" are ordinary names.
    const std::pair<QString, std::optional<QString>> cases[] = {
        {QString(), std::nullopt},
        {QStringLiteral("   "), std::nullopt},
        {QStringLiteral(" / // / "), std::nullopt},
        {QStringLiteral("  /Meetings/2024/  "), QStringLiteral("Meetings/2024")},
        {QStringLiteral("/Notes/Clients/"), QStringLiteral("Notes/Clients")},
        {QStringLiteral("a//b"), QStringLiteral("a//b")},
        {QStringLiteral("a/./b"), QStringLiteral("a/./b")},
        {QStringLiteral("..."), QStringLiteral("...")},
        {QStringLiteral("..a"), QStringLiteral("..a")},
        {QStringLiteral(".."), std::nullopt},
        {QStringLiteral("../x"), std::nullopt},
        {QStringLiteral("a/../b"), std::nullopt},
        {QStringLiteral("a/.."), std::nullopt},
        {QStringLiteral("/ a /"), QStringLiteral("a")},
        {QStringLiteral(" /x/ "), QStringLiteral("x")},
    };
    ExportPane pane;
    auto model = pane.open();
    for (const auto &[typed, used] : cases) {
        SCOPED_TRACE(typed.toStdString());
        model->setDestinationSubfolder(typed);
        // The setting keeps the raw text, outer spaces and slashes included; cleaning happens only
        // on reading, so the field shows the user what was typed.
        EXPECT_EQ(pane.defaults->value(PipelineSettings::exportDestinationSubfolder), typed);
        EXPECT_EQ(model->destinationSubfolder(), typed);
        EXPECT_EQ(DestinationSubfolder::sanitized(model->destinationSubfolder()), used);
    }
}

TEST(ExportSettings, TheLayoutListsTheVaultsFolders)
{
    ExportPane pane;
    auto model = pane.open();
    const auto checker = checkListModel(*model->layoutFolders());
    // Stops the test on a wrong count, since the loop below reads exactly rows 0 to 2.
    ASSERT_EQ(model->layoutFolders()->count(), 3);
    QStringList names;
    for (int row = 0; row < 3; ++row) {
        names << model->layoutFolders()->value(row, "name").toString();
        EXPECT_FALSE(model->layoutFolders()->value(row, "description").toString().isEmpty());
    }
    // Compares lists, so the order of the folders is checked as well as their names.
    EXPECT_EQ(names, (QStringList{QStringLiteral("raw"), QStringLiteral("source"), QStringLiteral("wiki")}));
}

TEST(ExportSettings, AskingNotionOutlivesThePane)
{
    ExportPane pane;
    // The test keeps its own pointer to the store, so the gate can still be opened once the model
    // is gone.
    auto notion = std::make_shared<GatedNotionStore>();
    destroyDuringWork<ExportSettingsViewModel>(
        std::make_unique<ExportSettingsViewModel>(
            ExportSettingsViewModel::Dependencies{*pane.defaults, pane.vault, notion, &pane.analytics}),
        [](ExportSettingsViewModel &model) { model.appear(); },
        [&] {
            // Opening the gate lets the suspended current() finish, and draining the events
            // delivers its late answer, which must not touch the destroyed model.
            notion->gate.open();
            drainEvents();
        });
}

TEST(ExportSettings, TheSettingsWindowBuildsThePaneOverTheDemoVault)
{
    ScreenFixture fixture;
    auto *model = fixture.makeViewModel<ExportSettingsViewModel>(QStringLiteral("settings.export"));
    // Must be an ASSERT, because the checks below dereference the pointer.
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->canChooseVault());
    EXPECT_TRUE(model->hasNotion());
}
