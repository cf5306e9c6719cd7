#include "Integrations/LanguageModels/ConfigStore/FakeProviderConfigStore.h"
#include "Integrations/LanguageModels/ConfigStore/ProviderConfigStoreError.h"
#include "Integrations/LanguageModels/ConfigStore/StoredProviderConfigStore.h"
#include "Integrations/LanguageModels/Demo/FakeChatProvider.h"
#include "Integrations/LanguageModels/Demo/FakeSummaryProvider.h"
#include "Integrations/LanguageModels/LanguageModelsSettings.h"
#include "Integrations/LanguageModels/LocalServer/LocalModelServer.h"
#include "Integrations/LanguageModels/LocalServer/LocalServerChatProvider.h"
#include "Integrations/LanguageModels/LocalServer/LocalServerSummaryProvider.h"
#include "Integrations/LanguageModels/Providers/CloudLLMChatProvider.h"
#include "Integrations/LanguageModels/Providers/CloudLLMSummaryProvider.h"
#include "Integrations/LanguageModels/Routing/ChatProviderRouter.h"
#include "Integrations/LanguageModels/Routing/ProviderConfigResolution.h"
#include "Integrations/LanguageModels/Routing/SummaryProviderRouter.h"
#include "Integrations/LanguageModels/Routing/SummaryProviderSelector.h"
#include "Integrations/LanguageModels/Routing/UnavailableChatProvider.h"
#include "Integrations/LanguageModels/Routing/UnavailableSummaryProvider.h"
#include "OllamaStub.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/CorvaneSchemaV2.h"
#include "Platform/Credentials/FakeKeychainCredentialStore.h"
#include "Platform/Credentials/KeychainError.h"
#include "Platform/Credentials/RealKeychainCredentialStore.h"
#include "Platform/Http/HttpSession.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "ProviderTestSupport.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"

#include <gtest/gtest.h>

namespace Corvane {
namespace {

using namespace Testing;

std::shared_ptr<ProviderConfig> config(ProviderKind kind, std::optional<QString> base = std::nullopt,
                                       std::optional<QString> deployment = std::nullopt, bool enabled = true)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return ProviderConfig::make(QUuid::createUuid(), kind, rawValue(kind) + QStringLiteral(" config"), QString(),
                                QStringLiteral("model-x"), std::move(base), std::move(deployment), enabled, 0,
                                std::nullopt, now, now, std::nullopt);
}

class BrokenKeychain final : public KeychainCredentialStore
{
public:
    QCoro::Task<void> write(QString, CredentialKey) override
    {
        throw KeychainError::osStatus(5);
        co_return;
    }
    QCoro::Task<std::optional<QString>> retrieve(CredentialKey) override
    {
        ++reads;
        throw KeychainError::osStatus(5);
        co_return std::nullopt;
    }
    QCoro::Task<void> remove(CredentialKey) override { co_return; }
    QCoro::Task<QList<CredentialKey>> keys() override { co_return {}; }
    int reads = 0;
};

class BrokenConfigStore final : public ProviderConfigStore
{
public:
    QCoro::Task<std::vector<std::shared_ptr<ProviderConfig>>> fetchAll() override
    {
        co_return fail<std::vector<std::shared_ptr<ProviderConfig>>>();
    }
    QCoro::Task<std::shared_ptr<ProviderConfig>> fetch(QUuid) override
    {
        co_return fail<std::shared_ptr<ProviderConfig>>();
    }
    QCoro::Task<std::vector<std::shared_ptr<ProviderConfig>>> fetch(ProviderKind) override
    {
        co_return fail<std::vector<std::shared_ptr<ProviderConfig>>>();
    }
    QCoro::Task<void> save(std::shared_ptr<ProviderConfig>) override
    {
        fail<int>();
        co_return;
    }
    QCoro::Task<void> remove(std::shared_ptr<ProviderConfig>) override
    {
        fail<int>();
        co_return;
    }

private:
    template<typename T>
    static T fail()
    {
        throw ProviderConfigStoreError::persistenceFailed(QStringLiteral("disk I/O error"));
    }
};

// A production-shaped chat router: the local model server as the on-device
// provider, no last resort.
struct ChatRouting
{
    explicit ChatRouting(std::shared_ptr<ChatProvider> lastResort = nullptr)
        : router(keychain, store, *defaults, local, std::move(lastResort), session)
    {
        defaults->setValue(LanguageModelsSettings::localServerBaseURL, stub.baseURL());
        defaults->setValue(LanguageModelsSettings::localServerModel, QStringLiteral("llama3.2"));
    }

    void setDefault(const std::shared_ptr<ProviderConfig> &c)
    {
        runTask(store.save(c));
        defaults->setValue(LanguageModelsSettings::defaultChatProviderConfigID, c->id().toString(QUuid::WithoutBraces));
    }
    template<typename T>
    std::shared_ptr<T> resolved(std::optional<QUuid> override = std::nullopt)
    {
        return std::dynamic_pointer_cast<T>(runTask(router.resolveProvider(override)));
    }

    OllamaStub stub;
    TestUserDefaults defaults;
    FakeKeychainCredentialStore keychain;
    FakeProviderConfigStore store;
    std::shared_ptr<HttpSession> session = std::make_shared<HttpSession>(HttpSession::Configuration{2s, 10s});
    std::shared_ptr<LocalModelServer> server = std::make_shared<LocalModelServer>(*defaults, session);
    std::shared_ptr<ChatProvider> local = std::make_shared<LocalServerChatProvider>(server, session);
    ChatProviderRouter router;
};

TEST(ChatProviderRouterTest, WithoutADefaultTheLocalServerAnswersEvenWhenItIsDown)
{
    ChatRouting production;
    EXPECT_EQ(runTask(production.router.resolveProvider(std::nullopt)), production.local);
    production.stub.setModels({});
    // No canned reply in production: the local provider, which says why it cannot answer.
    EXPECT_EQ(runTask(production.router.resolveProvider(std::nullopt)), production.local);

    // The demo container's last resort answers only when the local model is unavailable.
    ChatRouting demo(std::make_shared<FakeChatProvider>());
    EXPECT_EQ(runTask(demo.router.resolveProvider(std::nullopt)), demo.local);
    demo.stub.setModels({});
    EXPECT_EQ(runTask(demo.router.resolveProvider(std::nullopt)), demo.router.lastResort());
}

TEST(ChatProviderRouterTest, DefaultAndOverrideConfigurations)
{
    struct Case
    {
        const char *name;
        std::shared_ptr<ProviderConfig> config;
        std::optional<QUrl> chatURL; // nothing: falls through to the local provider
    };
    const std::vector<Case> cases = {
        {"anthropic", config(ProviderKind::anthropic), QUrl(QStringLiteral("https://api.anthropic.com/v1/messages"))},
        {"ollama without address", config(ProviderKind::ollama),
         QUrl(QStringLiteral("http://127.0.0.1:11434/api/chat"))},
        {"ollama with a blank address", config(ProviderKind::ollama, QString()),
         QUrl(QStringLiteral("http://127.0.0.1:11434/api/chat"))},
        {"lmStudio without address", config(ProviderKind::lmStudio),
         QUrl(QStringLiteral("http://localhost:1234/v1/chat/completions"))},
        {"azure without deployment", config(ProviderKind::azureOpenAI, QStringLiteral("https://r.openai.azure.com")),
         std::nullopt},
        {"custom without address", config(ProviderKind::custom), std::nullopt},
        {"custom with a relative address", config(ProviderKind::custom, QStringLiteral("/v1")), std::nullopt},
        {"disabled", config(ProviderKind::openAI, std::nullopt, std::nullopt, false), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ChatRouting r;
        runTask(r.keychain.write(QStringLiteral("sk-test-key"), CredentialKey::cloudLLM(c.config->id())));
        r.setDefault(c.config);
        const auto provider = runTask(r.router.resolveProvider(std::nullopt));
        const auto cloud = std::dynamic_pointer_cast<CloudLLMChatProvider>(provider);
        ASSERT_EQ(cloud != nullptr, c.chatURL.has_value());
        if (cloud) {
            EXPECT_EQ(cloud->config().chatEndpointURL, c.chatURL);
            const bool local = c.config->kind() == ProviderKind::ollama || c.config->kind() == ProviderKind::lmStudio;
            EXPECT_EQ(cloud->config().apiKeyPlaintext, local ? QString() : QStringLiteral("sk-test-key"));
        } else {
            EXPECT_EQ(provider, r.local);
        }
        // What a price is read from is the configuration that answers.
        const auto answering = runTask(r.router.answeringConfig(std::nullopt));
        EXPECT_EQ(answering ? answering->id() : QUuid(), cloud ? c.config->id() : QUuid());
    }
}

TEST(ChatProviderRouterTest, AnUnusableOverrideLeadsToTheDefault)
{
    ChatRouting r;
    const auto fallback = config(ProviderKind::groq);
    r.setDefault(fallback);
    const auto disabled = config(ProviderKind::openAI, std::nullopt, std::nullopt, false);
    runTask(r.store.save(disabled));
    const auto chosen = r.resolved<CloudLLMChatProvider>(disabled->id());
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->config().kind, ProviderKind::groq);
    EXPECT_EQ(chosen->config().apiKeyPlaintext, QString()); // no stored key: empty, still built
    const auto answering = runTask(r.router.answeringConfig(disabled->id()));
    EXPECT_EQ(answering ? answering->id() : QUuid(), fallback->id());

    const auto usable = config(ProviderKind::deepSeek);
    runTask(r.store.save(usable));
    EXPECT_EQ(r.resolved<CloudLLMChatProvider>(usable->id())->config().kind, ProviderKind::deepSeek);
    const auto answeringUsable = runTask(r.router.answeringConfig(usable->id()));
    EXPECT_EQ(answeringUsable ? answeringUsable->id() : QUuid(), usable->id());
}

TEST(ChatProviderRouterTest, IgnoresMalformedDefaultsAndUnknownKinds)
{
    for (const QString &stored : {QString(), QStringLiteral("not-a-uuid"), QUuid::createUuid().toString()}) {
        ChatRouting r;
        r.defaults->setValue(LanguageModelsSettings::defaultChatProviderConfigID, stored);
        LogCapture log(LogCapture::Reveal::everything);
        EXPECT_EQ(runTask(r.router.resolveProvider(std::nullopt)), r.local);
        EXPECT_TRUE(log.linesContaining(QStringLiteral("ChatProviderRouter")).isEmpty());
    }
    ChatRouting r;
    const auto future = config(ProviderKind::anthropic);
    future->setKindRaw(QStringLiteral("mistralCloud"));
    r.setDefault(future);
    EXPECT_EQ(runTask(r.router.resolveProvider(std::nullopt)), r.local); // never read as another vendor
}

TEST(ChatProviderRouterTest, StoreAndKeychainFailures)
{
    // The store fails: one error line, then the local provider.
    {
        TestUserDefaults defaults;
        FakeKeychainCredentialStore keychain;
        BrokenConfigStore store;
        auto local = std::make_shared<FakeChatProvider>(QStringLiteral("stand-in"), 0ms);
        ChatProviderRouter router(keychain, store, *defaults, local, nullptr, nullptr);
        defaults->setValue(LanguageModelsSettings::defaultChatProviderConfigID, QUuid::createUuid().toString());
        LogCapture log;
        EXPECT_EQ(runTask(router.resolveProvider(std::nullopt)), local);
        EXPECT_EQ(log.linesContaining(QStringLiteral("configStore.config threw for default")).size(), 1);
    }
    // The keychain fails: the chosen cloud provider says so instead of sending no key.
    {
        TestUserDefaults defaults;
        BrokenKeychain keychain;
        FakeProviderConfigStore store;
        auto local = std::make_shared<FakeChatProvider>(QStringLiteral("stand-in"), 0ms);
        ChatProviderRouter router(keychain, store, *defaults, local, nullptr, nullptr);
        const auto openAI = config(ProviderKind::openAI);
        runTask(store.save(openAI));
        LogCapture log;
        const auto provider = runTask(router.resolveProvider(openAI->id()));
        ASSERT_NE(std::dynamic_pointer_cast<UnavailableChatProvider>(provider), nullptr);
        const auto events = collect(provider->streamChat({}, std::nullopt, QStringLiteral("hi")));
        ASSERT_EQ(events.size(), 2u);
        EXPECT_TRUE(std::get<ChatEvent::Failed>(events.back()).error
                    == ChatError::providerFailed(
                        QStringLiteral("credential store unavailable: the API key could not be read")));
        EXPECT_EQ(log.linesContaining(QStringLiteral("keychain.retrieve threw for cloud-llm config")).size(), 1);

        // A local kind needs no key: it is built all the same.
        const auto ollama = config(ProviderKind::ollama);
        runTask(store.save(ollama));
        EXPECT_NE(std::dynamic_pointer_cast<CloudLLMChatProvider>(runTask(router.resolveProvider(ollama->id()))),
                  nullptr);
    }
}

// The whole round trip: a configuration saved in a real SQLite file, its key
// in the real Secret Service, read back by the router after a restart.
TEST(ChatProviderRouterTest, ConfigurationRoundTripThroughTheStoreFileAndTheKeychain)
{
    TempDir dir;
    const QString path = dir.filePath(QStringLiteral("Corvane.sqlite"));
    const auto open = [&] {
        return std::make_unique<ModelContainer>(CorvaneSchemaV2::schema(), CorvaneMigrationPlan::plan(),
                                                ModelConfiguration::file(path));
    };
    RealKeychainCredentialStore keychain(QStringLiteral("com.norrik.Corvane.BYOK.test.")
                                         + QUuid::createUuid().toString(QUuid::WithoutBraces));
    const auto custom = config(ProviderKind::custom, QStringLiteral("https://gpu.lan:8000/v1/"));
    custom->setCustomHeaders(ProviderConfig::Headers{{QStringLiteral("X-Team"), QStringLiteral("blue")}});
    {
        auto container = open();
        StoredProviderConfigStore store(container->mainContext());
        runTask(store.save(custom));
        runTask(keychain.write(QStringLiteral("sk-secret-1234"), CredentialKey::cloudLLM(custom->id())));
    }
    auto container = open();
    StoredProviderConfigStore store(container->mainContext());
    TestUserDefaults defaults;
    defaults->setValue(LanguageModelsSettings::defaultChatProviderConfigID,
                       custom->id().toString(QUuid::WithoutBraces).toUpper());
    ChatProviderRouter router(keychain, store, *defaults, std::make_shared<FakeChatProvider>(), nullptr, nullptr);
    const auto provider = std::dynamic_pointer_cast<CloudLLMChatProvider>(
        runTask(router.resolveProvider(std::nullopt)));
    ASSERT_NE(provider, nullptr);
    EXPECT_EQ(provider->config().apiKeyPlaintext, QStringLiteral("sk-secret-1234"));
    EXPECT_EQ(provider->config().chatEndpointURL, QUrl(QStringLiteral("https://gpu.lan:8000/v1/chat/completions")));
    EXPECT_EQ(provider->config().additionalHeaders.value(QStringLiteral("X-Team")), QStringLiteral("blue"));
    runTask(keychain.remove(CredentialKey::cloudLLM(custom->id())));
}

struct SummaryRouting
{
    SummaryRouting()
    {
        defaults->setValue(LanguageModelsSettings::localServerBaseURL, stub.baseURL());
        defaults->setValue(LanguageModelsSettings::localServerModel, QStringLiteral("llama3.2"));
    }
    OllamaStub stub;
    TestUserDefaults defaults;
    FakeKeychainCredentialStore keychain;
    FakeProviderConfigStore store;
    std::shared_ptr<HttpSession> session = std::make_shared<HttpSession>(HttpSession::Configuration{2s, 10s});
    std::shared_ptr<SummaryProvider> local = std::make_shared<LocalServerSummaryProvider>(
        std::make_shared<LocalModelServer>(*defaults, session), session);
    SummaryProviderRouter router{keychain, store, local, session};
};

TEST(SummaryProviderRouterTest, TheTranscriptsConfigurationWritesItsSummaries)
{
    SummaryRouting r;
    EXPECT_EQ(runTask(r.router.provider(std::nullopt)), r.local);
    EXPECT_EQ(runTask(r.router.provider(QUuid::createUuid())), r.local); // not stored: silently the default

    const auto anthropic = config(ProviderKind::anthropic);
    runTask(r.store.save(anthropic));
    runTask(r.keychain.write(QStringLiteral("sk-ant-1"), CredentialKey::cloudLLM(anthropic->id())));
    const auto cloud = std::dynamic_pointer_cast<CloudLLMSummaryProvider>(runTask(r.router.provider(anthropic->id())));
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(cloud->config().apiKeyPlaintext, QStringLiteral("sk-ant-1"));

    // Disabled: no key read, the default provider.
    const auto disabled = config(ProviderKind::openAI, std::nullopt, std::nullopt, false);
    runTask(r.store.save(disabled));
    EXPECT_EQ(runTask(r.router.provider(disabled->id())), r.local);

    // An override goes first.
    const auto groq = config(ProviderKind::groq);
    EXPECT_EQ(std::dynamic_pointer_cast<CloudLLMSummaryProvider>(runTask(r.router.provider(anthropic->id(), groq)))
                  ->config()
                  .kind,
              ProviderKind::groq);
}

TEST(SummaryProviderRouterTest, FailuresFallThroughOrSayWhy)
{
    TestUserDefaults defaults;
    auto local = std::make_shared<FakeSummaryProvider>(0ms);
    {
        FakeKeychainCredentialStore keychain;
        BrokenConfigStore store;
        SummaryProviderRouter router(keychain, store, local, nullptr);
        LogCapture log;
        EXPECT_EQ(runTask(router.provider(QUuid::createUuid())), local);
        EXPECT_EQ(log.linesContaining(QStringLiteral("configStore.config threw for override")).size(), 1);
    }
    {
        BrokenKeychain keychain;
        FakeProviderConfigStore store;
        SummaryProviderRouter router(keychain, store, local, nullptr);
        const auto openAI = config(ProviderKind::openAI);
        runTask(store.save(openAI));
        const auto provider = runTask(router.provider(openAI->id()));
        EXPECT_EQ(keychain.reads, 1);
        ASSERT_NE(std::dynamic_pointer_cast<UnavailableSummaryProvider>(provider), nullptr);
        SummaryInput input{QUuid::createUuid(), QStringLiteral("en"), {}, {}};
        try {
            runTask(provider->summarize(input, std::nullopt));
            ADD_FAILURE() << "expected a failure";
        } catch (const SummaryError &error) {
            EXPECT_EQ(error,
                      SummaryError::modelUnavailable(
                          QStringLiteral("credential store unavailable: the API key could not be read")));
        }
    }
}

TEST(SummaryProviderSelectorTest, NeverPicksTheDemoProviderInProduction)
{
    SummaryRouting r;
    auto demo = std::make_shared<FakeSummaryProvider>();
    EXPECT_EQ(runTask(SummaryProviderSelector::select(r.local)), r.local);
    EXPECT_EQ(runTask(SummaryProviderSelector::select(r.local, demo)), r.local);
    r.stub.setModels({});
    EXPECT_EQ(runTask(SummaryProviderSelector::select(r.local)), r.local);    // production: unavailable, says why
    EXPECT_EQ(runTask(SummaryProviderSelector::select(r.local, demo)), demo); // the demo container
}

TEST(ProviderConfigResolutionTest, ARecordThatWouldSendItsKeyInTheClearIsNeverUsed)
{
    struct Row
    {
        ProviderKind kind;
        const char *base;
        const char *key;
        bool usable;
    };
    const Row rows[] = {
        {ProviderKind::custom, "http://203.0.113.5:8080/v1", "sk-SECRET", false},
        {ProviderKind::custom, "http://localhost.example.com/v1", "sk-SECRET", false},
        {ProviderKind::custom, "http://203.0.113.5:8080/v1", "", true}, // no key: nothing to protect
        {ProviderKind::custom, "http://127.0.0.1:8080/v1", "sk-SECRET", true},
        {ProviderKind::custom, "https://203.0.113.5/v1", "sk-SECRET", true},
        {ProviderKind::azureOpenAI, "http://203.0.113.5", "sk-SECRET", false},
        {ProviderKind::azureOpenAI, "https://corvane.openai.azure.com", "sk-SECRET", true},
        {ProviderKind::ollama, "http://203.0.113.5:11434", "sk-SECRET", true}, // a local server gets no key
    };
    for (const Row &row : rows) {
        const auto stored = config(row.kind, QString::fromLatin1(row.base), QStringLiteral("deployment"));
        const auto resolved = ProviderConfigResolution::cloudConfig(*stored, QString::fromLatin1(row.key));
        EXPECT_EQ(resolved.has_value(), row.usable) << row.base << " " << row.key;
        EXPECT_EQ(ProviderConfigResolution::sendsKeyInTheClear(row.kind, QString::fromLatin1(row.base),
                                                               QString::fromLatin1(row.key)),
                  !row.usable)
            << row.base;
    }
}

} // namespace
} // namespace Corvane
