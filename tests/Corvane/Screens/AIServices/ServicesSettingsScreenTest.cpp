// The services pane and the provider sheet over the real parts: a provider
// store in an SQLite file, keys in the test session's Secret Service (under
// a service name of the test's own), and a local HTTP server that answers
// the vendors' model-list shapes for the connection check.
#include "Corvane/App/AppServices.h"
#include "Corvane/App/AppSettings.h"
#include "Corvane/Screens/AIServices/ProviderConfigSheetViewModel.h"
#include "Corvane/Screens/AIServices/ServicesSettingsViewModel.h"
#include "Integrations/LanguageModels/ConfigStore/ProviderConfigStoreError.h"
#include "Integrations/LanguageModels/ConfigStore/StoredProviderConfigStore.h"
#include "Integrations/LanguageModels/LanguageModelsSettings.h"
#include "Integrations/LanguageModels/ProviderSettings/ProviderKindPresentation.h"
#include "Integrations/LanguageModels/ProviderSettings/ProviderModelListFetcher.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/CorvaneSchemaV2.h"
#include "Platform/Analytics/ErrorAnalytics.h"
#include "Platform/Credentials/RealKeychainCredentialStore.h"
#include "Platform/Http/CredentialTransportRule.h"
#include "Platform/Http/HttpSession.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/TextFormat.h"
#include "Platform/UserDefaults.h"
#include "support/Gate.h"
#include "support/HttpTestServer.h"
#include "support/RunTask.h"
#include "support/Screens/ScreenFixture.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"
#include "support/ViewModelTesting.h"
#include "support/RecordingErrorAnalytics.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

const QDateTime kServicesNow(QDate(2026, 12, 14), QTime(12, 0), Qt::UTC);

// The real store, except that saves fail while `failSaves` is set (a full
// disk, as the record store would report it).
class SaveFailingStore : public ProviderConfigStore
{
public:
    explicit SaveFailingStore(ProviderConfigStore &inner)
        : m_inner(inner)
    {
    }
    bool failSaves = false;
    bool failRemoves = false;

    QCoro::Task<std::vector<std::shared_ptr<ProviderConfig>>> fetchAll() override { return m_inner.fetchAll(); }
    QCoro::Task<std::shared_ptr<ProviderConfig>> fetch(QUuid id) override { return m_inner.fetch(id); }
    QCoro::Task<std::vector<std::shared_ptr<ProviderConfig>>> fetch(ProviderKind kind) override
    {
        return m_inner.fetch(kind);
    }
    QCoro::Task<void> save(std::shared_ptr<ProviderConfig> config) override
    {
        if (failSaves)
            throw ProviderConfigStoreError::persistenceFailed(QStringLiteral("disk full"));
        co_await m_inner.save(std::move(config));
    }
    QCoro::Task<void> remove(std::shared_ptr<ProviderConfig> config) override
    {
        if (failRemoves)
            throw ProviderConfigStoreError::persistenceFailed(QStringLiteral("disk full"));
        co_await m_inner.remove(std::move(config));
    }

private:
    ProviderConfigStore &m_inner;
};

struct Harness
{
    Harness()
    {
        // The panes' messages are read as the user sees them.
        useEnglishTexts();
        EXPECT_TRUE(server.listen());
        const QString base = server.url(QStringLiteral("/")).toString().chopped(1);
        ProviderModelListFetcher::VendorBases bases;
        bases.anthropic = bases.openAI = bases.google = bases.groq = bases.xAI = bases.deepSeek = bases.openRouter =
            base;
        fetcher = std::make_shared<ProviderModelListFetcher>(session, bases);
    }
    ~Harness()
    {
        for (const CredentialKey &key : runTask(keychain.keys()))
            runTask(keychain.remove(key));
    }

    QString base() const { return server.url(QStringLiteral("/")).toString().chopped(1); }

    ProviderConfigSheetViewModel::Services sheetServices()
    {
        return {keychain, failing, ProviderModelListFetcher::function(fetcher), [] { return kServicesNow; }, analytics};
    }
    std::unique_ptr<ServicesSettingsViewModel> pane()
    {
        auto vm = std::make_unique<ServicesSettingsViewModel>(ServicesSettingsViewModel::Services{
            keychain, failing, ProviderModelListFetcher::function(fetcher), [] { return kServicesNow; }, analytics, *defaults});
        EXPECT_TRUE(waitUntil([&] { return !vm->isBusy(); }));
        return vm;
    }
    std::vector<std::shared_ptr<ProviderConfig>> stored() { return runTask(store.fetchAll()); }
    std::optional<QString> key(const QUuid &id) { return runTask(keychain.retrieve(CredentialKey::cloudLLM(id))); }
    int keyCount() { return int(runTask(keychain.keys()).size()); }

    TempDir dir;
    ModelContainer container{CorvaneSchemaV2::schema(), CorvaneMigrationPlan::plan(),
                             ModelConfiguration::file(dir.filePath(QStringLiteral("Corvane.sqlite")))};
    StoredProviderConfigStore store{container.mainContext()};
    SaveFailingStore failing{store};
    RealKeychainCredentialStore keychain{QStringLiteral("com.norrik.Corvane.BYOK.test.")
                                         + QUuid::createUuid().toString(QUuid::WithoutBraces)};
    std::shared_ptr<HttpSession> session = std::make_shared<HttpSession>(HttpSession::Configuration{});
    HttpTestServer server;
    std::shared_ptr<ProviderModelListFetcher> fetcher;
    std::shared_ptr<RecordingErrorAnalytics> analytics = std::make_shared<RecordingErrorAnalytics>();
    TestUserDefaults defaults;
};

ValidateOutcome check(Harness &h, ValidateInput input)
{
    return runTask(h.fetcher->validate(std::move(input)));
}

// ---- the connection check ------------------------------------------------

struct RequestCase
{
    ProviderKind kind;
    const char *key;
    const char *path; // as requested, with the query
    const char *authHeader;
    const char *authValue;
};

class ModelListRequests : public testing::TestWithParam<RequestCase>
{
};

TEST_P(ModelListRequests, EachFamilyAsksItsOwnPathWithItsOwnKeyHeader)
{
    const RequestCase row = GetParam();
    Harness h;
    h.server.routePrefix("GET", QStringLiteral("/"), [](const RecordedRequest &) {
        return HttpReply::json(QByteArray(R"({"data":[{"id":"m1"},{"id":7},{"id":"m2"},{"id":"m1"}],
                                              "models":[{"name":"models/g1"},{"name":"g2"},{"x":1}]})"));
    });
    const bool local = row.kind == ProviderKind::lmStudio || row.kind == ProviderKind::custom
        || row.kind == ProviderKind::azureOpenAI;
    // A base with one trailing slash loses it.
    const ValidateOutcome outcome = check(
        h, {row.kind, QString::fromUtf8(row.key), local ? h.base() + QStringLiteral("/") : QString(), {}});
    ASSERT_TRUE(outcome.succeeded()) << outcome.failure->message().toStdString();
    ASSERT_EQ(h.server.requestCount(), 1);
    const RecordedRequest request = h.server.requests().at(0);
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, QByteArray(row.path));
    EXPECT_TRUE(request.body.isEmpty());
    if (*row.authHeader) {
        EXPECT_EQ(request.header(row.authHeader), QByteArray(row.authValue));
    }
    for (const char *other : {"authorization", "x-api-key", "api-key"}) {
        if (QByteArray(other) != QByteArray(row.authHeader)) {
            EXPECT_FALSE(request.hasHeader(other)) << other;
        }
    }
    // Non-string ids skipped, duplicates kept, server order.
    const QStringList expected = row.kind == ProviderKind::google ? QStringList{"g1", "g2"}
                                                                  : QStringList{"m1", "m2", "m1"};
    EXPECT_EQ(outcome.models, expected);
    if (row.kind == ProviderKind::anthropic) {
        EXPECT_EQ(request.header("anthropic-version"), "2023-06-01");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ModelListRequests,
    testing::Values(RequestCase{ProviderKind::anthropic, "ak", "/v1/models", "x-api-key", "ak"},
                    RequestCase{ProviderKind::openAI, "ok", "/v1/models", "authorization", "Bearer ok"},
                    RequestCase{ProviderKind::google, "gk", "/v1beta/models?key=gk", "", ""},
                    RequestCase{ProviderKind::groq, "qk", "/openai/v1/models", "authorization", "Bearer qk"},
                    RequestCase{ProviderKind::xAI, "xk", "/v1/models", "authorization", "Bearer xk"},
                    RequestCase{ProviderKind::deepSeek, "dk", "/v1/models", "authorization", "Bearer dk"},
                    RequestCase{ProviderKind::openRouter, "rk", "/api/v1/models", "authorization", "Bearer rk"},
                    RequestCase{ProviderKind::azureOpenAI, "zk", "/openai/deployments?api-version=2024-02-15-preview",
                                "api-key", "zk"},
                    // A local server never gets a key, whatever was typed.
                    RequestCase{ProviderKind::lmStudio, "typed", "/models", "", ""},
                    RequestCase{ProviderKind::custom, "ck", "/v1/models", "authorization", "Bearer ck"},
                    RequestCase{ProviderKind::custom, "", "/v1/models", "", ""}));

struct ReplyCase
{
    const char *name;
    int status;
    QByteArray body;
    ConnectFailure expected;
};

class ModelListReplies : public testing::TestWithParam<ReplyCase>
{
};

TEST_P(ModelListReplies, RepliesAreReadStrictly)
{
    const ReplyCase row = GetParam();
    Harness h;
    h.server.route("GET", QStringLiteral("/v1/models"), HttpReply::json(row.body, row.status));
    const ValidateOutcome outcome = check(h, {ProviderKind::openAI, QStringLiteral("k"), {}, {}});
    ASSERT_FALSE(outcome.succeeded());
    EXPECT_EQ(*outcome.failure, row.expected) << outcome.failure->message().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, ModelListReplies,
    testing::Values(ReplyCase{"unauthorised", 401, "{}", ConnectFailure::keyInvalid()},
                    ReplyCase{"forbidden", 403, "{}", ConnectFailure::keyInvalid()},
                    ReplyCase{"notFound", 404, "{}", ConnectFailure::httpStatus(404)},
                    ReplyCase{"rateLimited", 429, "{}", ConnectFailure::httpStatus(429)},
                    ReplyCase{"serverError", 500, "{}", ConnectFailure::httpStatus(500)},
                    ReplyCase{"array", 200, "[]", ConnectFailure::malformedResponse("body not an object")},
                    ReplyCase{"emptyObject", 200, "{}", ConnectFailure::malformedResponse("missing data array")},
                    ReplyCase{"dataNotObjects", 200, R"({"data":[1]})",
                              ConnectFailure::malformedResponse("missing data array")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ProviderModelListFetcherTest, MissingKeysAndBasesFailBeforeAnyTraffic)
{
    Harness h;
    EXPECT_EQ(*check(h, {ProviderKind::anthropic, {}, {}, {}}).failure, ConnectFailure::keyInvalid());
    EXPECT_EQ(*check(h, {ProviderKind::google, {}, {}, {}}).failure, ConnectFailure::keyInvalid());
    EXPECT_EQ(*check(h, {ProviderKind::azureOpenAI, {}, {}, {}}).failure, ConnectFailure::keyInvalid());
    EXPECT_EQ(*check(h, {ProviderKind::azureOpenAI, QStringLiteral("k"), {}, {}}).failure,
              ConnectFailure::malformedResponse(QStringLiteral("missing base URL")));
    EXPECT_EQ(*check(h, {ProviderKind::custom, {}, {}, {}}).failure,
              ConnectFailure::malformedResponse(QStringLiteral("missing base URL")));
    // A key never goes over plain http to another machine.
    EXPECT_EQ(*check(h, {ProviderKind::custom, QStringLiteral("k"), QStringLiteral("http://example.com"), {}}).failure,
              ConnectFailure::malformedResponse(CredentialTransportRule::text()));
    EXPECT_EQ(h.server.requestCount(), 0);
    // Data with an empty list is a success with no ids.
    h.server.route("GET", QStringLiteral("/v1/models"), HttpReply::json(QByteArray(R"({"data":[]})")));
    const ValidateOutcome empty = check(h, {ProviderKind::custom, {}, h.base(), {}});
    EXPECT_TRUE(empty.succeeded());
    EXPECT_TRUE(empty.models.isEmpty());
}

TEST(ProviderModelListFetcherTest, OllamaAsksTheTagsAndAClosedPortIsUnreachable)
{
    Harness h;
    h.server.route("GET", QStringLiteral("/api/tags"),
                   HttpReply::json(QByteArray(R"({"models":[{"name":"llama3.2:1b"},{"name":"qwen2.5:0.5b"}]})")));
    const ValidateOutcome outcome = check(h, {ProviderKind::ollama, {}, h.base(), {}});
    ASSERT_TRUE(outcome.succeeded());
    EXPECT_EQ(outcome.models, (QStringList{"llama3.2:1b", "qwen2.5:0.5b"}));
    // Asked again: the discovery cache is bypassed.
    check(h, {ProviderKind::ollama, {}, h.base(), {}});
    EXPECT_EQ(h.server.requests(QStringLiteral("/api/tags")).size(), 2);

    h.server.route("GET", QStringLiteral("/api/tags"), HttpReply::json(QByteArray("{}"), 404));
    EXPECT_EQ(*check(h, {ProviderKind::ollama, {}, h.base(), {}}).failure, ConnectFailure::httpStatus(404));

    auto closed = std::make_unique<HttpTestServer>();
    ASSERT_TRUE(closed->listen());
    const QString gone = closed->url(QStringLiteral("/")).toString().chopped(1);
    closed.reset();
    const ValidateOutcome down = check(h, {ProviderKind::lmStudio, {}, gone, {}});
    ASSERT_TRUE(down.failure);
    EXPECT_EQ(down.failure->code(), ConnectFailureCase::unreachable);
}

// ---- the provider sheet -----------------------------------------------------

TEST(ProviderKindPresentationTest, EveryKindHasItsOwnLabelAndOnlyLocalServersProposeABase)
{
    QSet<QString> labels;
    for (ProviderKind kind : allCases<ProviderKind>()) {
        const auto p = ProviderKindPresentation::of(kind);
        EXPECT_EQ(p.labelKey, "settings.services.provider." + rawValue(kind) + ".label");
        labels.insert(p.labelKey);
        const bool local = kind == ProviderKind::ollama || kind == ProviderKind::lmStudio;
        EXPECT_EQ(p.showsLocalHealth, local);
        EXPECT_EQ(p.defaultBaseURL.has_value(), local);
        EXPECT_EQ(p.requiresAPIKey, !local && kind != ProviderKind::custom);
    }
    EXPECT_EQ(labels.size(), 11);
    EXPECT_EQ(ProviderKindPresentation::of(ProviderKind::lmStudio).defaultBaseURL, "http://localhost:1234/v1");
    EXPECT_TRUE(ProviderKindPresentation::of(ProviderKind::azureOpenAI).canonicalModels.isEmpty());
}

struct CanConnectCase
{
    ProviderKind kind;
    const char *name;
    const char *base;
    const char *key;
    bool canConnect;
};

class SheetCanConnect : public testing::TestWithParam<CanConnectCase>
{
};

TEST_P(SheetCanConnect, NameBaseAndKeyAreRequiredAsTheKindSays)
{
    const CanConnectCase row = GetParam();
    Harness h;
    ProviderConfigSheetViewModel vm(row.kind, nullptr, h.sheetServices());
    vm.setDisplayName(QString::fromUtf8(row.name));
    vm.setBaseURL(QString::fromUtf8(row.base));
    vm.setApiKey(QString::fromUtf8(row.key));
    EXPECT_EQ(vm.canConnect(), row.canConnect);
    // Connect while it may not does nothing at all.
    if (!row.canConnect) {
        vm.connect();
        EXPECT_FALSE(vm.isValidating());
        EXPECT_TRUE(h.stored().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SheetCanConnect,
                         testing::Values(CanConnectCase{ProviderKind::anthropic, "  ", "", "k", false},
                                         CanConnectCase{ProviderKind::anthropic, "A", "", " ", false},
                                         CanConnectCase{ProviderKind::anthropic, "A", "", "k", true},
                                         CanConnectCase{ProviderKind::azureOpenAI, "A", "", "k", false},
                                         CanConnectCase{ProviderKind::azureOpenAI, "A", "https://x", "k", true},
                                         CanConnectCase{ProviderKind::ollama, "O", "http://h", "", true},
                                         CanConnectCase{ProviderKind::lmStudio, "L", " ", "", false},
                                         CanConnectCase{ProviderKind::custom, "C", "http://h", "", true}));

TEST(ProviderConfigSheetTest, ConnectStoresOneRecordAndOneKeyAndOffersTheServersModels)
{
    Harness h;
    h.server.route("GET", QStringLiteral("/v1/models"),
                   HttpReply::json(QByteArray(R"({"data":[{"id":" b "},{"id":"a"},{"id":"b"},{"id":""}]})")));
    ProviderConfigSheetViewModel vm(ProviderKind::custom, nullptr, h.sheetServices());
    auto picker = checkListModel(*vm.pickerModels());
    EXPECT_TRUE(vm.isNew());
    EXPECT_FALSE(vm.hasModelList());
    vm.setDisplayName(QStringLiteral(" My server "));
    vm.setBaseURL(h.base());
    vm.setApiKey(QStringLiteral(" secret "));
    vm.setModelID(QStringLiteral("typed"));
    vm.connect();
    ASSERT_TRUE(waitUntil([&] { return !vm.isValidating(); }));

    EXPECT_EQ(vm.status(), ProviderConfigSheetViewModel::Validated);
    EXPECT_EQ(vm.lastValidatedAt(), kServicesNow);
    // Distinct trimmed ids in first-seen order, the typed model in front.
    EXPECT_EQ(vm.availableModels(), (QStringList{"typed", "b", "a"}));
    EXPECT_EQ(vm.pickerModels()->count(), 3);
    EXPECT_EQ(h.server.requests().at(0).header("authorization"), "Bearer secret");

    // Done after Connect: still one record and one key.
    QSignalSpy finished(&vm, &ProviderConfigSheetViewModel::finished);
    vm.done();
    ASSERT_TRUE(finished.wait(5000));
    const auto stored = h.stored();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->id(), *vm.editingConfigID());
    EXPECT_EQ(stored[0]->displayName(), "My server");
    EXPECT_EQ(stored[0]->apiKeyReference(), uuidText(stored[0]->id()));
    EXPECT_EQ(stored[0]->baseURL(), h.base());
    EXPECT_EQ(stored[0]->modelID(), "typed");
    EXPECT_EQ(stored[0]->lastValidatedAt(), kServicesNow);
    EXPECT_EQ(h.keyCount(), 1);
    EXPECT_EQ(h.key(stored[0]->id()), QStringLiteral("secret"));
    EXPECT_TRUE(h.analytics->reports.empty());
}

struct FailureCase
{
    const char *name;
    HttpReply reply;
    ProviderConfigSheetViewModel::Status status;
    ErrorReport report;
};

class SheetConnectFailures : public testing::TestWithParam<FailureCase>
{
};

TEST_P(SheetConnectFailures, AFailedCheckKeepsTheRecordAndReportsTheFailure)
{
    const FailureCase row = GetParam();
    Harness h;
    h.server.route("GET", QStringLiteral("/v1/models"), row.reply);
    ProviderConfigSheetViewModel vm(ProviderKind::openAI, nullptr, h.sheetServices());
    vm.setApiKey(QStringLiteral("k"));
    vm.connect();
    ASSERT_TRUE(waitUntil([&] { return !vm.isValidating(); }));
    EXPECT_EQ(vm.status(), row.status);
    EXPECT_FALSE(vm.lastValidatedAt());
    ASSERT_EQ(h.analytics->reports.size(), 1);
    EXPECT_EQ(h.analytics->reports[0], row.report);
    const auto stored = h.stored();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_FALSE(stored[0]->lastValidatedAt());
    EXPECT_EQ(h.keyCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SheetConnectFailures,
    testing::Values(
        FailureCase{"forbidden",
                    HttpReply::json(QByteArray("{}"), 403),
                    ProviderConfigSheetViewModel::KeyInvalid,
                    {ErrorDomain::integration, ErrorKind::integrationAuthFailed, 0, false, true, 401}},
        FailureCase{"rateLimited",
                    HttpReply::json(QByteArray("{}"), 429),
                    ProviderConfigSheetViewModel::HttpStatus,
                    {ErrorDomain::integration, ErrorKind::integrationRateLimited, 0, true, true, 429}},
        FailureCase{"serverError",
                    HttpReply::json(QByteArray("{}"), 500),
                    ProviderConfigSheetViewModel::HttpStatus,
                    {ErrorDomain::integration, ErrorKind::integrationUnexpectedResponse, 0, false, true, 500}},
        FailureCase{"malformed",
                    HttpReply::json(QByteArray("[]")),
                    ProviderConfigSheetViewModel::Error,
                    {ErrorDomain::integration, ErrorKind::integrationUnexpectedResponse, 0, false, true, {}}},
        FailureCase{"dropped",
                    HttpReply::drop(),
                    ProviderConfigSheetViewModel::Unreachable,
                    {ErrorDomain::network, ErrorKind::networkServerError, 0, true, true, {}}}),
    [](const auto &info) { return std::string(info.param.name); });

struct PickerAfterConnectCase
{
    const char *name;
    bool stored;       // an edited record holds the model, else it is typed into a new sheet
    const char *model; // the stored or typed model
    const char *tags;  // the local server's model list
    QStringList rows;  // the picker's rows after Connect
    int chosenRow;
};

class SheetPickerAfterConnect : public testing::TestWithParam<PickerAfterConnectCase>
{
};

// The picker's selection is the view model's: after Connect fills the list,
// the row of the stored model is the chosen one, wherever the server lists it.
TEST_P(SheetPickerAfterConnect, ShowsTheStoredModelAmongTheFetchedOnes)
{
    const PickerAfterConnectCase row = GetParam();
    Harness h;
    h.server.route("GET", QStringLiteral("/api/tags"), HttpReply::json(QByteArray(row.tags)));
    const QString model = QString::fromUtf8(row.model);
    std::shared_ptr<ProviderConfig> record;
    if (row.stored) {
        record = ProviderConfig::make(QUuid::createUuid(), ProviderKind::ollama, QStringLiteral("Box"), QString(), model,
                                      h.base(), std::nullopt, true, 0, std::nullopt, kServicesNow, kServicesNow, std::nullopt);
        runTask(h.store.save(record));
    }
    ProviderConfigSheetViewModel vm(ProviderKind::ollama, record, h.sheetServices());
    auto picker = checkListModel(*vm.pickerModels());
    if (!row.stored) {
        // No list yet: the model is typed.
        EXPECT_FALSE(vm.hasModelList());
        EXPECT_EQ(vm.modelIndex(), -1);
        vm.setBaseURL(h.base());
        vm.setModelID(model);
    }
    QSignalSpy indexChanges(&vm, &ProviderConfigSheetViewModel::modelIndexChanged);
    vm.connect();
    ASSERT_TRUE(waitUntil([&] { return !vm.isValidating(); }));
    ASSERT_EQ(vm.status(), ProviderConfigSheetViewModel::Validated) << vm.statusMessage().toStdString();

    EXPECT_TRUE(vm.hasModelList());
    QStringList rows;
    for (int i = 0; i < vm.pickerModels()->count(); ++i)
        rows << vm.pickerModels()->value(i, "modelID").toString();
    EXPECT_EQ(rows, row.rows);
    EXPECT_EQ(vm.modelIndex(), row.chosenRow);
    EXPECT_EQ(vm.pickerModels()->value(vm.modelIndex(), "modelID"), model);
    if (row.chosenRow != 0) {
        EXPECT_GE(indexChanges.count(), 1);
    }
    EXPECT_EQ(vm.modelID(), model);
    const auto stored = h.stored();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->modelID(), model);

    // Choosing another row moves the selection with it.
    vm.setModelID(row.rows.last());
    EXPECT_EQ(vm.modelIndex(), int(row.rows.size()) - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SheetPickerAfterConnect,
    testing::Values(
        PickerAfterConnectCase{"typedThenListedSecond", false, "llama3.2:1b",
                               R"({"models":[{"name":"qwen2.5:0.5b"},{"name":"llama3.2:1b"}]})",
                               {"qwen2.5:0.5b", "llama3.2:1b"}, 1},
        PickerAfterConnectCase{"storedThenListedSecond", true, "llama3.2:1b",
                               R"({"models":[{"name":"qwen2.5:0.5b"},{"name":"llama3.2:1b"}]})",
                               {"qwen2.5:0.5b", "llama3.2:1b"}, 1},
        PickerAfterConnectCase{"storedButNoLongerListed", true, "gone:7b",
                               R"({"models":[{"name":"qwen2.5:0.5b"}]})", {"gone:7b", "qwen2.5:0.5b"}, 0}),
    [](const testing::TestParamInfo<PickerAfterConnectCase> &info) { return std::string(info.param.name); });

TEST(ProviderConfigSheetTest, EditingTheKeyOrAddressClearsAStaleSuccess)
{
    Harness h;
    auto record = ProviderConfig::make(QUuid::createUuid(), ProviderKind::ollama, QStringLiteral("Box"), QString(),
                                       QStringLiteral("llama"), std::nullopt, std::nullopt, false, 3, kServicesNow.addDays(-1),
                                       kServicesNow.addDays(-2), kServicesNow.addDays(-2), std::nullopt);
    runTask(h.store.save(record));
    ProviderConfigSheetViewModel vm(ProviderKind::ollama, record, h.sheetServices());
    // A record without a base opens with the default local server.
    EXPECT_EQ(vm.baseURL(), "http://localhost:11434");
    EXPECT_EQ(vm.status(), ProviderConfigSheetViewModel::Validated);
    EXPECT_EQ(vm.availableModels(), QStringList{"llama"});
    vm.setDisplayName(QStringLiteral("Box 2"));
    EXPECT_EQ(vm.status(), ProviderConfigSheetViewModel::Validated);
    vm.setBaseURL(QStringLiteral("http://localhost:1"));
    EXPECT_EQ(vm.status(), ProviderConfigSheetViewModel::Idle);

    // Saving keeps the user's disabled flag, sort order, creation and validation time.
    runTask(vm.save(std::nullopt));
    const auto stored = runTask(h.store.fetch(record->id()));
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->isEnabled());
    EXPECT_EQ(stored->sortOrder(), 3);
    EXPECT_EQ(stored->createdAt(), kServicesNow.addDays(-2));
    EXPECT_EQ(stored->lastValidatedAt(), kServicesNow.addDays(-1));
    EXPECT_EQ(stored->displayName(), "Box 2");
    // A kind that needs no key: an empty key removes the stored one.
    EXPECT_EQ(h.keyCount(), 0);
}

TEST(ProviderConfigSheetTest, AFailedRecordSaveLeavesNoOrphanKeyAndDoneKeepsTheSheetOpen)
{
    Harness h;
    h.failing.failSaves = true;
    ProviderConfigSheetViewModel vm(ProviderKind::anthropic, nullptr, h.sheetServices());
    vm.setApiKey(QStringLiteral("sk-new"));
    QSignalSpy finished(&vm, &ProviderConfigSheetViewModel::finished);
    vm.done();
    ASSERT_TRUE(waitUntil([&] { return !vm.isBusy(); }));
    EXPECT_EQ(finished.size(), 0);
    EXPECT_FALSE(vm.errorMessage().isEmpty());
    EXPECT_EQ(h.keyCount(), 0);
    EXPECT_TRUE(h.stored().empty());

    // Connect with the store failing: a storage error, nothing contacted.
    vm.connect();
    ASSERT_TRUE(waitUntil([&] { return !vm.isValidating(); }));
    EXPECT_EQ(vm.status(), ProviderConfigSheetViewModel::Error);
    EXPECT_EQ(h.server.requestCount(), 0);
    ASSERT_EQ(h.analytics->reports.size(), 1);
    EXPECT_EQ(h.analytics->reports[0].kind, ErrorKind::storageWriteFailed);
    EXPECT_EQ(h.keyCount(), 0);

    // An existing key is put back as it was.
    h.failing.failSaves = false;
    runTask(vm.save(std::nullopt));
    h.failing.failSaves = true;
    vm.setApiKey(QStringLiteral("sk-changed"));
    EXPECT_THROW(runTask(vm.save(std::nullopt)), ProviderConfigStoreError);
    EXPECT_EQ(h.key(*vm.editingConfigID()), QStringLiteral("sk-new"));
}

TEST(ProviderConfigSheetTest, TheSheetGoingAwayDuringACheckSavesNothingMore)
{
    Harness h;
    Gate gate;
    auto services = h.sheetServices();
    services.validate = [&gate](ValidateInput) -> QCoro::Task<ValidateOutcome> {
        co_await gate.wait();
        co_return ValidateOutcome{{QStringLiteral("m")}, std::nullopt};
    };
    auto vm = std::make_unique<ProviderConfigSheetViewModel>(ProviderKind::openAI, nullptr, services);
    vm->setApiKey(QStringLiteral("k"));
    destroyDuringWork<ProviderConfigSheetViewModel>(
        std::move(vm),
        [&](ProviderConfigSheetViewModel &sheet) {
            sheet.connect();
            ASSERT_TRUE(waitUntil([&] { return gate.waiting() == 1; }));
        },
        [&] { gate.open(); });
    const auto stored = h.stored();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_FALSE(stored[0]->lastValidatedAt());
}

// ---- the services pane ----------------------------------------------------

TEST(ServicesSettingsViewModelTest, ChipsCountTheConfigurationsOfEachKind)
{
    Harness h;
    auto make = [&](ProviderKind kind, const QString &name, std::optional<QDateTime> validated, qint64 order) {
        auto config = ProviderConfig::make(QUuid::createUuid(), kind, name, QString(), QString(), std::nullopt,
                                           std::nullopt, true, order, validated, kServicesNow, kServicesNow, std::nullopt);
        runTask(h.store.save(config));
        return config;
    };
    make(ProviderKind::openAI, QStringLiteral("Second"), std::nullopt, 2);
    make(ProviderKind::openAI, QString(), kServicesNow, 1);
    make(ProviderKind::ollama, QStringLiteral("Local"), std::nullopt, 3);
    auto vm = h.pane();
    auto configs = checkListModel(*vm->configsModel());
    auto chips = checkListModel(*vm->chipsModel());

    ASSERT_EQ(vm->configsModel()->count(), 3);
    // Store order; an empty name shows the kind's default name.
    EXPECT_EQ(vm->configsModel()->value(0, "title"), "OpenAI");
    EXPECT_EQ(vm->configsModel()->value(1, "title"), "Second");
    EXPECT_EQ(vm->configsModel()->value(0, "validated"), true);
    EXPECT_EQ(vm->chipsModel()->count(), 11);
    const int openAI = vm->chipsModel()->indexOf(QStringLiteral("openAI"));
    EXPECT_EQ(vm->chipsModel()->value(openAI, "configuredCount"), 2);
    EXPECT_EQ(vm->chipsModel()->value(openAI, "validated"), true);
    const int ollama = vm->chipsModel()->indexOf(QStringLiteral("ollama"));
    EXPECT_EQ(vm->chipsModel()->value(ollama, "configuredCount"), 1);
    EXPECT_EQ(vm->chipsModel()->value(ollama, "validated"), false);
    EXPECT_EQ(vm->validatedCount(ProviderKind::groq), 0);
}

TEST(ServicesSettingsViewModelTest, TheOpenSheetSurvivesARefreshAndClosesIntoTheList)
{
    Harness h;
    h.server.route("GET", QStringLiteral("/api/tags"),
                   HttpReply::json(QByteArray(R"({"models":[{"name":"llama3.2:1b"}]})")));
    auto vm = h.pane();
    vm->presentNew(QStringLiteral("ollama"));
    EXPECT_EQ(vm->presentedSheet(), "new-ollama");
    ProviderConfigSheetViewModel *sheet = vm->sheet();
    ASSERT_TRUE(sheet);
    sheet->setBaseURL(h.base());
    sheet->setDisplayName(QStringLiteral("Typed"));
    vm->refresh();
    vm->presentNew(QStringLiteral("ollama"));
    ASSERT_TRUE(waitUntil([&] { return !vm->isBusy(); }));
    EXPECT_EQ(vm->sheet(), sheet);
    EXPECT_EQ(vm->sheet()->displayName(), "Typed");

    sheet->connect();
    ASSERT_TRUE(waitUntil([&] { return !sheet->isValidating(); }));
    EXPECT_EQ(sheet->status(), ProviderConfigSheetViewModel::Validated) << sheet->statusMessage().toStdString();
    EXPECT_EQ(sheet->availableModels(), QStringList{"llama3.2:1b"});
    // Nothing is chosen for the user: the picker's choice is the model.
    EXPECT_TRUE(sheet->modelID().isEmpty());
    sheet->setModelID(QStringLiteral("llama3.2:1b"));
    sheet->done();
    ASSERT_TRUE(waitUntil([&] { return vm->sheet() == nullptr && !vm->isBusy(); }));
    EXPECT_TRUE(vm->presentedSheet().isEmpty());
    ASSERT_EQ(vm->configsModel()->count(), 1);
    EXPECT_EQ(vm->configsModel()->value(0, "title"), "Typed");
    EXPECT_EQ(vm->configsModel()->value(0, "modelID"), "llama3.2:1b");
}

TEST(ServicesSettingsViewModelTest, AnEditOfAVanishedRecordOpensNothingAndSaysWhy)
{
    Harness h;
    auto config = ProviderConfig::make(QUuid::createUuid(), ProviderKind::groq, QStringLiteral("G"), QString(),
                                       QString(), std::nullopt, std::nullopt, true, 0, std::nullopt, kServicesNow, kServicesNow,
                                       std::nullopt);
    runTask(h.store.save(config));
    auto vm = h.pane();
    vm->presentEdit(uuidText(config->id()));
    EXPECT_EQ(vm->presentedSheet(), "edit-" + uuidText(config->id()));
    ASSERT_TRUE(vm->sheet());
    EXPECT_EQ(vm->sheet()->kind(), ProviderKind::groq);
    vm->dismissSheet();
    ASSERT_TRUE(waitUntil([&] { return !vm->isBusy(); }));

    runTask(h.store.remove(config));
    vm->presentEdit(uuidText(QUuid::createUuid()));
    EXPECT_EQ(vm->sheet(), nullptr);
    EXPECT_FALSE(vm->errorMessage().isEmpty());
}

TEST(ServicesSettingsViewModelTest, DeleteRemovesTheRecordThenItsKey)
{
    Harness h;
    auto keep = ProviderConfig::make(QUuid::createUuid(), ProviderKind::openAI, QStringLiteral("Keep"), QString(),
                                     QString(), std::nullopt, std::nullopt, true, 0, std::nullopt, kServicesNow, kServicesNow,
                                     std::nullopt);
    auto gone = ProviderConfig::make(QUuid::createUuid(), ProviderKind::openAI, QStringLiteral("Gone"), QString(),
                                     QString(), std::nullopt, std::nullopt, true, 1, std::nullopt, kServicesNow, kServicesNow,
                                     std::nullopt);
    runTask(h.store.save(keep));
    runTask(h.store.save(gone));
    runTask(h.keychain.write(QStringLiteral("k1"), CredentialKey::cloudLLM(keep->id())));
    runTask(h.keychain.write(QStringLiteral("k2"), CredentialKey::cloudLLM(gone->id())));
    auto vm = h.pane();
    auto configs = checkListModel(*vm->configsModel());

    // A store failure keeps record, key and list, and says so.
    h.failing.failRemoves = true;
    vm->deleteConfig(uuidText(gone->id()));
    ASSERT_TRUE(waitUntil([&] { return !vm->isBusy(); }));
    EXPECT_FALSE(vm->refreshError().isEmpty());
    EXPECT_EQ(vm->configsModel()->count(), 2);
    EXPECT_EQ(h.keyCount(), 2);

    h.failing.failRemoves = false;
    vm->deleteConfig(uuidText(gone->id()));
    ASSERT_TRUE(waitUntil([&] { return !vm->isBusy() && vm->configsModel()->count() == 1; }));
    EXPECT_TRUE(vm->refreshError().isEmpty());
    EXPECT_FALSE(h.key(gone->id()));
    EXPECT_EQ(h.key(keep->id()), QStringLiteral("k1"));

    // A record removed elsewhere still has its key removed.
    runTask(h.store.remove(keep));
    vm->deleteConfig(uuidText(keep->id()));
    ASSERT_TRUE(waitUntil([&] { return !vm->isBusy() && vm->configsModel()->count() == 0; }));
    EXPECT_EQ(h.keyCount(), 0);
}

TEST(ProviderConfigSheetTest, AKeyForPlainHttpToAnotherMachineIsRefusedBeforeAnythingIsStored)
{
    Harness h;
    int checks = 0;
    auto services = h.sheetServices();
    services.validate = [&checks](ValidateInput) -> QCoro::Task<ValidateOutcome> {
        ++checks;
        co_return ValidateOutcome{{QStringLiteral("m")}, std::nullopt};
    };
    ProviderConfigSheetViewModel vm(ProviderKind::custom, nullptr, services);
    vm.setBaseURL(QStringLiteral("http://203.0.113.5:8080/v1"));
    vm.setApiKey(QStringLiteral("sk-SECRET"));
    EXPECT_FALSE(vm.addressProblem().isEmpty());
    QSignalSpy finished(&vm, &ProviderConfigSheetViewModel::finished);

    vm.connect();
    ASSERT_TRUE(waitUntil([&] { return !vm.isBusy() && !vm.isValidating(); }));
    EXPECT_EQ(vm.status(), ProviderConfigSheetViewModel::Error);
    EXPECT_TRUE(vm.statusMessage().contains(QStringLiteral("https"))) << vm.statusMessage().toStdString();
    vm.done();
    ASSERT_TRUE(waitUntil([&] { return !vm.isBusy(); }));
    EXPECT_EQ(finished.size(), 0);
    EXPECT_EQ(checks, 0);
    EXPECT_TRUE(h.stored().empty());
    EXPECT_EQ(h.keyCount(), 0);

    // Without a key, or over https, the same server is fine.
    vm.setBaseURL(QStringLiteral("https://203.0.113.5/v1"));
    EXPECT_TRUE(vm.addressProblem().isEmpty());
    vm.done();
    ASSERT_TRUE(waitUntil([&] { return !vm.isBusy(); }));
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(h.stored().size(), 1u);
}

TEST(ServicesSettingsViewModelTest, AStoredRecordThatWouldSendItsKeyInTheClearNeedsAttention)
{
    Harness h;
    const auto record = [](ProviderKind kind, const QString &base, qint64 order) {
        return ProviderConfig::make(QUuid::createUuid(), kind, rawValue(kind), QString(), QStringLiteral("m"), base,
                                    QStringLiteral("deployment"), true, order, std::nullopt, kServicesNow, kServicesNow,
                                    std::nullopt);
    };
    // As an older version or a hand edit left them.
    const auto azure = record(ProviderKind::azureOpenAI, QStringLiteral("http://203.0.113.5"), 0);
    const auto keyed = record(ProviderKind::custom, QStringLiteral("http://203.0.113.5:8080/v1"), 1);
    const auto keyless = record(ProviderKind::custom, QStringLiteral("http://203.0.113.6:8080/v1"), 2);
    const auto secure = record(ProviderKind::custom, QStringLiteral("https://203.0.113.7/v1"), 3);
    for (const auto &config : {azure, keyed, keyless, secure})
        runTask(h.store.save(config));
    runTask(h.keychain.write(QStringLiteral("sk-1"), CredentialKey::cloudLLM(azure->id())));
    runTask(h.keychain.write(QStringLiteral("sk-2"), CredentialKey::cloudLLM(keyed->id())));
    runTask(h.keychain.write(QStringLiteral("sk-3"), CredentialKey::cloudLLM(secure->id())));

    auto vm = h.pane();
    auto configs = checkListModel(*vm->configsModel());
    ASSERT_EQ(vm->configsModel()->count(), 4);
    const auto shown = [&](const std::shared_ptr<ProviderConfig> &config) {
        return vm->configsModel()
            ->value(vm->configsModel()->indexOf(uuidText(config->id())), "needsAttention")
            .toBool();
    };
    EXPECT_TRUE(shown(azure));
    EXPECT_TRUE(shown(keyed));
    EXPECT_FALSE(shown(keyless));
    EXPECT_FALSE(shown(secure));
    EXPECT_TRUE(vm->needsAttention(keyed->id()));
}

TEST(ServicesSettingsViewModelTest, TheCostThresholdStaysOnItsGrid)
{
    Harness h;
    auto vm = h.pane();
    EXPECT_DOUBLE_EQ(vm->costThreshold(), 1.0);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(vm->costThresholdText(), "$1.00");
    EXPECT_EQ(ServicesSettingsViewModel::currencyText(0.1), "$0.10");
    for (auto [given, stored] :
         std::vector<std::pair<double, double>>{{0.0, 0.1}, {0.12, 0.1}, {0.13, 0.15}, {2.345, 2.35}, {99.0, 10.0}}) {
        vm->setCostThreshold(given);
        EXPECT_DOUBLE_EQ(h.defaults->value(LanguageModelsSettings::costSoftWarningThreshold), stored) << given;
    }
    QLocale::setDefault(QLocale::c());
}

// ---- the pane in the settings window ---------------------------------------

class ServicesPaneScreenshots : public testing::TestWithParam<ScreenFixture::Scheme>
{
};

TEST_P(ServicesPaneScreenshots, ThePaneDrawsInTheSettingsWindow)
{
    ScreenFixture fixture;
    fixture.defaults().setValue(AppSettings::settingsLastCategory, QStringLiteral("services"));
    // One record as an older version left it: its key would go over plain
    // http to another machine, so its row asks for attention.
    runTask(fixture.services().ai.providerConfigStore->save(ProviderConfig::make(QUuid::createUuid(), ProviderKind::azureOpenAI,
                                              QStringLiteral("Team Azure"), QString(), QStringLiteral("gpt-4o"),
                                              QStringLiteral("http://203.0.113.5"), QStringLiteral("gpt-4o"), true, 0,
                                              std::nullopt, kServicesNow, kServicesNow, std::nullopt)));
    QQuickItem *view = fixture.show(QStringLiteral("settings"), {900, 640}, GetParam());
    ASSERT_TRUE(view);
    const bool dark = GetParam() == ScreenFixture::Scheme::dark;
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.item(QStringLiteral("rowNeedsAttention")) != nullptr
                                             && fixture.item(QStringLiteral("rowNeedsAttention"))->isVisible(); },
                                5000));
    fixture.grab(QStringLiteral("settings-services-900x640-") + (dark ? "dark" : "light"));
}

INSTANTIATE_TEST_SUITE_P(Schemes, ServicesPaneScreenshots,
                         testing::Values(ScreenFixture::Scheme::light, ScreenFixture::Scheme::dark));

} // namespace
