/*
 * Drives the settings view model against a local stub server, a fake keychain and a fake
 * configuration store, the last two wrapped so that chosen operations fail. Each test builds its
 * own SettingsFixture, runs the model's tasks to their end with runTask, and then reads the
 * model's public state, the stores and the recorded error reports. The order of calls matters: a
 * token must be validated before it can be saved, and a saved token is needed before databases can
 * be searched or selected.
 */
#include "Integrations/Notion/FakeNotionIntegrationConfigStore.h"
#include "Integrations/Notion/NotionAPIClient.h"
#include "Integrations/Notion/NotionAPIError.h"
#include "Integrations/Notion/NotionIntegrationConfigStoreError.h"
#include "Corvane/Screens/Integrations/NotionIntegrationSettingsViewModel.h"
#include "support/NotionStub.h"
#include "Platform/Credentials/FakeKeychainCredentialStore.h"
#include "Platform/Credentials/KeychainError.h"
#include "Platform/Http/HttpSession.h"
#include "support/QtPrinters.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// A keychain whose reads or deletes can be made to fail.
class FlakyKeychain final : public KeychainCredentialStore
{
public:
    // Public so that a test can look at the stored entries directly, whatever the failure flags
    // say.
    FakeKeychainCredentialStore inner;
    bool failRetrieve = false;
    bool failRemove = false;

    QCoro::Task<void> write(QString value, CredentialKey key) override { return inner.write(value, key); }
    QCoro::Task<std::optional<QString>> retrieve(CredentialKey key) override
    {
        // These overrides are plain functions that hand on the inner task, not coroutines. The
        // exception therefore leaves the call itself, before a task exists; a caller that writes
        // the call and its co_await in one try block catches it just the same.
        if (failRetrieve)
            throw KeychainError::osStatus(-25300);
        return inner.retrieve(key);
    }
    QCoro::Task<void> remove(CredentialKey key) override
    {
        // Thrown before the inner delete, so a failed removal leaves the token stored and a later
        // try can still succeed.
        if (failRemove)
            throw KeychainError::osStatus(-25308);
        return inner.remove(key);
    }
    QCoro::Task<QList<CredentialKey>> keys() override { return inner.keys(); }
};

// A configuration store whose loads or deletes can be made to fail.
class FlakyConfigStore final : public NotionIntegrationConfigStore
{
public:
    // The inner store starts with a null configuration, which current() returns until one is
    // saved.
    explicit FlakyConfigStore(KeychainCredentialStore &keychain)
        : inner(nullptr, keychain)
    {
    }
    FakeNotionIntegrationConfigStore inner;
    bool failCurrent = false;
    bool failRemove = false;
    int currentCalls = 0;

    QCoro::Task<std::shared_ptr<NotionIntegrationConfig>> current() override
    {
        ++currentCalls;
        if (failCurrent)
            throw NotionIntegrationConfigStoreError::persistenceFailed(QStringLiteral("disk I/O error"));
        return inner.current();
    }
    QCoro::Task<void> save(std::shared_ptr<NotionIntegrationConfig> config) override { return inner.save(config); }
    QCoro::Task<void> remove() override
    {
        // As in the keychain, the failure comes before the inner delete, so the configuration is
        // still there afterwards.
        if (failRemove)
            throw NotionIntegrationConfigStoreError::persistenceFailed(QStringLiteral("disk I/O error"));
        return inner.remove();
    }
    KeychainCredentialStore &keychainStore() const override { return inner.keychainStore(); }
};

// Keeps the reports in the order they arrive, so tests can check how many there were and which
// came last.
struct RecordingAnalytics final : ErrorAnalytics
{
    std::vector<ErrorReport> reports;
    void record(const ErrorReport &report) override { reports.push_back(report); }
};

// Members are built in declaration order and destroyed in reverse, so the order here matters. The
// model comes after the client, store and analytics it is given by reference or pointer and is
// gone before them. In the same way the keychain precedes the store built on it, and the server
// precedes its stub.
struct SettingsFixture
{
    HttpTestServer server;
    NotionStub stub{server};
    HttpSession session{HttpSession::Configuration{}};
    std::unique_ptr<NotionAPIClient> client;
    FlakyKeychain keychain;
    FlakyConfigStore store{keychain};
    RecordingAnalytics analytics;
    std::unique_ptr<NotionIntegrationSettingsViewModel> model;
    const QString token = QString::fromLatin1(NotionStub::token);

    SettingsFixture()
    {
        // The server listens before the stub is asked for its base URL, which is why the client
        // and the model are made in this body and held by pointer.
        EXPECT_TRUE(server.listen());
        client = std::make_unique<NotionAPIClient>(session, stub.baseURL());
        model = std::make_unique<NotionIntegrationSettingsViewModel>(*client, store, &analytics);
        // One database with a title property and a rich_text property whose ID is cid. The
        // selection test expects that ID to turn up in the property map.
        stub.addDatabase({QStringLiteral("db-1"),
                          QStringLiteral("Meetings"),
                          {{QStringLiteral("title"), QStringLiteral("Name"), QStringLiteral("title")},
                           {QStringLiteral("cid"), QStringLiteral("Corvane ID"), QStringLiteral("rich_text")}}});
    }

    // Validation has to come first, because saveToken accepts only the text that was validated.
    // Afterwards token and configuration are stored, but no database is chosen, so isConnected()
    // is still false.
    void connect()
    {
        runTask(model->validateToken(token));
        runTask(model->saveToken(token));
    }
};

// Returns the code of a NotionAPIError thrown by the call, or nullopt when the call returns
// normally, so comparing with a code also fails if nothing was thrown. Exceptions of other types
// pass through to the test.
template<typename F>
std::optional<NotionAPIErrorCode> notionCodeOf(F &&call)
{
    try {
        call();
    } catch (const NotionAPIError &error) {
        return error.code();
    }
    return std::nullopt;
}

} // namespace

TEST(NotionSettingsViewModel, RefreshShowsTheLastFourCharactersOfTheToken)
{
    // Four characters are the least that give a suffix; three give none. The last case has five
    // characters in six QChars, because the accent is a code point of its own. Its suffix is four
    // characters but five QChars, and taking the last four QChars would cut the accent from its
    // letter.
    const std::vector<std::pair<QString, std::optional<QString>>> cases = {
        {QStringLiteral("abcd"), QStringLiteral("abcd")},
        {QStringLiteral("abc"), std::nullopt},
        {QStringLiteral("secret_1234"), QStringLiteral("1234")},
        {QStringLiteral("x") + QString::fromUtf8("e\xCC\x81") + QStringLiteral("yz!"),
         QString::fromUtf8("e\xCC\x81") + QStringLiteral("yz!")}, // é as two code points is one character
    };
    for (const auto &[token, suffix] : cases) {
        // The token goes straight into the keychain with no configuration beside it, so a suffix
        // can show while the model has no configuration and is not connected.
        SettingsFixture f;
        runTask(f.keychain.write(token, CredentialKey::notionToken));
        runTask(f.model->refresh());
        EXPECT_EQ(f.model->maskedTokenSuffix(), suffix) << token.toStdString();
        EXPECT_EQ(f.model->currentConfig(), nullptr);
        EXPECT_FALSE(f.model->isConnected());
    }
}

TEST(NotionSettingsViewModel, AFailedLoadClearsEverythingAndIsReported)
{
    SettingsFixture f;
    f.connect();
    // Makes sure there is something to clear; otherwise the null check after the refresh would
    // prove nothing.
    ASSERT_NE(f.model->currentConfig(), nullptr);
    f.store.failCurrent = true;
    f.keychain.failRetrieve = true; // never reached
    runTask(f.model->refresh());
    EXPECT_EQ(f.model->currentConfig(), nullptr);
    EXPECT_EQ(f.model->maskedTokenSuffix(), std::nullopt);
    // Exactly one report: the failed configuration load ends the refresh, so the keychain failure
    // that is also switched on adds no second one.
    ASSERT_EQ(f.analytics.reports.size(), 1u);
    EXPECT_EQ(f.analytics.reports[0],
              (ErrorReport{ErrorDomain::storage, ErrorKind::storageReadFailed, 0, false, false, std::nullopt}));
}

TEST(NotionSettingsViewModel, OnlyTheValidatedTokenIsSaved)
{
    // Three saves are refused in turn, then the same token goes through once it has been validated
    // again.
    SettingsFixture f;
    // Never validated.
    EXPECT_EQ(notionCodeOf([&] { runTask(f.model->saveToken(f.token)); }), NotionAPIErrorCode::unauthorized);
    runTask(f.model->validateToken(f.token));
    EXPECT_EQ(f.model->pendingWorkspaceName(), QStringLiteral("Acme"));
    // Another text than the validated one.
    EXPECT_EQ(notionCodeOf([&] { runTask(f.model->saveToken(f.token + QStringLiteral("x"))); }),
              NotionAPIErrorCode::unauthorized);
    // The field changed after validation.
    f.model->tokenEdited(f.token + QStringLiteral("x"));
    EXPECT_EQ(f.model->pendingWorkspaceName(), std::nullopt);
    // This is the very text that was validated, but the edit dropped that validation, so going
    // back to it is not enough.
    EXPECT_EQ(notionCodeOf([&] { runTask(f.model->saveToken(f.token)); }), NotionAPIErrorCode::unauthorized);
    // None of the refused saves may leave a trace, neither a token in the keychain nor a
    // configuration in the store.
    EXPECT_TRUE(f.keychain.inner.storage().empty());
    EXPECT_EQ(runTask(f.store.current()), nullptr);

    runTask(f.model->validateToken(f.token));
    runTask(f.model->saveToken(f.token));
    EXPECT_EQ(f.keychain.inner.storage().at(CredentialKey::notionToken), f.token);
    ASSERT_NE(f.model->currentConfig(), nullptr);
    EXPECT_EQ(f.model->currentConfig()->workspaceName(), QStringLiteral("Acme"));
    EXPECT_EQ(f.model->maskedTokenSuffix(), QStringLiteral("oken"));
    EXPECT_FALSE(f.model->isConnected()); // no database yet
}

TEST(NotionSettingsViewModel, ValidationNamesTheWorkspaceOrExplainsTheFailure)
{
    // An unset workspace or errorKey means the model must offer none, and an unset report means
    // nothing may be recorded.
    struct Case
    {
        const char *name;
        HttpReply reply;
        std::optional<QString> workspace;
        std::optional<QString> errorKey;
        std::optional<ErrorReport> report;
    };
    // The user's name stands in when the reply has no workspace name, and the word Notion when it
    // has neither. An undecodable reply shows the same error key as a 502, but its report has
    // another kind and no HTTP status.
    const std::vector<Case> cases = {
        {"user name", HttpReply::json(QByteArray(R"({"id":"u","name":"Ann"})")), QStringLiteral("Ann"), {}, {}},
        {"neither", HttpReply::json(QByteArray(R"({"id":"u","bot":{}})")), QStringLiteral("Notion"), {}, {}},
        {"unauthorized",
         HttpReply::json(QByteArray(R"({"object":"error"})"), 401),
         {},
         QStringLiteral("notion.error.unauthorized"),
         ErrorReport{ErrorDomain::export_, ErrorKind::exportPermissionDenied, 0, false, true, 401}},
        {"undecodable",
         HttpReply::json(QByteArray(R"({"name":"no id"})")),
         {},
         QStringLiteral("notion.error.serverError"),
         ErrorReport{ErrorDomain::export_, ErrorKind::exportSerializationFailed, 0, false, true, std::nullopt}},
        {"server error",
         HttpReply::text(502, "bad gateway"),
         {},
         QStringLiteral("notion.error.serverError"),
         ErrorReport{ErrorDomain::export_, ErrorKind::exportTargetUnreachable, 0, true, true, 502}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SettingsFixture f;
        // The queued reply takes the place of the stub's usual answer to the validation request.
        f.stub.scripted.push_back(c.reply);
        runTask(f.model->validateToken(f.token));
        EXPECT_EQ(f.model->pendingWorkspaceName(), c.workspace);
        EXPECT_EQ(f.model->connectErrorKey(), c.errorKey);
        EXPECT_FALSE(f.model->isValidatingToken());
        // back() on an empty vector is undefined, so the empty case is turned into nullopt first
        // and can then be compared with an unset report.
        EXPECT_EQ(f.analytics.reports.empty() ? std::nullopt : std::optional(f.analytics.reports.back()), c.report);
    }
}

TEST(NotionSettingsViewModel, SearchAndSelectMakeTheDatabaseTheTarget)
{
    SettingsFixture f;
    // No token: nothing is asked.
    runTask(f.model->searchDatabases());
    EXPECT_EQ(f.model->pickerErrorKey(), QStringLiteral("notion.error.unauthorized"));
    // The missing token is noticed before a request goes out.
    EXPECT_EQ(f.server.requestCount(), 0);
    // Searching turns a missing token into an error key for the picker, whereas selecting throws
    // to its caller.
    EXPECT_EQ(notionCodeOf([&] { runTask(f.model->selectDatabase({})); }), NotionAPIErrorCode::unauthorized);

    f.connect();
    runTask(f.model->searchDatabases());
    // Must stop the test on a mismatch, since first() further down needs an element.
    ASSERT_EQ(f.model->pickerDatabases().size(), 1);
    EXPECT_EQ(f.model->pickerErrorKey(), std::nullopt);

    // A failed search keeps what was listed.
    f.stub.scripted.push_back(HttpReply::text(500, "oops"));
    runTask(f.model->searchDatabases());
    EXPECT_EQ(f.model->pickerErrorKey(), QStringLiteral("notion.error.serverError"));
    EXPECT_EQ(f.model->pickerDatabases().size(), 1);

    runTask(f.model->selectDatabase(f.model->pickerDatabases().first()));
    EXPECT_TRUE(f.model->isConnected());
    EXPECT_EQ(f.model->currentConfig()->targetDatabaseName(), QStringLiteral("Meetings"));
    // The map is made from the schema of the chosen database: its Corvane ID property has the ID
    // cid.
    const auto map = f.model->currentConfig()->propertyMap();
    ASSERT_TRUE(map);
    EXPECT_EQ(map->corvaneIdPropertyID, QStringLiteral("cid"));

    // A new token over a chosen database keeps the database.
    runTask(f.model->validateToken(f.token));
    runTask(f.model->saveToken(f.token));
    EXPECT_EQ(f.model->currentConfig()->targetDatabaseID(), QStringLiteral("db-1"));

    // A default database has no title, so the target gets a fixed name instead of a blank one.
    NotionDatabase untitled;
    untitled.id = QStringLiteral("db-2");
    runTask(f.model->selectDatabase(untitled));
    EXPECT_EQ(f.model->currentConfig()->targetDatabaseName(), QStringLiteral("Notion Database"));
}

TEST(NotionSettingsViewModel, PropertyMapFollowsNamesAndTheTitleType)
{
    using Schema = NotionDatabase::PropertySchema;
    // Tags is taken by its name although its type here is rich_text. The lower-case created must
    // not be picked up, so c1 appears nowhere in the expected map.
    const QMap<QString, Schema> properties = {
        {QStringLiteral("Name"), {QStringLiteral("title"), QStringLiteral("Name"), QStringLiteral("title")}},
        {QStringLiteral("created"), {QStringLiteral("c1"), QStringLiteral("created"), QStringLiteral("date")}},
        {QStringLiteral("Tags"), {QStringLiteral("t1"), QStringLiteral("Tags"), QStringLiteral("rich_text")}},
        {QStringLiteral("Duration"), {QStringLiteral("d1"), QStringLiteral("Duration"), QStringLiteral("number")}},
    };
    NotionPropertyMap expected;
    expected.titlePropertyID = QStringLiteral("title");
    expected.tagsPropertyID = QStringLiteral("t1");
    expected.durationPropertyID = QStringLiteral("d1");
    EXPECT_EQ(NotionIntegrationSettingsViewModel::propertyMap(properties), expected);
    // Even an empty schema gives a title ID.
    EXPECT_EQ(NotionIntegrationSettingsViewModel::propertyMap({}).titlePropertyID, QStringLiteral("title"));
}

TEST(NotionSettingsViewModel, DisconnectSaysWhenTheTokenCouldNotBeDeleted)
{
    SettingsFixture f;
    f.connect();
    f.keychain.failRemove = true;
    runTask(f.model->disconnect());
    EXPECT_EQ(f.model->disconnectErrorKey(), QString(NotionIntegrationSettingsViewModel::tokenDeleteFailedKey));
    // The token is deleted before the configuration, and a failure there stops the disconnect, so
    // the configuration stays.
    EXPECT_NE(f.model->currentConfig(), nullptr); // still shown as connected to its workspace

    // Now the token is deleted and the configuration is what fails. The earlier error key is
    // cleared and no new one is set; this failure shows up in the analytics alone.
    f.keychain.failRemove = false;
    f.store.failRemove = true;
    runTask(f.model->disconnect());
    EXPECT_EQ(f.model->disconnectErrorKey(), std::nullopt);
    EXPECT_NE(f.model->currentConfig(), nullptr); // the delete failed, so it stays
    EXPECT_EQ(f.analytics.reports.back(),
              (ErrorReport{ErrorDomain::storage, ErrorKind::storageWriteFailed, 0, false, false, std::nullopt}));

    // The token is already gone from the second try, and that must not keep the third from
    // finishing.
    f.store.failRemove = false;
    runTask(f.model->disconnect());
    EXPECT_EQ(f.model->currentConfig(), nullptr);
    EXPECT_EQ(f.model->maskedTokenSuffix(), std::nullopt);
}

TEST(NotionSettingsViewModel, WorkFromTheSheetsEndsWithTheViewModel)
{
    SettingsFixture f;
    f.stub.scripted.push_back(HttpReply::json(QByteArray(R"({"id":"u"})")).delayed(std::chrono::milliseconds(300)));
    // Unlike validateToken, this returns without a task to wait for. The flag is already set on
    // return, while the reply is still 300 ms away.
    f.model->validate(f.token);
    EXPECT_TRUE(f.model->isValidatingToken());
    f.model.reset(); // the pane closes mid-request
    // Runs for twice the reply's delay, so work that had outlived the model would have had time to
    // resume and record something.
    spinFor(std::chrono::milliseconds(600));
    EXPECT_TRUE(f.analytics.reports.empty());
}
