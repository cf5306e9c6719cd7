/*
 * Builds Gemini requests and reads its replies, both whole and streamed. The model name is part of
 * the address, not the body, so the address is built and checked first, and the body builders need
 * no model. An artefact is requested as JSON text under a schema; extractCandidateJSON unwraps the
 * reply, parses that inner text again and passes the object to ArtifactReader. Chat lines go
 * through a decoder that joins their text, and checkEmptyReply explains a stream that gave none.
 * CloudProviderConfig::googleGemini ties these together as callbacks.
 */
#include "Integrations/LanguageModels/Wire/GeminiShape.h"

#include "Integrations/LanguageModels/Config/CloudProviderConfig.h"
#include "Integrations/LanguageModels/Config/CloudProviderConfigError.h"
#include "Integrations/LanguageModels/Contracts/ChatError.h"
#include "Integrations/LanguageModels/Contracts/SummaryError.h"
#include "Integrations/LanguageModels/Prompts/ArtifactPrompts.h"
#include "Integrations/LanguageModels/Prompts/CloudArtifactSchemas.h"
#include "Integrations/LanguageModels/Wire/ArtifactReader.h"
#include "Integrations/LanguageModels/Wire/WireJson.h"

#include <QUrlQuery>

namespace Corvane {

namespace {

const QString kGeminiPrefix = QStringLiteral("Gemini: ");
const QString kModelsBase = QStringLiteral("https://generativelanguage.googleapis.com/v1beta/models/");

std::optional<QUrl> modelURL(const QString &model, const QString &method)
{
    // StrictMode makes a character that a URL may not hold an invalid address instead of having it
    // quietly corrected. With "gemini-2.5-flash" and ":generateContent" the path ends in
    // "models/gemini-2.5-flash:generateContent".
    const QUrl url(kModelsBase + model + method, QUrl::StrictMode);
    // An empty model is tested by itself, because the base and the method alone could still form a
    // valid URL.
    if (model.isEmpty() || !url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

// Used as it is for systemInstruction, which is sent without a role; content takes the parts out
// and adds one.
Json textParts(const QString &text)
{
    Json part = Json::object();
    part["text"] = WireJson::text(text);
    Json holder = Json::object();
    holder["parts"] = Json::array({part});
    return holder;
}

Json content(const char *role, const QString &text)
{
    Json entry = Json::object();
    entry["role"] = role;
    entry["parts"] = textParts(text)["parts"];
    return entry;
}

const char *geminiSchemaText(StructuredShape shape)
{
    switch (shape) {
    case StructuredShape::summary:
        return CloudArtifactSchemas::summary;
    case StructuredShape::actionItems:
        return CloudArtifactSchemas::actionItems;
    case StructuredShape::decisions:
        break;
    }
    return CloudArtifactSchemas::decisions;
}

QString geminiErrorText(const Json &error)
{
    return WireJson::stringOr(error, "status", QStringLiteral("UNKNOWN")) + QStringLiteral(" - ")
        + WireJson::stringOr(error, "message", QStringLiteral("no message"));
}

} // namespace

namespace GeminiShape {

std::optional<QUrl> generateContentURL(const QString &model)
{
    return modelURL(model, QStringLiteral(":generateContent"));
}

std::optional<QUrl> streamGenerateContentURL(const QString &model)
{
    auto url = modelURL(model, QStringLiteral(":streamGenerateContent"));
    if (url) {
        QUrlQuery query;
        // Asks for server-sent events, the "data:" lines that the chat decoder reads.
        query.addQueryItem(QStringLiteral("alt"), QStringLiteral("sse"));
        url->setQuery(query);
    }
    return url;
}

// Rebuilds the schema recursively without two keywords:
// {"type":"object","additionalProperties":false} becomes {"type":"object"}. Keys are matched by
// name at every depth, so a property of an artefact must not bear either name. The argument itself
// is not changed.
Json stripUnsupportedSchemaKeywords(const Json &schema)
{
    if (schema.is_object()) {
        Json cleaned = Json::object();
        for (const auto &[key, value] : schema.items()) {
            if (key == "additionalProperties" || key == "additionalItems")
                continue;
            cleaned[key] = stripUnsupportedSchemaKeywords(value);
        }
        return cleaned;
    }
    if (schema.is_array()) {
        Json cleaned = Json::array();
        for (const auto &element : schema)
            cleaned.push_back(stripUnsupportedSchemaKeywords(element));
        return cleaned;
    }
    return schema;
}

QByteArray buildBody(const SummaryInput &input, const QString &promptTemplate, StructuredShape shape)
{
    Json generation = Json::object();
    // The type and the schema together make the model answer in JSON, which still arrives as a
    // string inside the reply and has to be parsed a second time.
    generation["responseMimeType"] = "application/json";
    generation["responseSchema"] = stripUnsupportedSchemaKeywords(
        CloudArtifactSchemas::decode(geminiSchemaText(shape)).value_or(Json::object()));
    generation["maxOutputTokens"] = 4096;

    Json body = Json::object();
    body["contents"] = Json::array({content("user", ArtifactPrompts::renderTranscript(input))});
    body["systemInstruction"] = textParts(ArtifactPrompts::jsonReplyPrompt(shape, promptTemplate));
    body["generationConfig"] = std::move(generation);
    return WireJson::compactBody(body);
}

QByteArray buildChatBody(const QList<ChatTurn> &history, const std::optional<QString> &systemPrompt,
                         const QString &userMessage)
{
    Json contents = Json::array();
    // Gemini calls the assistant's side "model"; any other role is sent as user. The new message
    // follows the history, so it is the one answered.
    for (const ChatTurn &turn : history)
        contents.push_back(content(turn.role == ChatRole::assistant ? "model" : "user", turn.content));
    contents.push_back(content("user", userMessage));
    Json generation = Json::object();
    generation["maxOutputTokens"] = 4096;

    Json body = Json::object();
    body["contents"] = std::move(contents);
    body["generationConfig"] = std::move(generation);
    // An absent or empty prompt leaves the key out instead of sending a blank instruction.
    if (systemPrompt && !systemPrompt->isEmpty())
        body["systemInstruction"] = textParts(*systemPrompt);
    return WireJson::compactBody(body);
}

// The order of the checks decides which failure is reported. A blocked prompt can come back
// without candidates, so promptFeedback is read first; otherwise the block would be reported as a
// missing candidate.
Json extractCandidateJSON(const QByteArray &body)
{
    const Json reply = WireJson::summaryEnvelope(body, kGeminiPrefix);
    if (const Json *error = WireJson::object(reply, "error")) {
        const QString message = WireJson::stringOr(*error, "message", QStringLiteral("no message"));
        const QString status = WireJson::stringOr(*error, "status", QStringLiteral("UNKNOWN"));
        // Any one of the three conditions is enough. INVALID_ARGUMENT with "Request blocked" is a
        // guardrail violation, while RESOURCE_EXHAUSTED with "Quota exceeded" becomes "Gemini:
        // RESOURCE_EXHAUSTED - Quota exceeded".
        if (status == QLatin1String("PERMISSION_DENIED")
            || WireJson::containsIgnoringCase(message, QStringLiteral("safety"))
            || WireJson::containsIgnoringCase(message, QStringLiteral("blocked")))
            throw SummaryError::guardrailViolation();
        throw SummaryError::providerFailed(kGeminiPrefix + status + QStringLiteral(" - ") + message);
    }
    if (const Json *feedback = WireJson::object(reply, "promptFeedback")) {
        // Feedback without a block reason is no refusal, and reading goes on.
        if (WireJson::nonEmptyString(*feedback, "blockReason"))
            throw SummaryError::guardrailViolation();
    }
    const auto candidates = reply.find("candidates");
    if (candidates == reply.end() || !WireJson::isArrayOfObjects(*candidates) || candidates->empty())
        throw SummaryError::providerFailed(kGeminiPrefix + QStringLiteral("missing candidates[0]"));
    const Json &candidate = candidates->front();
    const auto finish = WireJson::string(candidate, "finishReason");
    // Other finish reasons are let through, as is a missing one. A reply cut off at the token
    // limit therefore goes on to the parse below, where incomplete JSON fails.
    if (finish == QStringLiteral("SAFETY") || finish == QStringLiteral("RECITATION"))
        throw SummaryError::guardrailViolation();
    // Takes the first part of the first candidate. An empty string counts as present and goes on
    // to the parse; only a missing text is reported as such.
    std::optional<QString> text;
    if (const Json *contentObject = WireJson::object(candidate, "content")) {
        const auto parts = contentObject->find("parts");
        if (parts != contentObject->end() && WireJson::isArrayOfObjects(*parts) && !parts->empty())
            text = WireJson::string(parts->front(), "text");
    }
    if (!text)
        throw SummaryError::providerFailed(kGeminiPrefix
                                           + QStringLiteral("missing candidates[0].content.parts[0].text"));
    try {
        Json artefact = WireJson::parseReply(text->toUtf8());
        if (!artefact.is_object())
            throw SummaryError::providerFailed(kGeminiPrefix + QStringLiteral("content text not an object"));
        return artefact;
    } catch (const std::exception &error) {
        // A SummaryError gives its text through providerFailure, other exceptions through what().
        // The failure for a text that is not an object, thrown just above, is thus reported inside
        // the brackets as well.
        const auto *summaryError = dynamic_cast<const SummaryError *>(&error);
        const QString inner = summaryError ? summaryError->providerFailure() : QString::fromUtf8(error.what());
        throw SummaryError::providerFailed(kGeminiPrefix + QStringLiteral("content JSON invalid (") + inner
                                           + QLatin1Char(')'));
    }
}

// This and the two functions below differ only in the reader they call. The reply does not name
// its shape, so a mismatch shows up as a missing field in ArtifactReader.
SummaryResult parseSummary(const QByteArray &body)
{
    return ArtifactReader::summary(extractCandidateJSON(body), kGeminiPrefix);
}

QList<ActionItem> parseActionItems(const QByteArray &body)
{
    return ArtifactReader::actionItems(extractCandidateJSON(body), kGeminiPrefix);
}

QList<Decision> parseDecisions(const QByteArray &body)
{
    return ArtifactReader::decisions(extractCandidateJSON(body), kGeminiPrefix);
}

} // namespace GeminiShape

std::optional<ChatStreamDelta> GoogleGeminiChatStreamDecoder::decode(const QString &line)
{
    const auto payload = WireJson::dataLinePayload(line);
    if (!payload)
        return std::nullopt;
    Json chunk;
    try {
        // A payload that cannot be parsed is skipped, so one bad line does not end the reply.
        chunk = WireJson::parseReply(payload->toUtf8());
    } catch (const std::exception &) {
        return std::nullopt;
    }
    if (!chunk.is_object())
        return std::nullopt;
    // Tested before the candidates, because an error chunk without any would otherwise count as a
    // line with no text and be lost.
    if (const Json *error = WireJson::object(chunk, "error"))
        throw ChatError::providerFailed(kGeminiPrefix + geminiErrorText(*error));
    const auto candidates = chunk.find("candidates");
    if (candidates == chunk.end() || !WireJson::isArrayOfObjects(*candidates) || candidates->empty())
        return std::nullopt;
    const Json *contentObject = WireJson::object(candidates->front(), "content");
    if (!contentObject)
        return std::nullopt;
    const auto parts = contentObject->find("parts");
    if (parts == contentObject->end() || !WireJson::isArrayOfObjects(*parts))
        return std::nullopt;
    // Joins all the parts, where the artefact reader takes just the first: "Hel" and "lo" give
    // "Hello". A part without text adds nothing, and an empty total gives no delta.
    QString joined;
    for (const auto &part : *parts)
        joined += WireJson::string(part, "text").value_or(QString());
    if (joined.isEmpty())
        return std::nullopt;
    return ChatStreamDelta{joined};
}

// Looks through the whole body before blaming a block: a candidates array in any chunk, even an
// empty one, makes the reply acceptable and outweighs a block reason seen earlier. If several
// chunks carry promptFeedback, the last one decides.
void GoogleGeminiChatStreamDecoder::checkEmptyReply(const QByteArray &body)
{
    std::optional<QString> blocked;
    for (const Json &chunk : WireJson::lineObjects(body)) {
        const auto candidates = chunk.find("candidates");
        if (candidates != chunk.end() && candidates->is_array())
            return; // the vendor's reply, with nothing to say
        if (const Json *feedback = WireJson::object(chunk, "promptFeedback"))
            blocked = WireJson::nonEmptyString(*feedback, "blockReason");
    }
    if (blocked)
        throw ChatError::providerFailed(kGeminiPrefix + QStringLiteral("the prompt was blocked (") + *blocked
                                        + QLatin1Char(')'));
    // Not const, because a list is replaced by a copy of its first element. Both {"error":{...}}
    // and [{"error":{...}}] then reach the same test, and give for example "Gemini:
    // INVALID_ARGUMENT - Bad request".
    if (auto whole = WireJson::wholeBody(body)) {
        // Without server-sent events the service answers a list of chunks.
        if (whole->is_array() && !whole->empty())
            whole = Json(whole->front());
        if (whole->is_object()) {
            if (const Json *error = WireJson::object(*whole, "error"))
                throw ChatError::providerFailed(kGeminiPrefix + geminiErrorText(*error));
        }
    }
    throw ChatError::providerFailed(kGeminiPrefix + QStringLiteral("the answer is not a chat stream"));
}

// Throws when the model name cannot form an address, before any field is filled in, so a caller
// gets either a filled configuration or an exception.
CloudProviderConfig CloudProviderConfig::googleGemini(const QString &displayName, const QString &model,
                                                      const QString &apiKey)
{
    const auto endpoint = GeminiShape::generateContentURL(model);
    const auto chatEndpoint = GeminiShape::streamGenerateContentURL(model);
    if (!endpoint || !chatEndpoint)
        throw CloudProviderConfigError(CloudProviderConfigErrorCode::invalidModelID);
    CloudProviderConfig config;
    config.kind = ProviderKind::google;
    config.displayName = displayName;
    config.endpointURL = *endpoint;
    // The key goes in a header: a URL query ends up in logs and proxies.
    config.authHeader = AuthHeader{QStringLiteral("x-goog-api-key"), std::nullopt};
    config.modelID = model;
    config.apiKeyPlaintext = apiKey;
    // The functions are assigned directly, with no lambda to hold the model, since both endpoint
    // URLs already contain it.
    config.buildBody = GeminiShape::buildBody;
    config.parseSummaryResponse = GeminiShape::parseSummary;
    config.parseActionItemsResponse = GeminiShape::parseActionItems;
    config.parseDecisionsResponse = GeminiShape::parseDecisions;
    // Only chat gets a streaming address here; the summary stream fields keep their defaults.
    config.chatEndpointURL = *chatEndpoint;
    config.buildChatBody = GeminiShape::buildChatBody;
    config.decodeChatStreamLine = GoogleGeminiChatStreamDecoder::decode;
    config.checkEmptyChatStream = GoogleGeminiChatStreamDecoder::checkEmptyReply;
    return config;
}

QStringList CloudProviderConfig::googleGeminiCanonicalModels()
{
    return {QStringLiteral("gemini-2.5-pro"), QStringLiteral("gemini-2.5-flash"),
            QStringLiteral("gemini-2.5-flash-lite")};
}

} // namespace Corvane
