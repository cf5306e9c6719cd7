/*
 * Checks the configurations built for the providers that speak the OpenAI chat format. A table
 * runs one set of checks over every kind listed in it, from address and authentication to
 * streaming and the artefact reply format, so a difference between kinds is a difference in one
 * row. The remaining tests cover address building, extra headers, the refusal of unusable base
 * addresses and the built-in model lists. Nothing is sent over the network.
 */
#include "Integrations/LanguageModels/Config/AzureOpenAIEndpoints.h"
#include "Integrations/LanguageModels/Config/CloudProviderConfig.h"
#include "Integrations/LanguageModels/Config/CloudProviderConfigError.h"
#include "Integrations/LanguageModels/Config/CustomOpenAICompatibleEndpoints.h"
#include "Integrations/LanguageModels/Config/LMStudioEndpoints.h"
#include "ShapeTestSupport.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace Corvane {
namespace {

using namespace Testing;

TEST(OpenAICompatibleKindsTest, PerKindTable)
{
    const QString k = QStringLiteral("key");
    // Each row uses this same model name, so a difference in the reply format comes from the
    // provider kind and not from the model.
    const QString m = QStringLiteral("gpt-4o");
    const QString n = QStringLiteral("name");
    // One row pairs a finished configuration with what it must contain. A new provider kind of
    // this family needs a row here to get the shared checks.
    struct Case
    {
        CloudProviderConfig config;
        ProviderKind kind;
        const char *path;
        // An empty optional means no authentication header at all. This differs from a header
        // whose second part is empty, as in the Azure row, where no "Bearer " goes with the key.
        std::optional<CloudProviderConfig::AuthHeader> auth;
        // Read twice in the loop: the line decoder must exist exactly when the chat body asks for
        // a stream. Otherwise a provider would stream lines that nothing decodes, or a decoder
        // would wait for lines that never come.
        bool streamsChat;
        bool schemaForGpt4o;
    };
    // The space after "Bearer" is part of the value, since it separates the scheme from the key.
    const CloudProviderConfig::AuthHeader bearer{QStringLiteral("Authorization"), QStringLiteral("Bearer ")};
    // The LM Studio row passes a key and still expects no header, so for that kind a key has no
    // effect on authentication. The custom row gives a base that already ends in /v1 and expects
    // that part just once in the path. The Azure row names a deployment, "dep", which goes into
    // the path, while the model name "gpt-4o" still decides the reply format.
    const std::vector<Case> cases{
        {CloudProviderConfig::openAI(n, m, k), ProviderKind::openAI, "/v1/chat/completions", bearer, true, true},
        {CloudProviderConfig::xAI(n, m, k), ProviderKind::xAI, "/v1/chat/completions", bearer, false, false},
        {CloudProviderConfig::openRouter(n, m, k), ProviderKind::openRouter, "/api/v1/chat/completions", bearer, true,
         false},
        {CloudProviderConfig::deepSeek(n, m, k), ProviderKind::deepSeek, "/v1/chat/completions", bearer, false, false},
        {CloudProviderConfig::groq(n, m, k), ProviderKind::groq, "/openai/v1/chat/completions", bearer, true, false},
        {CloudProviderConfig::azureOpenAI(n, QStringLiteral("https://res.openai.azure.com/"), QStringLiteral("dep"),
                                          AzureOpenAIEndpoints::defaultAPIVersion, m, k),
         ProviderKind::azureOpenAI, "/openai/deployments/dep/chat/completions",
         CloudProviderConfig::AuthHeader{QStringLiteral("api-key"), std::nullopt}, false, true},
        {CloudProviderConfig::lmStudio(n, LMStudioEndpoints::defaultBaseURL, m, k), ProviderKind::lmStudio,
         "/v1/chat/completions", std::nullopt, true, false},
        {CloudProviderConfig::customOpenAICompatible(n, QStringLiteral("http://box/v1"), m, k, {}),
         ProviderKind::custom, "/v1/chat/completions", bearer, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(rawValueUtf8(c.kind));
        EXPECT_EQ(c.config.kind, c.kind);
        EXPECT_EQ(c.config.endpointURL.path(), QString::fromUtf8(c.path));
        EXPECT_EQ(c.config.chatEndpointURL, c.config.endpointURL);
        EXPECT_EQ(c.config.authHeader, c.auth);
        EXPECT_EQ(bool(c.config.decodeChatStreamLine), c.streamsChat);
        EXPECT_TRUE(c.config.parseChatFallbackResponse);
        // None of the three separate streaming members may be set, so the condition fails as soon
        // as one of them is. Streaming chat uses the ordinary chat address and body.
        EXPECT_FALSE(c.config.streamEndpointURL || c.config.decodeStreamLine || c.config.buildStreamBody);
        // Both values of the flag are checked: kinds without a decoder must send false, not merely
        // leave the key out.
        EXPECT_EQ(body(c.config.buildChatBody({}, std::nullopt, QStringLiteral("q")))["stream"], c.streamsChat);
        // The artefact mode: only the "auto" kinds ask a gpt-4o model for a strict schema.
        const Json artefact = body(c.config.buildBody(sampleInput(), QString(), StructuredShape::summary));
        EXPECT_EQ(artefact["model"], "gpt-4o");
        EXPECT_EQ(artefact["response_format"]["type"], c.schemaForGpt4o ? "json_schema" : "json_object");
    }
}

TEST(OpenAICompatibleKindsTest, AzureURL)
{
    const auto url = AzureOpenAIEndpoints::chatCompletionsURL(QStringLiteral("https://res.openai.azure.com/"),
                                                              QStringLiteral("prod"),
                                                              AzureOpenAIEndpoints::defaultAPIVersion);
    // The result is optional, so it is asserted before being dereferenced.
    ASSERT_TRUE(url);
    // The base ends in a slash and the result has no double one. The default API version is
    // written out here, so changing that default means changing this text too.
    EXPECT_EQ(url->toString(),
              QStringLiteral("https://res.openai.azure.com/openai/deployments/prod/chat/completions"
                             "?api-version=2024-08-01-preview"));
    EXPECT_EQ(
        AzureOpenAIEndpoints::deploymentsListURL(QStringLiteral("https://res.openai.azure.com"), QStringLiteral("v1"))
            ->toString(),
        QStringLiteral("https://res.openai.azure.com/openai/deployments?api-version=v1"));
    EXPECT_FALSE(AzureOpenAIEndpoints::chatCompletionsURL(QStringLiteral("not a url"), QStringLiteral("prod"),
                                                          QStringLiteral("v")));
    // An empty deployment name gives no URL. Joined blindly, it would leave an empty segment, as
    // in "deployments//chat/completions".
    EXPECT_FALSE(
        AzureOpenAIEndpoints::chatCompletionsURL(QStringLiteral("https://res"), QString(), QStringLiteral("v")));
}

TEST(OpenAICompatibleKindsTest, CustomHeadersAndKeys)
{
    const auto keyless = CloudProviderConfig::customOpenAICompatible(QStringLiteral("c"), QStringLiteral("http://box"),
                                                                     QStringLiteral("m"), QString(), {});
    // An empty key means no authentication header, rather than a "Bearer " with nothing after it.
    EXPECT_FALSE(keyless.authHeader);
    const auto overridden = CloudProviderConfig::customOpenAICompatible(
        QStringLiteral("c"), QStringLiteral("http://box"), QStringLiteral("m"), QStringLiteral("k"),
        {{QStringLiteral("Authorization"), QStringLiteral("Token custom")}});
    // The configuration keeps both the standard header entry and the user's own Authorization
    // value. This test does not settle which of them a request finally carries.
    EXPECT_TRUE(overridden.authHeader);
    EXPECT_EQ(overridden.additionalHeaders.value(QStringLiteral("Authorization")), QStringLiteral("Token custom"));
    // No headers are passed in here, so the factory adds these two itself; OpenRouter uses them to
    // tell which application is calling. For HTTP-Referer only its presence is checked, not its
    // value.
    const auto router = CloudProviderConfig::openRouter(QStringLiteral("r"), QStringLiteral("m"), QStringLiteral("k"));
    EXPECT_EQ(router.additionalHeaders.value(QStringLiteral("X-Title")), QStringLiteral("Corvane"));
    EXPECT_TRUE(router.additionalHeaders.contains(QStringLiteral("HTTP-Referer")));
}

TEST(OpenAICompatibleKindsTest, InvalidBaseURLsMakeNoConfiguration)
{
    // A key must never go to an address the user did not give.
    for (const char *bad : {"", "not a url", "box:1234", "file:///tmp/x", "http://bad host/v1"}) {
        // The inputs are an empty string, plain words, a host and port without a scheme, a file
        // address and a host with a space. For each, the URL builders return an empty result and
        // the factories throw, so no half-filled configuration can come out.
        SCOPED_TRACE(bad);
        const QString base = QString::fromUtf8(bad);
        EXPECT_FALSE(CustomOpenAICompatibleEndpoints::chatCompletionsURL(base));
        EXPECT_FALSE(LMStudioEndpoints::chatCompletionsURL(base));
        EXPECT_THROW(CloudProviderConfig::customOpenAICompatible(QStringLiteral("c"), base, QStringLiteral("m"),
                                                                 QStringLiteral("k"), {}),
                     CloudProviderConfigError);
        EXPECT_THROW(CloudProviderConfig::lmStudio(QStringLiteral("l"), base, QStringLiteral("m"), QString()),
                     CloudProviderConfigError);
        EXPECT_THROW(CloudProviderConfig::azureOpenAI(QStringLiteral("a"), base, QStringLiteral("d"),
                                                      QStringLiteral("v"), QStringLiteral("m"), QStringLiteral("k")),
                     CloudProviderConfigError);
    }
    EXPECT_FALSE(CustomOpenAICompatibleEndpoints::modelsURL(QString()));
    EXPECT_EQ(CustomOpenAICompatibleEndpoints::modelsURL(QStringLiteral("http://box/v1/")),
              QUrl(QStringLiteral("http://box/v1/models")));
    EXPECT_EQ(LMStudioEndpoints::modelsURL(LMStudioEndpoints::defaultBaseURL),
              QUrl(QStringLiteral("http://127.0.0.1:1234/v1/models")));
}

TEST(OpenAICompatibleKindsTest, CanonicalModels)
{
    // Only the size is fixed for this list and the OpenRouter one, so adding or removing a model
    // there means changing the number. The DeepSeek list is compared by name and order.
    EXPECT_EQ(CloudProviderConfig::groqCanonicalModels().size(), 3);
    EXPECT_EQ(CloudProviderConfig::deepSeekCanonicalModels(),
              (QStringList{QStringLiteral("deepseek-chat"), QStringLiteral("deepseek-reasoner")}));
    EXPECT_EQ(CloudProviderConfig::openRouterCanonicalModels().size(), 12);
    // What these three kinds offer depends on the user's own server or deployments, so there is no
    // fixed list to suggest.
    EXPECT_TRUE(CloudProviderConfig::lmStudioCanonicalModels().isEmpty());
    EXPECT_TRUE(CloudProviderConfig::customCanonicalModels().isEmpty());
    EXPECT_TRUE(CloudProviderConfig::azureOpenAICanonicalModels().isEmpty());
}

} // namespace
} // namespace Corvane
