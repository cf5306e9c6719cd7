/*
 * Builds the JSON requests for Anthropic's Messages endpoint and turns its replies into artefacts
 * or text deltas. An artefact request offers one tool and forces it by name; toolInput later looks
 * for that name in the reply, and ArtifactReader makes records of the tool's input. Streamed
 * summaries and chat carry no tool and go through two decoders that share the event, error and
 * text helpers. CloudProviderConfig::anthropic hands these functions out as callbacks. No state is
 * kept between calls, so each event is judged by itself.
 */
#include "Integrations/LanguageModels/Wire/AnthropicShape.h"

#include "Integrations/LanguageModels/Config/CloudProviderConfig.h"
#include "Integrations/LanguageModels/Contracts/ChatError.h"
#include "Integrations/LanguageModels/Contracts/SummaryError.h"
#include "Integrations/LanguageModels/Prompts/ArtifactPrompts.h"
#include "Integrations/LanguageModels/Prompts/CloudArtifactSchemas.h"
#include "Integrations/LanguageModels/Wire/ArtifactReader.h"
#include "Integrations/LanguageModels/Wire/WireJson.h"

namespace Corvane {

namespace {

const QString kAnthropicPrefix = QStringLiteral("Anthropic: ");
const QUrl kMessagesURL(QStringLiteral("https://api.anthropic.com/v1/messages"));

// The switch has no default label, so a compiler that warns about unhandled enumerators can point
// out a new shape here. Decisions leaves by break so that the function still returns a value after
// the switch; an unlisted value would get the decisions schema too.
const char *anthropicSchemaText(StructuredShape shape)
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

QString toolDescription(StructuredShape shape)
{
    switch (shape) {
    case StructuredShape::summary:
        return QStringLiteral("Produces a Markdown summary and up to five bullet highlights.");
    case StructuredShape::actionItems:
        return QStringLiteral("Extracts an array of structured action items from the conversation.");
    case StructuredShape::decisions:
        break;
    }
    return QStringLiteral("Extracts an array of explicit decisions from the conversation.");
}

Json userMessage(const QString &content)
{
    Json message = Json::object();
    message["role"] = "user";
    message["content"] = WireJson::text(content);
    return message;
}

// "<type> - <message>" of an error object, with the documented defaults.
QString anthropicErrorText(const Json &error)
{
    return WireJson::stringOr(error, "type", QStringLiteral("unknown")) + QStringLiteral(" - ")
        + WireJson::stringOr(error, "message", QStringLiteral("no message"));
}

// The error object of an {"type":"error","error":{...}} event, else nullptr.
const Json *errorEvent(const Json &event)
{
    // An event without a type gives an empty optional, which equals no string, so it is not taken
    // for an error. Callers keep the event alive while they read through the returned pointer.
    if (WireJson::string(event, "type") != QStringLiteral("error"))
        return nullptr;
    return WireJson::object(event, "error");
}

} // namespace

namespace AnthropicShape {

QString toolName(StructuredShape shape)
{
    switch (shape) {
    case StructuredShape::summary:
        return QStringLiteral("generate_summary");
    case StructuredShape::actionItems:
        return QStringLiteral("extract_action_items");
    case StructuredShape::decisions:
        break;
    }
    return QStringLiteral("extract_decisions");
}

QByteArray buildBody(const SummaryInput &input, const QString &promptTemplate, StructuredShape shape,
                     const QString &model)
{
    Json tool = Json::object();
    tool["name"] = WireJson::text(toolName(shape));
    tool["description"] = WireJson::text(toolDescription(shape));
    // A schema text that does not decode goes out as an empty object; the request is still built
    // and no error is raised here.
    tool["input_schema"] = CloudArtifactSchemas::decode(anthropicSchemaText(shape)).value_or(Json::object());
    // Forces the model to call this tool. The name must equal the one in the tools list, and the
    // parse functions search the reply for it, which is why all of them take it from toolName.
    Json choice = Json::object();
    choice["type"] = "tool";
    choice["name"] = WireJson::text(toolName(shape));

    Json body = Json::object();
    body["model"] = WireJson::text(model);
    body["max_tokens"] = 4096;
    body["system"] = WireJson::text(ArtifactPrompts::toolCallPrompt(shape, promptTemplate));
    body["messages"] = Json::array({userMessage(ArtifactPrompts::renderTranscript(input))});
    body["tools"] = Json::array({tool});
    body["tool_choice"] = choice;
    return WireJson::compactBody(body);
}

QByteArray buildStreamBody(const SummaryInput &input, const QString &promptTemplate, const QString &model)
{
    // No tool is offered, so the model writes plain text that arrives as text deltas. A forced
    // tool call would arrive as pieces of JSON, which textDelta drops.
    Json body = Json::object();
    body["model"] = WireJson::text(model);
    body["max_tokens"] = 4096;
    body["stream"] = true;
    body["system"] = WireJson::text(
        ArtifactPrompts::joinInstructions(ArtifactPrompts::streamedTextSummary(), promptTemplate));
    body["messages"] = Json::array({userMessage(ArtifactPrompts::renderTranscript(input))});
    return WireJson::compactBody(body);
}

QByteArray buildChatBody(const QList<ChatTurn> &history, const std::optional<QString> &systemPrompt,
                         const QString &userMessageText, const QString &model)
{
    Json messages = Json::array();
    // Turns keep their order and the new message goes last, since the model answers the end of the
    // list. Any role other than assistant is sent as user.
    for (const ChatTurn &turn : history) {
        Json message = Json::object();
        message["role"] = turn.role == ChatRole::assistant ? "assistant" : "user";
        message["content"] = WireJson::text(turn.content);
        messages.push_back(std::move(message));
    }
    messages.push_back(userMessage(userMessageText));

    Json body = Json::object();
    body["model"] = WireJson::text(model);
    body["max_tokens"] = 4096;
    body["stream"] = true;
    body["messages"] = std::move(messages);
    // The key is left out for a missing or empty prompt, so no blank system text is sent.
    if (systemPrompt && !systemPrompt->isEmpty())
        body["system"] = WireJson::text(*systemPrompt);
    return WireJson::compactBody(body);
}

// Checks run in a fixed order: an error object, the content list, the named tool block, and last
// the stop reason. The input is returned as a copy because the parsed reply ends with this call.
Json toolInput(const QByteArray &body, const QString &name)
{
    const Json reply = WireJson::summaryEnvelope(body, kAnthropicPrefix);
    if (const Json *error = errorEvent(reply)) {
        const QString type = WireJson::stringOr(*error, "type", QStringLiteral("unknown"));
        const QString message = WireJson::stringOr(*error, "message", QStringLiteral("no message"));
        // Both conditions are needed. An invalid_request_error whose message mentions "Safety" is
        // a guardrail violation, while overloaded_error with "Overloaded" becomes "Anthropic:
        // overloaded_error - Overloaded".
        if (type == QLatin1String("invalid_request_error")
            && WireJson::containsIgnoringCase(message, QStringLiteral("safety")))
            throw SummaryError::guardrailViolation();
        throw SummaryError::providerFailed(kAnthropicPrefix + type + QStringLiteral(" - ") + message);
    }
    const auto content = reply.find("content");
    if (content == reply.end() || !WireJson::isArrayOfObjects(*content))
        throw SummaryError::providerFailed(kAnthropicPrefix + QStringLiteral("missing content array"));
    // Other blocks, such as text written before the call, are passed over. The first block that
    // matches both type and name decides the result.
    for (const auto &block : *content) {
        if (WireJson::string(block, "type") == QStringLiteral("tool_use") && WireJson::string(block, "name") == name) {
            const Json *input = WireJson::object(block, "input");
            // A matching block whose input is not an object ends the search with a failure; later
            // blocks are not tried.
            if (!input)
                throw SummaryError::providerFailed(kAnthropicPrefix + QStringLiteral("tool_use missing input"));
            return *input;
        }
    }
    // No forced tool call: a refusal is the model declining; anything else
    // (cut off at max_tokens, plain text) is a failure to say as it is.
    const QString stopReason = WireJson::stringOr(reply, "stop_reason", QStringLiteral("unknown"));
    if (stopReason == QLatin1String("refusal"))
        throw SummaryError::guardrailViolation();
    // A reply cut off before the call gives "Anthropic: no tool_use block (stop_reason:
    // max_tokens)".
    throw SummaryError::providerFailed(kAnthropicPrefix + QStringLiteral("no tool_use block (stop_reason: ")
                                       + stopReason + QLatin1Char(')'));
}

// The shape named here must be the one the request was built with: a reply to an action item
// request holds no generate_summary block and would end as a missing tool_use block. Field checks
// are left to ArtifactReader, under the same prefix.
SummaryResult parseSummary(const QByteArray &body)
{
    return ArtifactReader::summary(toolInput(body, toolName(StructuredShape::summary)), kAnthropicPrefix);
}

QList<ActionItem> parseActionItems(const QByteArray &body)
{
    return ArtifactReader::actionItems(toolInput(body, toolName(StructuredShape::actionItems)), kAnthropicPrefix);
}

QList<Decision> parseDecisions(const QByteArray &body)
{
    return ArtifactReader::decisions(toolInput(body, toolName(StructuredShape::decisions)), kAnthropicPrefix);
}

} // namespace AnthropicShape

namespace {

// The text of a "content_block_delta" whose delta is a non-empty text delta.
std::optional<QString> textDelta(const Json &event)
{
    if (WireJson::string(event, "type") != QStringLiteral("content_block_delta"))
        return std::nullopt;
    const Json *delta = WireJson::object(event, "delta");
    // Deltas of other types are not errors; they give nothing, as does a text delta with an empty
    // text.
    if (!delta || WireJson::string(*delta, "type") != QStringLiteral("text_delta"))
        return std::nullopt;
    return WireJson::nonEmptyString(*delta, "text");
}

std::optional<Json> parseEvent(const QString &text)
{
    // Unreadable text and JSON that is not an object give the same empty result, so one bad event
    // is skipped instead of ending the stream.
    try {
        Json event = WireJson::parseReply(text.toUtf8());
        if (event.is_object())
            return event;
    } catch (const std::exception &) {
    }
    return std::nullopt;
}

} // namespace

std::optional<SummaryStreamDelta> AnthropicStreamDecoder::decode(const QString &data)
{
    const auto event = parseEvent(data);
    if (!event)
        return std::nullopt;
    // A failure in mid-stream must be thrown here: none of the tests below matches an error event,
    // so it would be dropped silently.
    if (const Json *error = errorEvent(*event))
        throw SummaryError::providerFailed(kAnthropicPrefix + anthropicErrorText(*error));
    const auto type = WireJson::string(*event, "type");
    // The one event that sets the flag. Its text is empty, so appending it to the summary changes
    // nothing.
    if (type == QStringLiteral("message_stop"))
        return SummaryStreamDelta{QString(), true};
    if (auto text = textDelta(*event))
        return SummaryStreamDelta{*text, false};
    return std::nullopt;
}

std::optional<ChatStreamDelta> AnthropicChatStreamDecoder::decode(const QString &line)
{
    // This decoder is given the raw line and takes the payload out itself, unlike the summary
    // decoder, which is given the data alone. A message_stop has no case here and gives nothing.
    const auto payload = WireJson::dataLinePayload(line);
    if (!payload || *payload == QLatin1String("[DONE]"))
        return std::nullopt;
    const auto event = parseEvent(*payload);
    if (!event)
        return std::nullopt;
    if (const Json *error = errorEvent(*event))
        throw ChatError::providerFailed(kAnthropicPrefix + anthropicErrorText(*error));
    if (auto text = textDelta(*event))
        return ChatStreamDelta{*text};
    return std::nullopt;
}

void AnthropicChatStreamDecoder::checkEmptyReply(const QByteArray &body)
{
    // One listed event anywhere in the body is enough to accept it as a message. A ping is not
    // listed, so a body of pings alone does not pass.
    static const QStringList messageEvents{QStringLiteral("message_start"), QStringLiteral("content_block_start"),
                                           QStringLiteral("content_block_delta"), QStringLiteral("message_delta"),
                                           QStringLiteral("message_stop")};
    for (const Json &event : WireJson::lineObjects(body)) {
        if (messageEvents.contains(WireJson::stringOr(event, "type", QString())))
            return; // a message with nothing in it
    }
    // Covers an error sent as one plain JSON body instead of as events: type overloaded_error with
    // message "Overloaded" throws "Anthropic: overloaded_error - Overloaded". A body of any other
    // kind gets the general text below.
    if (const auto whole = WireJson::wholeBody(body); whole && whole->is_object()) {
        if (const Json *error = errorEvent(*whole))
            throw ChatError::providerFailed(kAnthropicPrefix + anthropicErrorText(*error));
    }
    throw ChatError::providerFailed(kAnthropicPrefix + QStringLiteral("the answer is not a chat stream"));
}

CloudProviderConfig CloudProviderConfig::anthropic(const QString &displayName, const QString &model,
                                                   const QString &apiKey)
{
    CloudProviderConfig config;
    config.kind = ProviderKind::anthropic;
    config.displayName = displayName;
    config.endpointURL = kMessagesURL;
    config.authHeader = AuthHeader{QStringLiteral("x-api-key"), std::nullopt};
    // The Messages API requires a version header with each request.
    config.additionalHeaders.insert(QStringLiteral("anthropic-version"), QStringLiteral("2023-06-01"));
    config.modelID = model;
    config.apiKeyPlaintext = apiKey;
    // The model is captured by value because the callback can outlive this call and its reference
    // parameters.
    config.buildBody = [model](const SummaryInput &input, const QString &promptTemplate, StructuredShape shape) {
        return AnthropicShape::buildBody(input, promptTemplate, shape, model);
    };
    config.parseSummaryResponse = AnthropicShape::parseSummary;
    config.parseActionItemsResponse = AnthropicShape::parseActionItems;
    config.parseDecisionsResponse = AnthropicShape::parseDecisions;
    // One address serves whole and streamed replies; the stream flag in the body decides which
    // comes back.
    config.streamEndpointURL = kMessagesURL;
    config.buildStreamBody = [model](const SummaryInput &input, const QString &promptTemplate) {
        return AnthropicShape::buildStreamBody(input, promptTemplate, model);
    };
    // This callback expects the data of an event, while decodeChatStreamLine below expects the raw
    // line with its data prefix, so the two are not interchangeable.
    config.decodeStreamLine = AnthropicStreamDecoder::decode;
    config.chatEndpointURL = kMessagesURL;
    config.buildChatBody = [model](const QList<ChatTurn> &history, const std::optional<QString> &systemPrompt,
                                   const QString &userMessage) {
        return AnthropicShape::buildChatBody(history, systemPrompt, userMessage, model);
    };
    config.decodeChatStreamLine = AnthropicChatStreamDecoder::decode;
    config.checkEmptyChatStream = AnthropicChatStreamDecoder::checkEmptyReply;
    return config;
}

QStringList CloudProviderConfig::anthropicCanonicalModels()
{
    return {QStringLiteral("claude-opus-4-5"), QStringLiteral("claude-sonnet-4-5"), QStringLiteral("claude-haiku-4-5")};
}

} // namespace Corvane
