#pragma once

// The AI tabs over a real SQLite library in a temporary folder and real
// provider parts: the summary router over stored provider configurations, a
// keychain in memory, and as its default the local model server (the
// production default), which is unavailable until a model is chosen. A
// loopback server answers in the OpenAI-compatible shape (as a stored
// configuration) or in the Ollama shape (as the local model server).

#include "Corvane/Screens/Insights/TranscriptInsightsServices.h"
#include "Corvane/Screens/Insights/TranscriptSummaryViewModel.h"
#include "Integrations/LanguageModels/ConfigStore/StoredProviderConfigStore.h"
#include "Integrations/LanguageModels/LanguageModelsSettings.h"
#include "Integrations/LanguageModels/LocalServer/LocalModelServer.h"
#include "Integrations/LanguageModels/LocalServer/LocalServerChatProvider.h"
#include "Integrations/LanguageModels/LocalServer/LocalServerSummaryProvider.h"
#include "Integrations/LanguageModels/Routing/ChatProviderRouter.h"
#include "Integrations/LanguageModels/Routing/SummaryProviderRouter.h"
#include "Models/ProviderConfig.h"
#include "Models/Segment.h"
#include "Models/Transcript.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Credentials/FakeKeychainCredentialStore.h"
#include "Platform/Analytics/ErrorAnalytics.h"
#include "Platform/Http/HttpSession.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"

#include "support/HttpTestServer.h"
#include "support/RunTask.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"
#include "support/Screens/ScreenFixture.h"
#include "support/RecordingErrorAnalytics.h"

#include <QTest>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace Corvane::Testing {

using namespace std::chrono_literals;

// An OpenAI-compatible answer whose message content is `artefact` as JSON text.
inline HttpReply openAIArtefact(const nlohmann::json &artefact)
{
    nlohmann::json body = nlohmann::json::parse(R"({"choices":[{"message":{"role":"assistant"}}]})");
    body["choices"][0]["message"]["content"] = artefact.dump();
    return HttpReply::json(QByteArray::fromStdString(body.dump()));
}

// The schema an OpenAI-compatible artefact request asks for: "summary",
// "action_items" or "decisions".
inline std::string artefactAskedFor(const RecordedRequest &request)
{
    const auto body = request.json();
    if (body.contains("response_format") && body["response_format"].contains("json_schema"))
        return body["response_format"]["json_schema"]["name"];
    // Kinds without a schema mode name the list in their instructions.
    const std::string text = body.dump();
    if (text.find("ecision") != std::string::npos && text.find("ction item") == std::string::npos)
        return "decisions";
    return text.find("ction item") != std::string::npos ? "action_items" : "summary";
}

struct InsightsLibrary
{
    InsightsLibrary()
    {
        useEnglishTexts();
        EXPECT_TRUE(server.listen());
        transcript = Transcript::make();
        context().insert(transcript);
        addSegments(3);
        context().save();
    }

    ModelContext &context() { return container.mainContext(); }

    void addSegments(int count, const QString &text = QStringLiteral("We move the budget review to Friday."))
    {
        const int first = int(transcript->segments().size());
        for (int i = first; i < first + count; ++i) {
            auto segment = Segment::make(QUuid::createUuid(), i * 4.0, i * 4.0 + 4.0, text);
            segment->setTranscript(transcript);
            context().insert(segment);
        }
    }

    // A stored OpenAI-compatible configuration answered by the loopback server.
    std::shared_ptr<ProviderConfig> addConfig(ProviderKind kind = ProviderKind::lmStudio, bool enabled = true,
                                              const QString &model = QStringLiteral("test-model"),
                                              const QString &name = QStringLiteral("Loopback"),
                                              std::optional<QString> azureDeployment = std::nullopt)
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        auto config = ProviderConfig::make(QUuid::createUuid(), kind, name, QString(), model,
                                           server.url(QStringLiteral("/v1")).toString(), azureDeployment, enabled,
                                           int(configStore.size()), std::nullopt, now, now, std::nullopt);
        runTask(configs->save(config));
        configStore.push_back(config);
        return config;
    }

    // The transcript answered by `config`.
    void useConfig(const std::shared_ptr<ProviderConfig> &config)
    {
        transcript->setSummaryProviderConfigID(config ? std::optional(config->id()) : std::nullopt);
        context().save();
    }

    // The local model server (the default provider) answered by the loopback
    // server in the Ollama shape, with its model chosen.
    void useLocalServer()
    {
        defaults->setValue(LanguageModelsSettings::localServerBaseURL,
                           QStringLiteral("http://127.0.0.1:%1").arg(server.port()));
        defaults->setValue(LanguageModelsSettings::localServerModel, QStringLiteral("llama3.2"));
        server.route(
            "GET", QStringLiteral("/api/tags"),
            HttpReply::json(QByteArray(R"({"models":[{"name":"llama3.2:latest","model":"llama3.2:latest"}]})")));
    }

    TranscriptInsightsServices services()
    {
        TranscriptInsightsServices made;
        made.summaryProvider = [router = router](std::optional<QUuid> configID) { return router->provider(configID); };
        made.configs = configs.get();
        made.defaultProviderName = localProvider->displayName();
        made.openProviderSettings = [this] { ++settingsOpened; };
        made.chat = chatRouter;
        made.errorAnalytics = errors;
        return made;
    }

    TempDir dir;
    ModelContainer container{ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                             ModelConfiguration::file(dir.filePath(QStringLiteral("Corvane.sqlite")))};
    TestUserDefaults defaults;
    HttpTestServer server;
    // Short waits: a server that hangs fails the request at the provider's time-out.
    std::shared_ptr<HttpSession> session = std::make_shared<HttpSession>(HttpSession::Configuration{1500ms, 3s});
    FakeKeychainCredentialStore keychain;
    std::shared_ptr<StoredProviderConfigStore> configs = std::make_shared<StoredProviderConfigStore>(context());
    std::shared_ptr<LocalModelServer> localServer = std::make_shared<LocalModelServer>(*defaults, session);
    std::shared_ptr<LocalServerSummaryProvider> localProvider = std::make_shared<LocalServerSummaryProvider>(
        localServer, session);
    std::shared_ptr<SummaryProviderRouter> router = std::make_shared<SummaryProviderRouter>(keychain, *configs,
                                                                                            localProvider, session);
    // Chat: the transcript's choice, the default chat configuration, then the
    // local model server; nothing canned.
    std::shared_ptr<ChatProviderRouter> chatRouter = std::make_shared<ChatProviderRouter>(
        keychain, *configs, *defaults, std::make_shared<LocalServerChatProvider>(localServer, session), nullptr,
        session);
    std::shared_ptr<RecordingErrorAnalytics> errors = std::make_shared<RecordingErrorAnalytics>();
    std::vector<std::shared_ptr<ProviderConfig>> configStore;
    std::shared_ptr<Transcript> transcript;
    int settingsOpened = 0;
};

// The summary view model of the kit's transcript, over the kit's library.
class SummaryTestBase : public ::testing::Test
{
protected:
    std::unique_ptr<TranscriptSummaryViewModel> make()
    {
        return std::make_unique<TranscriptSummaryViewModel>(
            library.context(), *library.defaults, library.transcript->persistentModelID(), library.services());
    }

    static void waitUntilIdle(TranscriptSummaryViewModel &viewModel)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !viewModel.isBusy() && !viewModel.isGeneratingSummary(); }, 15000));
    }

    // The transcript as the file holds it now.
    std::shared_ptr<Transcript> stored()
    {
        ModelContainer reopened(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                ModelConfiguration::file(library.dir.filePath(QStringLiteral("Corvane.sqlite"))));
        for (const auto &transcript : reopened.mainContext().fetch<Transcript>()) {
            if (transcript->id() == library.transcript->id())
                return transcript;
        }
        return nullptr;
    }

    InsightsLibrary library;
};

} // namespace Corvane::Testing
