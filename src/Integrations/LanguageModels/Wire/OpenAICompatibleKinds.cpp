// The configurations of every kind that speaks the OpenAI chat-completions
// format: OpenAI, xAI, OpenRouter, Azure OpenAI, DeepSeek, Groq, LM Studio and
// custom servers. They differ only in endpoint, credential header, extra
// headers, structured output mode and whether chat replies are streamed.

#include "Integrations/LanguageModels/Config/AzureOpenAIEndpoints.h"
#include "Integrations/LanguageModels/Config/CloudProviderConfig.h"
#include "Integrations/LanguageModels/Config/CloudProviderConfigError.h"
#include "Integrations/LanguageModels/Config/CustomOpenAICompatibleEndpoints.h"
#include "Integrations/LanguageModels/Config/LMStudioEndpoints.h"
#include "Integrations/LanguageModels/Wire/OpenAIShape.h"
#include "Integrations/LanguageModels/Wire/OpenRouterShape.h"

namespace Corvane {

namespace {

using Mode = OpenAIShape::StructuredOutputMode;

// Header name and the text that belongs before the key. The space after the scheme is part of the
// constant, so it must stay.
const CloudProviderConfig::AuthHeader kBearer{QStringLiteral("Authorization"), QStringLiteral("Bearer ")};

// What openAICompatible needs to know about a kind. The factories below fill it by position in
// braces, so reordering or inserting a member changes the meaning of their initialisers.
struct Kind
{
    ProviderKind kind;
    QUrl endpoint;
    // Empty when the configuration is to name no credential header, as for LM Studio.
    std::optional<CloudProviderConfig::AuthHeader> authHeader;
    // With automatic, the model id decides between a strict schema and plain JSON output; with
    // jsonObject the id is not consulted and plain JSON output is requested.
    Mode mode;
    // Sets the "stream" flag of the chat body and also decides whether the stream functions are
    // installed, so that request and reader agree.
    bool streamsChat;
};

// Fills in everything the kinds have in common, with the OpenAIShape functions as readers. The
// result is returned by value, and a factory may then replace single fields, as openRouter and
// customOpenAICompatible do.
CloudProviderConfig openAICompatible(const Kind &kind, const QString &displayName, const QString &model,
                                     const QString &apiKey)
{
    CloudProviderConfig config;
    config.kind = kind.kind;
    config.displayName = displayName;
    config.endpointURL = kind.endpoint;
    config.authHeader = kind.authHeader;
    config.modelID = model;
    config.apiKeyPlaintext = apiKey;
    // Copied out so that the lambda holds its own mode and model. The kind argument is usually a
    // temporary that is gone once the factory returns, so capturing it by reference would dangle.
    const Mode mode = kind.mode;
    config.buildBody = [model, mode](const SummaryInput &input, const QString &promptTemplate, StructuredShape shape) {
        return OpenAIShape::buildBody(input, promptTemplate, shape, model, mode);
    };
    config.parseSummaryResponse = OpenAIShape::parseSummary;
    config.parseActionItemsResponse = OpenAIShape::parseActionItems;
    config.parseDecisionsResponse = OpenAIShape::parseDecisions;
    // Artefacts and chat go to the same endpoint; only the bodies differ.
    config.chatEndpointURL = kind.endpoint;
    const bool stream = kind.streamsChat;
    config.buildChatBody = [model, stream](const QList<ChatTurn> &history, const std::optional<QString> &systemPrompt,
                                           const QString &userMessage) {
        return OpenAIShape::buildChatBody(history, systemPrompt, userMessage, model, stream);
    };
    // For a kind that does not stream, both fields keep the value CloudProviderConfig gives them,
    // and the chat reply is read by parseChatFallbackResponse. That reader is set for streaming
    // kinds as well.
    if (stream) {
        config.decodeChatStreamLine = OpenAIShape::decodeChatStreamLine;
        config.checkEmptyChatStream = OpenAIShape::checkEmptyChatStream;
    }
    config.parseChatFallbackResponse = OpenAIShape::parseChatResponse;
    return config;
}

// Turns an endpoint that could not be built into an exception, so no configuration is made with a
// missing URL. The code is invalidBaseURL whichever input caused it; for Azure that may also be
// the deployment or the API version.
QUrl required(std::optional<QUrl> url)
{
    if (!url)
        throw CloudProviderConfigError(CloudProviderConfigErrorCode::invalidBaseURL);
    return *url;
}

} // namespace

CloudProviderConfig CloudProviderConfig::openAI(const QString &displayName, const QString &model, const QString &apiKey)
{
    // The only fixed endpoint here with automatic mode: gpt-4o gets a strict schema, while
    // gpt-4-turbo gets plain JSON output, as supportsJSONSchema decides.
    return openAICompatible({ProviderKind::openAI, QUrl(QStringLiteral("https://api.openai.com/v1/chat/completions")),
                             kBearer, Mode::automatic, true},
                            displayName, model, apiKey);
}

CloudProviderConfig CloudProviderConfig::xAI(const QString &displayName, const QString &model, const QString &apiKey)
{
    // Plain JSON output and no streaming, so the chat body says "stream": false and the whole
    // reply is read at once.
    return openAICompatible({ProviderKind::xAI, QUrl(QStringLiteral("https://api.x.ai/v1/chat/completions")), kBearer,
                             Mode::jsonObject, false},
                            displayName, model, apiKey);
}

CloudProviderConfig CloudProviderConfig::openRouter(const QString &displayName, const QString &model,
                                                    const QString &apiKey)
{
    CloudProviderConfig config = openAICompatible(
        {ProviderKind::openRouter, QUrl(QStringLiteral("https://openrouter.ai/api/v1/chat/completions")), kBearer,
         Mode::jsonObject, true},
        displayName, model, apiKey);
    // These two headers tell OpenRouter which application is calling; they are separate from the
    // credential header.
    config.additionalHeaders.insert(QStringLiteral("HTTP-Referer"), QStringLiteral("https://corvane.app"));
    config.additionalHeaders.insert(QStringLiteral("X-Title"), QStringLiteral("Corvane"));
    // Only the three artefact readers are replaced. Request bodies and all chat functions stay
    // those of OpenAIShape, so a change there affects OpenRouter too.
    config.parseSummaryResponse = OpenRouterShape::parseSummary;
    config.parseActionItemsResponse = OpenRouterShape::parseActionItems;
    config.parseDecisionsResponse = OpenRouterShape::parseDecisions;
    return config;
}

CloudProviderConfig CloudProviderConfig::deepSeek(const QString &displayName, const QString &model,
                                                  const QString &apiKey)
{
    // Same choices as xAI: bearer key, plain JSON output, chat answered in one piece.
    return openAICompatible({ProviderKind::deepSeek,
                             QUrl(QStringLiteral("https://api.deepseek.com/v1/chat/completions")), kBearer,
                             Mode::jsonObject, false},
                            displayName, model, apiKey);
}

CloudProviderConfig CloudProviderConfig::groq(const QString &displayName, const QString &model, const QString &apiKey)
{
    // The path has an extra "/openai" segment before "/v1", unlike the other fixed endpoints.
    return openAICompatible({ProviderKind::groq,
                             QUrl(QStringLiteral("https://api.groq.com/openai/v1/chat/completions")), kBearer,
                             Mode::jsonObject, true},
                            displayName, model, apiKey);
}

CloudProviderConfig CloudProviderConfig::azureOpenAI(const QString &displayName, const QString &baseURL,
                                                     const QString &deployment, const QString &apiVersion,
                                                     const QString &modelID, const QString &apiKey)
{
    // The deployment goes into the URL, while modelID goes into the body and, through automatic
    // mode, selects the output format. A deployment name therefore has no influence on whether a
    // schema is sent.
    const QUrl endpoint = required(AzureOpenAIEndpoints::chatCompletionsURL(baseURL, deployment, apiVersion));
    // Azure takes the key in an "api-key" header with no scheme before it, hence the empty second
    // member in place of "Bearer ".
    return openAICompatible({ProviderKind::azureOpenAI, endpoint,
                             CloudProviderConfig::AuthHeader{QStringLiteral("api-key"), std::nullopt}, Mode::automatic,
                             false},
                            displayName, modelID, apiKey);
}

CloudProviderConfig CloudProviderConfig::lmStudio(const QString &displayName, const QString &baseURL,
                                                  const QString &model, const QString &apiKey)
{
    const QUrl endpoint = required(LMStudioEndpoints::chatCompletionsURL(baseURL));
    // No credential header is set, yet apiKey is still stored in the configuration.
    return openAICompatible({ProviderKind::lmStudio, endpoint, std::nullopt, Mode::jsonObject, true}, displayName,
                            model, apiKey);
}

CloudProviderConfig CloudProviderConfig::customOpenAICompatible(const QString &displayName, const QString &baseURL,
                                                                const QString &model, const QString &apiKey,
                                                                const QMap<QString, QString> &customHeaders)
{
    const QUrl endpoint = required(CustomOpenAICompatibleEndpoints::chatCompletionsURL(baseURL));
    // An empty key leaves the credential header out altogether, which suits servers that need
    // none; otherwise the key is sent as a bearer token.
    CloudProviderConfig config = openAICompatible({ProviderKind::custom, endpoint,
                                                   apiKey.isEmpty() ? std::nullopt : std::optional(kBearer),
                                                   Mode::jsonObject, false},
                                                  displayName, model, apiKey);
    // Assigns the whole map, so the caller's headers are the full set of additional headers.
    config.additionalHeaders = customHeaders;
    return config;
}

QStringList CloudProviderConfig::openAICanonicalModels()
{
    // Under automatic mode the first two ids lead to a strict schema and the last to plain JSON
    // output.
    return {QStringLiteral("gpt-4o"), QStringLiteral("gpt-4o-mini"), QStringLiteral("gpt-4-turbo")};
}

QStringList CloudProviderConfig::xAICanonicalModels()
{
    return {QStringLiteral("grok-2-latest"), QStringLiteral("grok-2-mini")};
}

QStringList CloudProviderConfig::openRouterCanonicalModels()
{
    // OpenRouter ids have the form vendor/model. The id goes into the request body unchanged, so
    // the vendor part must be kept.
    return {QStringLiteral("anthropic/claude-opus-4-5"),
            QStringLiteral("anthropic/claude-sonnet-4-5"),
            QStringLiteral("openai/gpt-4o"),
            QStringLiteral("openai/gpt-4o-mini"),
            QStringLiteral("google/gemini-2.5-pro"),
            QStringLiteral("google/gemini-2.5-flash"),
            QStringLiteral("meta-llama/llama-3.3-70b-instruct"),
            QStringLiteral("mistralai/mixtral-8x7b-instruct"),
            QStringLiteral("deepseek/deepseek-chat"),
            QStringLiteral("x-ai/grok-2"),
            QStringLiteral("qwen/qwen-2.5-72b-instruct"),
            QStringLiteral("cohere/command-r-plus")};
}

QStringList CloudProviderConfig::deepSeekCanonicalModels()
{
    return {QStringLiteral("deepseek-chat"), QStringLiteral("deepseek-reasoner")};
}

QStringList CloudProviderConfig::groqCanonicalModels()
{
    return {QStringLiteral("llama-3.3-70b-versatile"), QStringLiteral("llama-3.1-70b-versatile"),
            QStringLiteral("mixtral-8x7b-32768")};
}

QStringList CloudProviderConfig::azureOpenAICanonicalModels()
{
    // No fixed list, since the names depend on the deployments of each Azure resource.
    return {};
}

QStringList CloudProviderConfig::lmStudioCanonicalModels()
{
    // Empty because the models are those installed on the user's own server.
    return {};
}

QStringList CloudProviderConfig::customCanonicalModels()
{
    // Nothing can be listed for a server that is known only by its base URL.
    return {};
}

} // namespace Corvane
