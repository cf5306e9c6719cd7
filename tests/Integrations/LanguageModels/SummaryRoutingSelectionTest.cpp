// The summary provider the pipelines use (routed afresh for each transcript)
// and the live summary engine chosen once at start-up.

#include "Integrations/LanguageModels/ConfigStore/FakeProviderConfigStore.h"
#include "Integrations/LanguageModels/Demo/FakeLiveSummaryEngine.h"
#include "Integrations/LanguageModels/LiveSummary/LiveSummaryEngineSelector.h"
#include "Integrations/LanguageModels/Routing/RoutedSummaryProvider.h"
#include "Integrations/LanguageModels/Routing/SummaryProviderRouter.h"
#include "Integrations/LanguageModels/Routing/UnavailableSummaryProvider.h"
#include "OllamaStub.h"
#include "Platform/Credentials/FakeKeychainCredentialStore.h"
#include "Platform/Http/HttpSession.h"
#include "ScriptedProviders.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

namespace Corvane {
namespace {

using namespace Testing;
using namespace std::chrono_literals;

SummaryInput transcriptInput(const QUuid &id)
{
    SummaryInput input;
    input.transcriptID = id;
    input.language = QStringLiteral("en");
    // The segment carries no speaker, and the transcript's id is the one value that varies between
    // calls, so the id alone decides which provider answers.
    input.segments = {SegmentInput{0, 2, QStringLiteral("We ship on Friday."), std::nullopt}};
    return input;
}

TEST(RoutedSummaryProviderTest, EachTranscriptIsSummarisedByItsRecordedConfiguration)
{
    OllamaStub stub;
    // The server and the fallback below return different texts, so the summary itself tells which
    // of them answered.
    stub.server.route("POST", QStringLiteral("/api/chat"),
                      HttpReply::json(OllamaStub::messageReply(R"({"summary":"From the server","highlights":[]})")));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto ollama = ProviderConfig::make(QUuid::createUuid(), ProviderKind::ollama, QStringLiteral("Desk GPU"),
                                             QString(), QStringLiteral("llama3.2"), stub.baseURL(), std::nullopt, true,
                                             0, std::nullopt, now, now, std::nullopt);
    FakeKeychainCredentialStore keychain;
    FakeProviderConfigStore store({ollama});
    auto fallback = std::make_shared<ScriptedSummaryProvider>([] {
        return SummaryResult{QStringLiteral("From the default"), {}};
    });
    auto router = std::make_shared<SummaryProviderRouter>(
        keychain, store, fallback, std::make_shared<HttpSession>(HttpSession::Configuration{2s, 10s}));
    const QUuid configured = QUuid::createUuid();
    // The lookup is asked with a transcript's id and names a configuration for just one of them;
    // nullopt leads to the fallback. It captures by reference, so the configuration and the id
    // must outlive the provider.
    RoutedSummaryProvider routed(router, [&](const QUuid &transcript) -> std::optional<QUuid> {
        if (transcript == configured)
            return ollama->id();
        return std::nullopt;
    });

    // Its name and availability are the default provider's.
    EXPECT_EQ(routed.displayName(), QStringLiteral("Scripted"));
    EXPECT_TRUE(runTask(routed.isAvailable()));

    EXPECT_EQ(runTask(routed.summarize(transcriptInput(configured), std::nullopt)).summary,
              QStringLiteral("From the server"));
    // One request on the stub confirms that the text came over HTTP from the configured server.
    EXPECT_EQ(stub.server.requests(QStringLiteral("/api/chat")).size(), 1);
    EXPECT_EQ(runTask(routed.summarize(transcriptInput(QUuid::createUuid()), std::nullopt)).summary,
              QStringLiteral("From the default"));
    // The count is one although two transcripts were summarised, so the fallback was not consulted
    // for the configured one.
    EXPECT_EQ(fallback->calls, 1);

    // Resolved afresh: the configuration switched off now answers through the default.
    ollama->setIsEnabled(false);
    // The lookup still returns the same configuration id for this transcript; what changed is the
    // enabled flag on the shared configuration object. An answer remembered from the first call
    // would give the server's text here.
    EXPECT_EQ(runTask(routed.summarize(transcriptInput(configured), std::nullopt)).summary,
              QStringLiteral("From the default"));
    // Still one request: the disabled configuration is passed over without contacting its server
    // first.
    EXPECT_EQ(stub.server.requests(QStringLiteral("/api/chat")).size(), 1);
}

TEST(LiveSummaryEngineSelectorTest, TheRealEngineUnlessTheDemoAsksForItsOwn)
{
    auto available = std::make_shared<ScriptedSummaryProvider>([] { return SummaryResult{}; });
    auto unavailable = std::make_shared<UnavailableSummaryProvider>(QStringLiteral("Local model server"),
                                                                    QStringLiteral("not running"));
    auto demo = std::make_shared<FakeLiveSummaryEngine>();

    // The selector returns a general engine pointer. The cast gives null for any other engine
    // type, so the assertion below fails if the demo engine was picked although the provider is
    // available.
    const auto real = std::dynamic_pointer_cast<RealLiveSummaryEngine>(
        runTask(LiveSummaryEngineSelector::select(available, demo)));
    ASSERT_TRUE(real);
    // Compares pointers: the engine must hold the very provider that was passed in, not another
    // with the same settings.
    EXPECT_EQ(real->provider(), available);
    const auto settings = LiveSummaryEngineSelector::realEngineSettings();
    // These values are pinned here, so changing the production pacing or window means changing
    // this test as well.
    EXPECT_EQ(settings.cadenceFloor, 30s);
    EXPECT_EQ(settings.pauseThresholdSeconds, 2.0);
    EXPECT_EQ(settings.pauseDebounce, 5s);
    EXPECT_EQ(settings.windowSegmentCount, 120);

    // Unavailable: the demo's canned engine only where one is given; in
    // production the real engine, whose refreshes then say why they fail.
    EXPECT_EQ(runTask(LiveSummaryEngineSelector::select(unavailable, demo)), demo);
    const auto production = std::dynamic_pointer_cast<RealLiveSummaryEngine>(
        runTask(LiveSummaryEngineSelector::select(unavailable)));
    ASSERT_TRUE(production);
    // The unavailable provider is kept inside the engine, not replaced, since it is the one that
    // carries the reason "not running".
    EXPECT_EQ(production->provider(), unavailable);
}

} // namespace
} // namespace Corvane
