/*
 * Builds Ollama request bodies, reads the replies, and wires both into a CloudProviderConfig. An
 * artefact request asks for one whole reply; extractMessageJSON takes the text out of the outer
 * reply object and parses it as a second JSON document, which ArtifactReader turns into the typed
 * result. A chat request asks for a stream that is decoded line by line, with one check for
 * streams that gave no text and a fallback reader for a whole reply. No state is kept between
 * calls. Artefact failures are raised here as SummaryError, chat failures as ChatError.
 */
#include "Integrations/LanguageModels/Wire/OllamaShape.h"

#include "Integrations/LanguageModels/Config/CloudProviderConfig.h"
#include "Integrations/LanguageModels/Config/CloudProviderConfigError.h"
#include "Integrations/LanguageModels/Config/OllamaEndpoints.h"
#include "Integrations/LanguageModels/Contracts/ChatError.h"
#include "Integrations/LanguageModels/Contracts/SummaryError.h"
#include "Integrations/LanguageModels/Prompts/ArtifactPrompts.h"
#include "Integrations/LanguageModels/Wire/ArtifactReader.h"
#include "Integrations/LanguageModels/Wire/WireJson.h"

namespace Corvane {

namespace {

const QString kOllamaPrefix = QStringLiteral("Ollama: ");

Json message(const char *role, const QString &content)
{
    Json object = Json::object();
    object["role"] = role;
    object["content"] = WireJson::text(content);
    return object;
}

// Artefact and chat requests share these options, so num_predict caps the generated length of
// both. An artefact cut off at the cap can be incomplete JSON, which extractMessageJSON then
// rejects.
Json options()
{
    Json object = Json::object();
    object["num_predict"] = 4096;
    return object;
}

// Folds a parse failure and valid JSON that is not an object into the same empty result, leaving
// the outcome to the caller: the stream decoder skips such a line, the whole-reply reader throws.
std::optional<Json> parseOllamaObject(QByteArrayView bytes)
{
    try {
        Json json = WireJson::parseReply(bytes);
        if (json.is_object())
            return json;
    } catch (const std::exception &) {
    }
    return std::nullopt;
}

} // namespace

namespace OllamaShape {

QByteArray buildBody(const SummaryInput &input, const QString &promptTemplate, StructuredShape shape,
                     const QString &model)
{
    return buildArtifactBody(ArtifactPrompts::jsonReplyPrompt(shape, promptTemplate),
                             ArtifactPrompts::renderTranscript(input), model);
}

QByteArray buildArtifactBody(const QString &instructions, const QString &userMessage, const QString &model)
{
    Json body = Json::object();
    body["model"] = WireJson::text(model);
    body["messages"] = Json::array({message("system", instructions), message("user", userMessage)});
    // JSON mode constrains the syntax of the reply, not its fields, so the expected shape has to
    // be in the instructions.
    body["format"] = "json";
    body["stream"] = false;
    body["options"] = options();
    return WireJson::compactBody(body);
}

QByteArray buildChatBody(const QList<ChatTurn> &history, const std::optional<QString> &systemPrompt,
                         const QString &userMessage, const QString &model)
{
    Json messages = Json::array();
    // An empty system prompt counts as none. The new user message goes last, after the history in
    // list order, so the history must not already contain it or it is sent twice.
    if (systemPrompt && !systemPrompt->isEmpty())
        messages.push_back(message("system", *systemPrompt));
    for (const ChatTurn &turn : history)
        messages.push_back(message(turn.role == ChatRole::assistant ? "assistant" : "user", turn.content));
    messages.push_back(message("user", userMessage));

    Json body = Json::object();
    body["model"] = WireJson::text(model);
    body["messages"] = std::move(messages);
    body["stream"] = true;
    body["options"] = options();
    return WireJson::compactBody(body);
}

Json extractMessageJSON(const QByteArray &body)
{
    const Json reply = WireJson::summaryEnvelope(body, kOllamaPrefix);
    // Tested before the message, so a reply that holds both an error text and a message fails.
    if (const auto error = WireJson::nonEmptyString(reply, "error"))
        throw SummaryError::providerFailed(kOllamaPrefix + *error);
    const Json *messageObject = WireJson::object(reply, "message");
    const auto content = messageObject ? WireJson::string(*messageObject, "content") : std::nullopt;
    if (!content)
        throw SummaryError::providerFailed(kOllamaPrefix + QStringLiteral("missing message.content"));
    // The content is JSON written as a string inside JSON, hence a second parse. Content such as
    // [1,2] parses but is refused, because the artefact must be an object.
    try {
        Json artefact = WireJson::parseReply(content->toUtf8());
        if (!artefact.is_object())
            throw SummaryError::providerFailed(kOllamaPrefix + QStringLiteral("content not an object"));
        return artefact;
    } catch (const std::exception &error) {
        // The "content not an object" error thrown above is caught here too and gets the same
        // wrapping as a parse error. The cast picks out a SummaryError so that its provider text
        // is used instead of what().
        const auto *summaryError = dynamic_cast<const SummaryError *>(&error);
        const QString inner = summaryError ? summaryError->providerFailure() : QString::fromUtf8(error.what());
        throw SummaryError::providerFailed(kOllamaPrefix + QStringLiteral("content JSON invalid (") + inner
                                           + QLatin1Char(')'));
    }
}

SummaryResult parseSummary(const QByteArray &body)
{
    return ArtifactReader::summary(extractMessageJSON(body), kOllamaPrefix);
}

QList<ActionItem> parseActionItems(const QByteArray &body)
{
    return ArtifactReader::actionItems(extractMessageJSON(body), kOllamaPrefix);
}

QList<Decision> parseDecisions(const QByteArray &body)
{
    return ArtifactReader::decisions(extractMessageJSON(body), kOllamaPrefix);
}

std::optional<ChatStreamDelta> decodeChatStreamLine(const QString &line)
{
    const QString trimmed = WireJson::trimBlanks(line);
    if (trimmed.isEmpty())
        return std::nullopt;
    const auto chunk = parseOllamaObject(trimmed.toUtf8());
    if (!chunk)
        return std::nullopt;
    // Comes before the "done" test, so an error on a closing line still ends the chat with a
    // failure.
    if (const auto error = WireJson::nonEmptyString(*chunk, "error"))
        throw ChatError::providerFailed(kOllamaPrefix + *error);
    const auto done = chunk->find("done");
    // The type test must come first, since get<bool>() throws on a value that is not a boolean. A
    // line with "done" true yields nothing even if it carries a message; "done" false goes on to
    // the content.
    if (done != chunk->end() && done->is_boolean() && done->get<bool>())
        return std::nullopt;
    const Json *messageObject = WireJson::object(*chunk, "message");
    if (!messageObject)
        return std::nullopt;
    if (auto content = WireJson::nonEmptyString(*messageObject, "content"))
        return ChatStreamDelta{*content};
    return std::nullopt;
}

void checkEmptyChatStream(const QByteArray &body)
{
    // One line with a message object or a boolean "done", true or false, is enough to accept the
    // stream as merely silent. A body of {"error":"model not found"} has neither, so it falls
    // through to the whole-body test and throws "Ollama: model not found".
    for (const Json &line : WireJson::lineObjects(body)) {
        if (WireJson::object(line, "message"))
            return;
        const auto done = line.find("done");
        if (done != line.end() && done->is_boolean())
            return;
    }
    if (const auto whole = WireJson::wholeBody(body); whole && whole->is_object()) {
        if (const auto error = WireJson::nonEmptyString(*whole, "error"))
            throw ChatError::providerFailed(kOllamaPrefix + *error);
    }
    throw ChatError::providerFailed(kOllamaPrefix + QStringLiteral("the answer is not a chat stream"));
}

// The error texts carry no "Ollama: " prefix here, unlike those of the two streaming functions.
// Empty content is returned as an empty string; only content that is absent or not a string
// throws.
QString parseChatFallbackResponse(const QByteArray &body)
{
    const auto reply = parseOllamaObject(body);
    if (!reply)
        throw ChatError::providerFailed(QStringLiteral("response not JSON"));
    if (const auto error = WireJson::nonEmptyString(*reply, "error"))
        throw ChatError::providerFailed(*error);
    const Json *messageObject = WireJson::object(*reply, "message");
    const auto content = messageObject ? WireJson::string(*messageObject, "content") : std::nullopt;
    if (!content)
        throw ChatError::providerFailed(QStringLiteral("missing message.content"));
    return *content;
}

} // namespace OllamaShape

CloudProviderConfig CloudProviderConfig::ollama(const QString &displayName, const QString &baseURL,
                                                const QString &model, const QString &apiKey)
{
    // Resolved first, so a base URL that gives no endpoint throws before any configuration exists.
    const auto endpoint = OllamaEndpoints::chatURL(baseURL);
    if (!endpoint)
        throw CloudProviderConfigError(CloudProviderConfigErrorCode::invalidBaseURL);
    CloudProviderConfig config;
    config.kind = ProviderKind::ollama;
    config.displayName = displayName;
    config.endpointURL = *endpoint;
    config.modelID = model;
    config.apiKeyPlaintext = apiKey;
    // The model is captured by value because the function object outlives this call and its
    // reference parameters.
    config.buildBody = [model](const SummaryInput &input, const QString &promptTemplate, StructuredShape shape) {
        return OllamaShape::buildBody(input, promptTemplate, shape, model);
    };
    config.parseSummaryResponse = OllamaShape::parseSummary;
    config.parseActionItemsResponse = OllamaShape::parseActionItems;
    config.parseDecisionsResponse = OllamaShape::parseDecisions;
    // Chat and artefacts share one URL; the "stream" flag in the body sets them apart.
    config.chatEndpointURL = *endpoint;
    config.buildChatBody = [model](const QList<ChatTurn> &history, const std::optional<QString> &systemPrompt,
                                   const QString &userMessage) {
        return OllamaShape::buildChatBody(history, systemPrompt, userMessage, model);
    };
    config.decodeChatStreamLine = OllamaShape::decodeChatStreamLine;
    config.checkEmptyChatStream = OllamaShape::checkEmptyChatStream;
    config.parseChatFallbackResponse = OllamaShape::parseChatFallbackResponse;
    return config;
}

QStringList CloudProviderConfig::ollamaCanonicalModels()
{
    return {};
}

} // namespace Corvane
