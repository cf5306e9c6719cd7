// The Notion part of the integrations pane over a real SQLite library file,
// the session's real keychain (a service of the test's own) and a loopback
// Notion workspace speaking the service's documented shapes: what each
// answer to a token check leaves behind (a good token, a refused one with
// Notion's message, garbage, a hang), Save storing only a validated token and
// only once, the picker paging through every database and what choosing one
// stores, and the pane closed while a save is under way.
#include "Corvane/Screens/Integrations/IntegrationsSettingsViewModel.h"
#include "Integrations/LocalAICommands/LocalAIIngestRunHistoryStore.h"
#include "Integrations/LocalAICommands/StoredLocalAICommandConfigStore.h"
#include "Integrations/Notion/NotionAPIClient.h"
#include "Integrations/Notion/StoredNotionIntegrationConfigStore.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Analytics/ErrorAnalytics.h"
#include "Platform/Credentials/CredentialKey.h"
#include "Platform/Credentials/RealKeychainCredentialStore.h"
#include "Platform/Http/HttpSession.h"
#include "Platform/Store/ModelContainer.h"

#include "support/HeldKeychain.h"
#include "support/NotionStub.h"
#include "support/QtPrinters.h"
#include "support/RunTask.h"
#include "support/Screens/ScreenFixture.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"
#include "support/ViewModelTesting.h"

#include <QSignalSpy>
#include <QUuid>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// Takes the place of real analytics. The pane and the view model built by hand in the last test
// both get a pointer to it, so their error reports stay in memory, in the order they came.
struct RecordingAnalytics final : ErrorAnalytics
{
    std::vector<ErrorReport> reports;
    void record(const ErrorReport &report) override { reports.push_back(report); }
};

// Makes a database that has a title column and, on request, an id column. The id column's own id
// is built from the database's, "db-c" giving "db-c-cid", so a property map taken from the wrong
// database would show.
NotionStub::Database database(const QString &id, const QString &title, bool withIdColumn)
{
    NotionStub::Database made{id, title, {{QStringLiteral("title"), QStringLiteral("Name"), QStringLiteral("title")}}};
    if (withIdColumn)
        made.properties.push_back({id + QStringLiteral("-cid"), QStringLiteral("Corvane ID"), QStringLiteral("rich_text")});
    return made;
}

// Drives the pane's Notion view model through validate() and connect(), and checks the results
// behind its back: stored() opens the library file anew and storedToken() asks the real keychain.
// useClient() rebuilds the pane and can be called again within a test.
class NotionSettings : public ::testing::Test
{
protected:
    // Texts are the application's own, from its text table.
    static void SetUpTestSuite()
    {
        useEnglishTexts();
    }

    // The order matters: the server listens before its base URL is asked for, and the container
    // and both stores exist before useClient() builds a pane on them.
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        container = std::make_unique<ModelContainer>(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                                     ModelConfiguration::file(dir.filePath("library.sqlite")));
        commandStore = std::make_unique<StoredLocalAICommandConfigStore>(container->mainContext());
        notionStore = std::make_unique<StoredNotionIntegrationConfigStore>(container->mainContext(), keychain);
        useClient(std::make_unique<NotionAPIClient>(session, stub.baseURL()));
    }

    // The keychain belongs to the session and outlives the test process, so the token is removed
    // here. This goes to the real store and not through the wrapper that can hold calls back.
    void TearDown() override { runTask(realKeychain.remove(CredentialKey::notionToken)); }

    // Builds a new pane on the given client and waits for its first load. The session behind the
    // client must stay alive until the client is replaced.
    void useClient(std::unique_ptr<NotionAPIClient> next)
    {
        // The pane holds a plain pointer to the client, so it is destroyed before the client is.
        pane.reset();
        client = std::move(next);
        pane = std::make_unique<IntegrationsSettingsViewModel>(IntegrationsSettingsViewModel::Services{
            *defaults, *commandStore, keychain, nullptr, &runHistory, nullptr, client.get(), notionStore.get(),
            &analytics});
        pane->appear();
        EXPECT_TRUE(settle(notion()));
    }

    // The reference belongs to the current pane and must not be kept across useClient().
    NotionIntegrationSettingsViewModel &notion() { return *pane->notion(); }

    // The edit comes before the check, as when a user types, because an edit discards the result
    // of an earlier check. A failed ASSERT here leaves only this helper, so callers still check
    // the state they need.
    void validate(const QString &token)
    {
        notion().tokenEdited(token);
        notion().validate(token);
        ASSERT_TRUE(settle(notion()));
    }

    // Leaves a stored token and a configuration without a target database, which is where choosing
    // one starts.
    void connect()
    {
        validate(QString::fromLatin1(NotionStub::token));
        notion().save(QString::fromLatin1(NotionStub::token));
        ASSERT_TRUE(settle(notion()));
        ASSERT_TRUE(notion().hasConfig()) << notion().errorMessage().toStdString();
    }

    // The configuration as a fresh reader of the library file sees it.
    std::shared_ptr<NotionIntegrationConfig> stored()
    {
        // A second container on the same file sees what was written to it, not what the first
        // container merely has in memory. The real keychain is used so that a held wrapper cannot
        // block the read.
        ModelContainer reader(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                              ModelConfiguration::file(dir.filePath("library.sqlite")));
        StoredNotionIntegrationConfigStore store(reader.mainContext(), realKeychain);
        return runTask(store.current());
    }

    std::optional<QString> storedToken() { return runTask(realKeychain.retrieve(CredentialKey::notionToken)); }

    // The order of the members is the order of lifetimes: the pane goes first, then the client,
    // the stores, the container and last the folder with the library file.
    TempDir dir;
    TestUserDefaults defaults;
    HttpTestServer server;
    NotionStub stub{server};
    HttpSession session{HttpSession::Configuration{}};
    std::unique_ptr<ModelContainer> container;
    std::unique_ptr<StoredLocalAICommandConfigStore> commandStore;
    // A random service name keeps the test's token apart from the user's own entries and from
    // other runs in the same session.
    RealKeychainCredentialStore realKeychain{QStringLiteral("com.norrik.Corvane.BYOK.test.")
                                             + QUuid::createUuid().toString(QUuid::WithoutBraces)};
    // Passed to the pane and the Notion store in place of the real one, so a test can stop a save
    // midway with hold and let it go on with the gate.
    HeldKeychain keychain{realKeychain};
    std::unique_ptr<StoredNotionIntegrationConfigStore> notionStore;
    LocalAIIngestRunHistoryStore runHistory;
    RecordingAnalytics analytics;
    std::unique_ptr<NotionAPIClient> client;
    std::unique_ptr<IntegrationsSettingsViewModel> pane;
};

} // namespace

// Made through the application's route instead of the fixture below, so it also shows that the
// route supplies the Notion part. The pane is checked first because the next line goes through it.
TEST(NotionSettingsRoute, ThePaneHasTheNotionSection)
{
    ScreenFixture fixture;
    auto *pane = fixture.makeViewModel<IntegrationsSettingsViewModel>(QStringLiteral("settings.integrations"));
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(pane->notion(), nullptr);
    EXPECT_FALSE(pane->notion()->hasConfig());
}

TEST_F(NotionSettings, EachAnswerToATokenCheckLeavesTheRightState)
{
    // An empty errorKey marks a check that passes. The detail is filled only where the answer
    // carried a message of its own.
    struct Case
    {
        const char *name;
        QString token;
        std::optional<HttpReply> reply; // served instead of the workspace's own answer
        bool shortTimeouts;
        QString workspace;
        QString errorKey;
        QString detail;
    };
    const QString good = QString::fromLatin1(NotionStub::token);
    // The garbage and the user record without an id both arrive with a success status, so only
    // reading the body can reveal them. The good token is checked but never saved, which is why
    // every later case can expect an empty keychain and library.
    const std::vector<Case> cases = {
        {"good token", good, std::nullopt, false, QStringLiteral("Acme"), {}, {}},
        {"refused token", QStringLiteral("secret_mistyped"), std::nullopt, false, {},
         QStringLiteral("notion.error.unauthorized"), QStringLiteral("API token is invalid.")},
        {"garbage", good, HttpReply::text(200, "<html>{not json"), false, {}, QStringLiteral("notion.error.serverError"),
         {}},
        {"a user record without its id", good, HttpReply::json(QByteArray(R"({"object":"user","name":"x"})")), false,
         {}, QStringLiteral("notion.error.serverError"), {}},
        {"a server that hangs", good, HttpReply::hang(), true, {}, QStringLiteral("notion.error.networkFailure"), {}},
        {"an outage", good,
         HttpReply::json(QByteArray(R"({"object":"error","status":503,"message":"Notion is unavailable."})"), 503),
         false, {}, QStringLiteral("notion.error.serverError"), QStringLiteral("Notion is unavailable.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A hang ends at the session's limit for a whole exchange.
        std::unique_ptr<HttpSession> quick;
        // The session is declared outside this block because the client made here uses it until
        // the end of the round.
        if (c.shortTimeouts) {
            HttpSession::Configuration configuration;
            configuration.resourceTimeout = 500ms;
            quick = std::make_unique<HttpSession>(configuration);
            useClient(std::make_unique<NotionAPIClient>(*quick, stub.baseURL()));
        }
        // Queued after any change of client, just before the check, so the token check is the
        // request that gets this answer.
        if (c.reply)
            stub.scripted.push_back(*c.reply);
        validate(c.token);
        // No value and an empty text count as the same here, which lets the table use empty
        // strings for "none".
        EXPECT_EQ(notion().pendingWorkspaceName().value_or(QString()), c.workspace);
        EXPECT_EQ(notion().connectErrorKey().value_or(QString()), c.errorKey);
        EXPECT_EQ(notion().connectErrorDetail(), c.detail);
        EXPECT_FALSE(notion().isValidatingToken());
        if (!c.errorKey.isEmpty()) {
            // Read by property name, as QML does. Qt gives back the id itself when a text is
            // missing, so a text equal to its key would mean there is no translation.
            EXPECT_FALSE(notion().property("connectErrorText").toString().isEmpty());
            EXPECT_NE(notion().property("connectErrorText").toString(), c.errorKey) << "the key has a text";
            // Save is refused for a token that did not pass, and nothing is kept.
            QSignalSpy saved(&notion(), &NotionIntegrationSettingsViewModel::tokenSaved);
            notion().save(c.token);
            // The signal spy was connected before the save, so even an immediate signal would be
            // counted.
            ASSERT_TRUE(settle(notion()));
            EXPECT_EQ(saved.count(), 0);
            EXPECT_FALSE(notion().errorMessage().isEmpty()) << "a refused save says so";
            EXPECT_EQ(storedToken(), std::nullopt);
            EXPECT_EQ(stored(), nullptr);
            EXPECT_FALSE(notion().hasConfig());
        }
        // Back to the fixture's session before the short one is destroyed at the end of this
        // round; otherwise the pane's client would be left with a session that is gone.
        if (quick)
            useClient(std::make_unique<NotionAPIClient>(session, stub.baseURL()));
    }
}

TEST_F(NotionSettings, OnlyTheValidatedTokenIsSavedAndOnlyOnce)
{
    const QString good = QString::fromLatin1(NotionStub::token);
    validate(good);
    ASSERT_EQ(notion().pendingWorkspaceName(), QStringLiteral("Acme"));

    // The field changed after the check: Save needs a new one.
    notion().tokenEdited(good + QStringLiteral("x"));
    // Changing a single character is enough to drop the validated workspace.
    EXPECT_EQ(notion().pendingWorkspaceName(), std::nullopt);
    notion().tokenEdited(good);
    validate(good);

    // Save pressed twice while the first is still storing: one configuration.
    QSignalSpy saved(&notion(), &NotionIntegrationSettingsViewModel::tokenSaved);
    // Set before the first save so that it stops at the keychain and the second press meets a save
    // still under way.
    keychain.hold = true;
    notion().save(good);
    EXPECT_TRUE(notion().isSaving());
    notion().save(good);
    // The hold is lifted before the gate opens, so calls made after the release do not find it
    // set.
    keychain.hold = false;
    keychain.gate.open();
    ASSERT_TRUE(settle(notion()));
    EXPECT_FALSE(notion().isSaving());
    // Two presses, one signal: the second was ignored, not queued.
    EXPECT_EQ(saved.count(), 1);
    EXPECT_TRUE(notion().errorMessage().isEmpty()) << notion().errorMessage().toStdString();

    EXPECT_EQ(storedToken(), good);
    const auto config = stored();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->workspaceName(), QStringLiteral("Acme"));
    // A saved token alone gives a configuration with an empty target, so hasConfig() is true while
    // isConnected() stays false.
    EXPECT_TRUE(config->targetDatabaseID().isEmpty());
    EXPECT_TRUE(notion().hasConfig());
    EXPECT_FALSE(notion().isConnected()) << "no database yet";
    EXPECT_EQ(notion().maskedTokenSuffix(), QStringLiteral("oken"));

    // A new pane over the same library and keychain shows the same.
    useClient(std::make_unique<NotionAPIClient>(session, stub.baseURL()));
    // The earlier view model is gone, so these values can only come from the library and the
    // keychain.
    EXPECT_TRUE(notion().hasConfig());
    EXPECT_EQ(notion().property("workspaceName").toString(), QStringLiteral("Acme"));
}

TEST_F(NotionSettings, ThePickerPagesThroughEveryDatabaseAndChoosingStoresTheTarget)
{
    // More databases than one answer holds: the list has them all, in order.
    stub.listPageSize = 2;
    // Five databases at two per answer need three requests, the last one bringing a single entry.
    // One has no title, and the id columns alternate so that a shifted row would be noticed.
    stub.addDatabase(database(QStringLiteral("db-a"), QStringLiteral("Meetings"), true));
    stub.addDatabase(database(QStringLiteral("db-b"), QStringLiteral("Interviews"), false));
    stub.addDatabase(database(QStringLiteral("db-c"), QString(), true));
    stub.addDatabase(database(QStringLiteral("db-d"), QStringLiteral("Lectures"), false));
    stub.addDatabase(database(QStringLiteral("db-e"), QStringLiteral("Calls"), true));
    connect();

    RowListModel &rows = *notion().databases();
    // Attached before the search, so the checker is in place while the rows are being added.
    const auto tester = checkListModel(rows);
    notion().search();
    ASSERT_TRUE(settle(notion()));
    EXPECT_EQ(notion().pickerErrorKey(), std::nullopt);
    // Fatal, because the loop below reads rows 0 to 4.
    ASSERT_EQ(rows.count(), 5);
    struct Row
    {
        QString id;
        QString title;
        bool hasIdColumn;
    };
    // A missing title stays empty in the list; the fallback name appears only once that database
    // is chosen.
    const std::vector<Row> expected = {
        {QStringLiteral("db-a"), QStringLiteral("Meetings"), true},
        {QStringLiteral("db-b"), QStringLiteral("Interviews"), false},
        {QStringLiteral("db-c"), QString(), true},
        {QStringLiteral("db-d"), QStringLiteral("Lectures"), false},
        {QStringLiteral("db-e"), QStringLiteral("Calls"), true},
    };
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(rows.value(i, "databaseId").toString(), expected[size_t(i)].id);
        EXPECT_EQ(rows.value(i, "title").toString(), expected[size_t(i)].title);
        EXPECT_EQ(rows.value(i, "hasIdColumn").toBool(), expected[size_t(i)].hasIdColumn);
    }

    // Choosing: the target with its property map, in the library file.
    struct Choice
    {
        QString id;
        QString name;
        std::optional<QString> idColumn;
    };
    // Each choice replaces the one before. The first has no id column and the next has one, so a
    // map left over from an earlier target would fail. The last, "db-a", is what the check at the
    // end expects to find.
    const std::vector<Choice> choices = {
        {QStringLiteral("db-b"), QStringLiteral("Interviews"), std::nullopt},
        {QStringLiteral("db-c"), QStringLiteral("Notion Database"), QStringLiteral("db-c-cid")},
        {QStringLiteral("db-a"), QStringLiteral("Meetings"), QStringLiteral("db-a-cid")},
    };
    for (const Choice &choice : choices) {
        SCOPED_TRACE(choice.id.toStdString());
        // New spies for each choice, so every count starts at zero.
        QSignalSpy chosen(&notion(), &NotionIntegrationSettingsViewModel::databaseChosen);
        QSignalSpy shown(&notion(), &NotionIntegrationSettingsViewModel::currentConfigChanged);
        notion().choose(choice.id);
        ASSERT_TRUE(settle(notion()));
        EXPECT_EQ(chosen.count(), 1);
        // The number of change signals is left open; what matters is that at least one arrives.
        EXPECT_GE(shown.count(), 1) << "the pane is told about the new target";
        EXPECT_TRUE(notion().isConnected());
        EXPECT_EQ(notion().property("databaseName").toString(), choice.name);
        const auto config = stored();
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(config->targetDatabaseID(), choice.id);
        EXPECT_EQ(config->targetDatabaseName(), choice.name);
        EXPECT_EQ(config->workspaceName(), QStringLiteral("Acme"));
        const auto map = config->propertyMap();
        ASSERT_TRUE(map);
        EXPECT_EQ(map->titlePropertyID, QStringLiteral("title"));
        // Both sides are optional, so a database without the column must have no value here, not
        // an empty text.
        EXPECT_EQ(map->corvaneIdPropertyID, choice.idColumn);
    }

    // An id that is not listed chooses nothing.
    QSignalSpy chosen(&notion(), &NotionIntegrationSettingsViewModel::databaseChosen);
    notion().choose(QStringLiteral("db-zz"));
    ASSERT_TRUE(settle(notion()));
    EXPECT_EQ(chosen.count(), 0);
    // The target is still the last one chosen in the loop.
    EXPECT_EQ(stored()->targetDatabaseID(), QStringLiteral("db-a"));
}

TEST_F(NotionSettings, AFailedSearchShowsWhyAndKeepsTheList)
{
    stub.addDatabase(database(QStringLiteral("db-a"), QStringLiteral("Meetings"), true));
    // Before any token is stored nothing is asked.
    notion().search();
    ASSERT_TRUE(settle(notion()));
    EXPECT_EQ(notion().pickerErrorKey(), QStringLiteral("notion.error.unauthorized"));
    // The error key is the one a refused token gives, so the request count is what proves that it
    // was decided without asking the server.
    EXPECT_EQ(server.requestCount(), 0);

    connect();
    notion().search();
    ASSERT_TRUE(settle(notion()));
    // This one row is what the failed search below must leave in place.
    ASSERT_EQ(notion().databases()->count(), 1);

    // The token was revoked in Notion since.
    stub.scripted.push_back(HttpReply::json(
        QByteArray(R"({"object":"error","status":401,"code":"unauthorized","message":"API token is invalid."})"),
        401));
    notion().search();
    ASSERT_TRUE(settle(notion()));
    EXPECT_EQ(notion().pickerErrorKey(), QStringLiteral("notion.error.unauthorized"));
    // Unlike the search without a token, this refusal came from the server and brings its message
    // along.
    EXPECT_EQ(notion().pickerErrorDetail(), QStringLiteral("API token is invalid."));
    EXPECT_EQ(notion().databases()->count(), 1);

    // The next search starts clean.
    notion().search();
    ASSERT_TRUE(settle(notion()));
    // The scripted refusal was used up by the search before, so the stub answers normally again
    // and both parts of the error must be gone.
    EXPECT_EQ(notion().pickerErrorKey(), std::nullopt);
    EXPECT_TRUE(notion().pickerErrorDetail().isEmpty());
}

TEST_F(NotionSettings, DisconnectRemovesTheTokenAndTheConfiguration)
{
    stub.addDatabase(database(QStringLiteral("db-a"), QStringLiteral("Meetings"), true));
    connect();
    notion().search();
    ASSERT_TRUE(settle(notion()));
    notion().choose(QStringLiteral("db-a"));
    ASSERT_TRUE(settle(notion()));
    // Fatal, because the checks for absence below mean nothing unless there was a full connection
    // to remove.
    ASSERT_TRUE(notion().isConnected());

    notion().disconnectNow();
    ASSERT_TRUE(settle(notion()));
    EXPECT_FALSE(notion().hasConfig());
    EXPECT_EQ(notion().maskedTokenSuffix(), std::nullopt);
    // The token and the configuration are kept in different places, keychain and library file, so
    // each is looked up on its own.
    EXPECT_EQ(storedToken(), std::nullopt);
    EXPECT_EQ(stored(), nullptr);
}

TEST_F(NotionSettings, ClosedWhileASaveRunsStoresNothingAfterwards)
{
    const QString good = QString::fromLatin1(NotionStub::token);
    // A view model apart from the pane's, because the helper below takes ownership of it and
    // destroys it. It shares the fixture's client and store, which outlive it.
    auto model = std::make_unique<NotionIntegrationSettingsViewModel>(*client, *notionStore, &analytics);
    runTask(model->validateToken(good));
    ASSERT_EQ(model->pendingWorkspaceName(), QStringLiteral("Acme"));
    // Set only after the token has passed its check, so that the save is what gets stopped at the
    // keychain.
    keychain.hold = true;
    destroyDuringWork<NotionIntegrationSettingsViewModel>(
        std::move(model), [&good](NotionIntegrationSettingsViewModel &vm) { vm.save(good); },
        [this] {
            // Lets the waiting keychain write finish, which gives a save that wrongly carried on
            // the chance to store its configuration and be caught below.
            keychain.hold = false;
            keychain.gate.open();
        });
    // Whatever the keychain did with the write it was given, no
    // configuration follows it once the view model is gone.
    EXPECT_EQ(stored(), nullptr);
}
