/*
 * Builds chat-completions request bodies and reads the replies for the kinds that share this
 * format. Artefact replies pass through parseEnvelope, which sorts out errors and refusals and
 * parses the message text as a second JSON document before ArtifactReader makes the typed result.
 * Chat replies are read either whole or one event line at a time, with a separate check for a
 * stream that gave no text. The functions keep no state, so the caller must pass the same model
 * and stream choice that its reader expects. Artefact failures are raised here as SummaryError,
 * chat failures as ChatError.
 */
#include "Integrations/LanguageModels/Wire/OpenAIShape.h"

#include "Integrations/LanguageModels/Contracts/ChatError.h"
#include "Integrations/LanguageModels/Contracts/SummaryError.h"
#include "Integrations/LanguageModels/Prompts/ArtifactPrompts.h"
#include "Integrations/LanguageModels/Prompts/CloudArtifactSchemas.h"
#include "Integrations/LanguageModels/Wire/ArtifactReader.h"
#include "Integrations/LanguageModels/Wire/WireJson.h"

namespace Corvane::OpenAIShape {

namespace {

const QString kOpenAIPrefix = QStringLiteral("OpenAI: ");

Json message(const char *role, const QString &content)
{
    Json object = Json::object();
    object["role"] = role;
    object["content"] = WireJson::text(content);
    return object;
}

// The name sent with a schema and the schema's JSON source text, which buildBody still has to
// decode.
struct ShapeSchema
{
    const char *name;
    const char *text;
};

ShapeSchema schemaOf(StructuredShape shape)
{
    switch (shape) {
    case StructuredShape::summary:
        return {"summary", CloudArtifactSchemas::summary};
    case StructuredShape::actionItems:
        return {"action_items", CloudArtifactSchemas::actionItems};
    case StructuredShape::decisions:
        // Leaves the switch for the return below, so the function returns on every path. A new
        // enumerator without its own case would also end up with the decisions schema.
        break;
    }
    return {"decisions", CloudArtifactSchemas::decisions};
}

// Used for chat errors, which carry no "OpenAI: " prefix. An error object with neither field gives
// "unknown - no message".
QString errorText(const Json &error)
{
    return WireJson::stringOr(error, "type", QStringLiteral("unknown")) + QStringLiteral(" - ")
        + WireJson::stringOr(error, "message", QStringLiteral("no message"));
}

// "choices"[0] when "choices" is a non-empty array of objects.
const Json *firstChoice(const Json &reply)
{
    const auto choices = reply.find("choices");
    // The emptiness test guards front(), which is undefined on an empty array.
    if (choices == reply.end() || !WireJson::isArrayOfObjects(*choices) || choices->empty())
        return nullptr;
    // Points into the reply that was passed in, so that document must outlive the pointer.
    return &choices->front();
}

} // namespace

// Matches parts of the lower-cased id, so "openai/GPT-4o-mini" counts as gpt-4o. Ids that match
// nothing are taken to support schemas; only the gpt-4-turbo and gpt-3.5 families are turned down.
bool supportsJSONSchema(const QString &model)
{
    const QString id = model.toLower();
    if (id.contains(QLatin1String("gpt-4o")))
        return true;
    if (id.contains(QLatin1String("gpt-4-turbo")) || id.contains(QLatin1String("gpt-3.5")))
        return false;
    return true;
}

QByteArray buildBody(const SummaryInput &input, const QString &promptTemplate, StructuredShape shape,
                     const QString &model, StructuredOutputMode mode)
{
    Json body = Json::object();
    body["model"] = WireJson::text(model);
    body["messages"] = Json::array({message("system", ArtifactPrompts::jsonReplyPrompt(shape, promptTemplate)),
                                    message("user", ArtifactPrompts::renderTranscript(input))});
    body["max_tokens"] = 4096;

    // The strict mode asks for a schema whatever the model; automatic asks only if the model
    // supports it.
    const bool wantsSchema = mode == StructuredOutputMode::jsonSchemaStrict
        || (mode == StructuredOutputMode::automatic && supportsJSONSchema(model));
    const ShapeSchema schema = schemaOf(shape);
    // A schema text that does not decode leaves this empty, and the request falls back to plain
    // JSON output instead of failing.
    const auto decoded = wantsSchema ? CloudArtifactSchemas::decode(schema.text) : std::nullopt;
    Json format = Json::object();
    if (decoded) {
        format["type"] = "json_schema";
        Json jsonSchema = Json::object();
        jsonSchema["name"] = schema.name;
        jsonSchema["strict"] = true;
        jsonSchema["schema"] = *decoded;
        format["json_schema"] = std::move(jsonSchema);
    } else {
        format["type"] = "json_object";
    }
    body["response_format"] = std::move(format);
    return WireJson::compactBody(body);
}

QByteArray buildChatBody(const QList<ChatTurn> &history, const std::optional<QString> &systemPrompt,
                         const QString &userMessage, const QString &model, bool stream)
{
    Json messages = Json::array();
    // Absent and empty system prompts both add no message. The new user message is appended after
    // the history, so it must not be in the history as well.
    if (systemPrompt && !systemPrompt->isEmpty())
        messages.push_back(message("system", *systemPrompt));
    for (const ChatTurn &turn : history)
        messages.push_back(message(turn.role == ChatRole::assistant ? "assistant" : "user", turn.content));
    messages.push_back(message("user", userMessage));

    Json body = Json::object();
    body["model"] = WireJson::text(model);
    body["messages"] = std::move(messages);
    body["stream"] = stream;
    return WireJson::compactBody(body);
}

// Order matters here: the error object first, then the refusal, then the content, so that the most
// specific cause is reported.
Json parseEnvelope(const QByteArray &body)
{
    const Json reply = WireJson::summaryEnvelope(body, kOpenAIPrefix);
    if (const Json *error = WireJson::object(reply, "error")) {
        const QString message = WireJson::stringOr(*error, "message", QStringLiteral("no message"));
        const QString type = WireJson::stringOr(*error, "type", QStringLiteral("unknown"));
        // The type is matched case-sensitively, the message without regard to case. A message
        // "Blocked by Safety system" is a guardrail violation under any type, whereas type
        // "rate_limit_error" with message "slow down" becomes "OpenAI: rate_limit_error - slow
        // down".
        if (type.contains(QLatin1String("content_policy")) || type.contains(QLatin1String("content_filter"))
            || WireJson::containsIgnoringCase(message, QStringLiteral("safety"))
            || WireJson::containsIgnoringCase(message, QStringLiteral("content policy")))
            throw SummaryError::guardrailViolation();
        throw SummaryError::providerFailed(kOpenAIPrefix + type + QStringLiteral(" - ") + message);
    }
    const Json *choice = firstChoice(reply);
    const Json *messageObject = choice ? WireJson::object(*choice, "message") : nullptr;
    if (!messageObject)
        throw SummaryError::providerFailed(kOpenAIPrefix + QStringLiteral("missing choices[0].message"));
    // A refusal can come with null content, so testing the content first would report it as
    // missing.
    if (WireJson::nonEmptyString(*messageObject, "refusal"))
        throw SummaryError::guardrailViolation();
    const auto content = WireJson::string(*messageObject, "content");
    if (!content)
        throw SummaryError::providerFailed(kOpenAIPrefix + QStringLiteral("missing message.content"));
    Json artefact;
    try {
        artefact = WireJson::parseReply(content->toUtf8());
    } catch (const std::exception &error) {
        throw SummaryError::providerFailed(kOpenAIPrefix + QStringLiteral("content JSON invalid (")
                                           + QString::fromUtf8(error.what()) + QLatin1Char(')'));
    }
    // Stands outside the try block, so this text reaches the caller without the "content JSON
    // invalid" wrapping.
    if (!artefact.is_object())
        throw SummaryError::providerFailed(kOpenAIPrefix + QStringLiteral("content not an object"));
    return artefact;
}

SummaryResult parseSummary(const QByteArray &body)
{
    return ArtifactReader::summary(parseEnvelope(body), kOpenAIPrefix);
}

QList<ActionItem> parseActionItems(const QByteArray &body)
{
    return ArtifactReader::actionItems(parseEnvelope(body), kOpenAIPrefix);
}

QList<Decision> parseDecisions(const QByteArray &body)
{
    return ArtifactReader::decisions(parseEnvelope(body), kOpenAIPrefix);
}

QString parseChatResponse(const QByteArray &body)
{
    Json reply;
    try {
        reply = WireJson::parseReply(body);
    } catch (const std::exception &) {
        throw ChatError::providerFailed(QStringLiteral("response not JSON"));
    }
    // JSON that is not an object gets the same text as a body that does not parse.
    if (!reply.is_object())
        throw ChatError::providerFailed(QStringLiteral("response not JSON"));
    if (const Json *error = WireJson::object(reply, "error"))
        throw ChatError::providerFailed(errorText(*error));
    const Json *choice = firstChoice(reply);
    const Json *messageObject = choice ? WireJson::object(*choice, "message") : nullptr;
    const auto content = messageObject ? WireJson::string(*messageObject, "content") : std::nullopt;
    if (!content)
        throw ChatError::providerFailed(QStringLiteral("missing choices[0].message.content"));
    return *content;
}

std::optional<ChatStreamDelta> decodeChatStreamLine(const QString &line)
{
    // Lines without a data payload and the closing "[DONE]" marker, which is not JSON, yield
    // nothing.
    const auto payload = WireJson::dataLinePayload(line);
    if (!payload || *payload == QLatin1String("[DONE]"))
        return std::nullopt;
    Json chunk;
    try {
        chunk = WireJson::parseReply(payload->toUtf8());
    } catch (const std::exception &) {
        // A payload that cannot be parsed is skipped and does not end the chat; an error object
        // below does end it.
        return std::nullopt;
    }
    if (!chunk.is_object())
        return std::nullopt;
    if (const Json *error = WireJson::object(chunk, "error"))
        throw ChatError::providerFailed(errorText(*error));
    const Json *choice = firstChoice(chunk);
    const Json *delta = choice ? WireJson::object(*choice, "delta") : nullptr;
    if (!delta)
        return std::nullopt;
    // Chunks that carry only a role or a finish reason have no content and yield nothing. The
    // payload {"choices":[{"delta":{"content":"Hi"}}]} yields "Hi".
    if (auto text = WireJson::nonEmptyString(*delta, "content"))
        return ChatStreamDelta{*text};
    return std::nullopt;
}

void checkEmptyChatStream(const QByteArray &body)
{
    // Looser than firstChoice on purpose of the test: an empty "choices" array already shows that
    // the body is a chat stream.
    for (const Json &chunk : WireJson::lineObjects(body)) {
        const auto choices = chunk.find("choices");
        if (choices != chunk.end() && choices->is_array())
            return; // the vendor's reply, with nothing to say
    }
    if (const auto whole = WireJson::wholeBody(body); whole && whole->is_object()) {
        if (const Json *error = WireJson::object(*whole, "error"))
            throw ChatError::providerFailed(errorText(*error));
        // Covers servers that report errors as plain strings. The first non-empty key in this
        // order wins, so {"detail":"Not Found"} throws "Not Found".
        for (const char *key : {"error", "message", "detail"}) {
            if (auto text = WireJson::nonEmptyString(*whole, key))
                throw ChatError::providerFailed(*text);
        }
    }
    throw ChatError::providerFailed(QStringLiteral("the answer is not a chat stream"));
}

} // namespace Corvane::OpenAIShape
