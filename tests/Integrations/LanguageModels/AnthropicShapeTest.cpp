/*
 * Checks the requests built for Anthropic's messages API and the reading of its replies. Request
 * bodies are parsed back to JSON and compared field by field, and replies are given as literal
 * text. Summaries, decisions and action items are asked for through a forced tool call and read
 * from that tool's input, while streamed summaries and chat arrive as text deltas. Failures
 * surface as SummaryError, or as ChatError on the chat stream, with the provider's name at the
 * front of provider messages.
 */
#include "Integrations/LanguageModels/Config/CloudProviderConfig.h"
#include "Integrations/LanguageModels/Prompts/ArtifactPrompts.h"
#include "Integrations/LanguageModels/Prompts/CloudArtifactSchemas.h"
#include "Integrations/LanguageModels/Wire/AnthropicShape.h"
#include "ShapeTestSupport.h"

#include <gtest/gtest.h>

namespace Corvane {
namespace {

using namespace Testing;

TEST(AnthropicShapeTest, ArtefactBodyForcesTheShapesTool)
{
    const Json summary = body(AnthropicShape::buildBody(sampleInput(), QStringLiteral("Be brief"),
                                                        StructuredShape::summary, QStringLiteral("claude-haiku-4-5")));
    EXPECT_EQ(summary["model"], "claude-haiku-4-5");
    EXPECT_EQ(summary["max_tokens"], 4096);
    EXPECT_EQ(QString::fromStdString(summary["system"]),
              ArtifactPrompts::toolCallPrompt(StructuredShape::summary, QStringLiteral("Be brief")));
    ASSERT_EQ(summary["messages"].size(), 1u);
    EXPECT_EQ(summary["messages"][0]["role"], "user");
    EXPECT_EQ(QString::fromStdString(summary["messages"][0]["content"]),
              ArtifactPrompts::renderTranscript(sampleInput()));
    ASSERT_EQ(summary["tools"].size(), 1u);
    EXPECT_EQ(summary["tools"][0]["name"], "generate_summary");
    EXPECT_EQ(summary["tools"][0]["input_schema"], *CloudArtifactSchemas::decode(CloudArtifactSchemas::summary));
    // Naming the tool here makes the model answer by calling it instead of in free text. The name
    // has to match the entry in "tools", and the reply reader looks for the same name.
    EXPECT_EQ(summary["tool_choice"], Json::parse(R"({"type":"tool","name":"generate_summary"})"));

    const Json decisions = body(AnthropicShape::buildBody(sampleInput(), QStringLiteral("Be brief"),
                                                          StructuredShape::decisions, QStringLiteral("m")));
    EXPECT_EQ(decisions["tools"][0]["name"], "extract_decisions");
    // The expected prompt is built without the caller's text, so "Be brief" has no effect on
    // decisions, although it does shape the summary prompt above.
    EXPECT_EQ(QString::fromStdString(decisions["system"]), ArtifactPrompts::toolCallDecisions());
    EXPECT_EQ(decisions["tool_choice"]["name"], "extract_decisions");
}

TEST(AnthropicShapeTest, ChatAndStreamBodies)
{
    const QList<ChatTurn> history{{ChatRole::user, QStringLiteral("q1")}, {ChatRole::assistant, QStringLiteral("a1")}};
    const Json chat = body(
        AnthropicShape::buildChatBody(history, QString(), QStringLiteral("q2"), QStringLiteral("m")));
    // An empty system prompt leaves the field out altogether instead of sending an empty string.
    EXPECT_FALSE(chat.contains("system"));
    EXPECT_EQ(chat["stream"], true);
    EXPECT_EQ(chat["max_tokens"], 4096);
    // The new question goes after the history as one more user turn, so two earlier turns give
    // three messages.
    EXPECT_EQ(chat["messages"], Json::parse(R"([{"role":"user","content":"q1"},{"role":"assistant","content":"a1"},
                                               {"role":"user","content":"q2"}])"));
    const Json withSystem = body(
        AnthropicShape::buildChatBody({}, QStringLiteral("sys"), QStringLiteral("q"), QStringLiteral("m")));
    EXPECT_EQ(withSystem["system"], "sys");

    // Unlike chat, a streamed summary with an empty prompt still sends a system text, the built-in
    // one.
    const Json stream = body(AnthropicShape::buildStreamBody(sampleInput(), QString(), QStringLiteral("m")));
    EXPECT_EQ(stream["stream"], true);
    EXPECT_EQ(QString::fromStdString(stream["system"]), ArtifactPrompts::streamedTextSummary());
}

TEST(AnthropicShapeTest, ReadsTheToolInput)
{
    // Three items go in and two come out. "Bo" is dropped because it has no text field, while the
    // second item stays because its text is present, though empty. Its empty assignee and its
    // impossible date, month 13, are read as not set. The text block ahead of the tool call is
    // passed over.
    const QByteArray reply = R"({"type":"message","stop_reason":"tool_use","content":[
        {"type":"text","text":"Here you go"},
        {"type":"tool_use","name":"extract_action_items","input":{"items":[
            {"text":"Send deck","assigneeName":"Ana","dueDate":"2025-03-04"},
            {"text":"","assigneeName":"","dueDate":"2025-13-45"},
            {"assigneeName":"Bo"}]}}]})";
    const auto items = AnthropicShape::parseActionItems(reply);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].text, QStringLiteral("Send deck"));
    EXPECT_EQ(items[0].assigneeName, QStringLiteral("Ana"));
    // A date without a time is read as midnight UTC, so the expected value does not depend on the
    // time zone of the machine.
    EXPECT_EQ(items[0].dueDate, QDateTime(QDate(2025, 3, 4), QTime(0, 0), Qt::UTC));
    EXPECT_FALSE(items[0].done);
    EXPECT_EQ(items[1].text, QString());
    EXPECT_FALSE(items[1].assigneeName);
    EXPECT_FALSE(items[1].dueDate);
    // The reply carries no identifiers, so each item must be given its own when it is read.
    EXPECT_NE(items[0].id, items[1].id);

    // One entry that is not a string empties the whole list of highlights: ["a",2] gives none, not
    // just "a". The summary text is still kept.
    const auto summary = AnthropicShape::parseSummary(
        R"({"content":[{"type":"tool_use","name":"generate_summary","input":{"summary":"S","highlights":["a",2]}}]})");
    EXPECT_EQ(summary, (SummaryResult{QStringLiteral("S"), {}}));

    const auto decisions = AnthropicShape::parseDecisions(
        R"({"content":[{"type":"tool_use","name":"extract_decisions","input":{"items":[{"text":"Go","madeBy":""}]}}]})");
    ASSERT_EQ(decisions.size(), 1);
    EXPECT_FALSE(decisions[0].madeBy);
}

TEST(AnthropicShapeTest, ReaderFailures)
{
    const auto failed = [](const char *text) { return SummaryError::providerFailed(QString::fromUtf8(text)); };
    struct Case
    {
        const char *name;
        QByteArray reply;
        std::optional<SummaryError> expected; // nullopt: any "response not JSON (" text
    };
    // The word safety alone does not make a refusal: an overloaded_error that mentions it stays a
    // provider failure. A stop reason of "refusal" is a guardrail violation even though the
    // content is empty, which would otherwise read as a missing tool call. A call to a different
    // tool counts as no call at all, and a missing stop reason is reported as unknown.
    const std::vector<Case> cases{
        {"notJson", "<html>", std::nullopt},
        {"notObject", "[1]", failed("Anthropic: response not an object")},
        {"safetyRefusal",
         R"({"type":"error","error":{"type":"invalid_request_error","message":"Blocked for SAFETY reasons"}})",
         SummaryError::guardrailViolation()},
        {"otherError", R"({"type":"error","error":{"type":"overloaded_error","message":"safety"}})",
         failed("Anthropic: overloaded_error - safety")},
        {"errorWithoutMessage", R"({"type":"error","error":{"type":"api_error"}})",
         failed("Anthropic: api_error - no message")},
        {"noContent", R"({"type":"message"})", failed("Anthropic: missing content array")},
        {"otherToolOnly", R"({"content":[{"type":"tool_use","name":"generate_summary","input":{}}]})",
         failed("Anthropic: no tool_use block (stop_reason: unknown)")},
        {"truncated", R"({"stop_reason":"max_tokens","content":[{"type":"text","text":"Sure, the items are"}]})",
         failed("Anthropic: no tool_use block (stop_reason: max_tokens)")},
        {"refused", R"({"stop_reason":"refusal","content":[]})", SummaryError::guardrailViolation()},
        {"inputNotObject", R"({"content":[{"type":"tool_use","name":"extract_action_items","input":"x"}]})",
         failed("Anthropic: tool_use missing input")},
        {"itemsMissing", R"({"content":[{"type":"tool_use","name":"extract_action_items","input":{}}]})",
         failed("Anthropic: missing items field")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto error = summaryFailure([&] { AnthropicShape::parseActionItems(c.reply); });
        ASSERT_TRUE(error);
        // The text after the bracket is left open, so only the start of the message is compared
        // when the reply is not JSON.
        if (c.expected)
            EXPECT_EQ(*error, *c.expected) << error->message().toStdString();
        else
            EXPECT_TRUE(error->providerFailure().startsWith(QStringLiteral("Anthropic: response not JSON (")));
    }
}

TEST(AnthropicShapeTest, SummaryStreamDecoder)
{
    using D = std::optional<SummaryStreamDelta>;
    // This decoder is given the bare JSON, without the "data:" prefix of the event stream. The end
    // of the message is a delta of its own, with empty text and the flag set to true.
    EXPECT_EQ(AnthropicStreamDecoder::decode(
                  R"({"type":"content_block_delta","index":0,"delta":{"type":"text_delta","text":"Hi"}})"),
              D(SummaryStreamDelta{QStringLiteral("Hi"), false}));
    EXPECT_EQ(AnthropicStreamDecoder::decode(R"({"type":"message_stop"})"), D(SummaryStreamDelta{QString(), true}));
    // Other events, deltas that are not text and even broken JSON are skipped without an error, so
    // one odd line does not end the stream. An error event is what throws.
    for (const char *nothing :
         {R"({"type":"ping"})", R"({"type":"message_start","message":{}})",
          R"({"type":"content_block_delta","delta":{"type":"input_json_delta"}})", "garbage", "[]"})
        EXPECT_EQ(AnthropicStreamDecoder::decode(QString::fromUtf8(nothing)), D()) << nothing;
    const auto error = summaryFailure([] {
        AnthropicStreamDecoder::decode(
            R"({"type":"error","error":{"type":"overloaded_error","message":"Overloaded"}})");
    });
    EXPECT_EQ(error, SummaryError::providerFailed(QStringLiteral("Anthropic: overloaded_error - Overloaded")));
}

TEST(AnthropicShapeTest, ChatStreamDecoder)
{
    using D = std::optional<ChatStreamDelta>;
    // The chat decoder takes the raw stream line instead, strips the "data:" prefix itself and
    // accepts spaces before it. Its delta has no end flag, so message_stop gives nothing here.
    EXPECT_EQ(AnthropicChatStreamDecoder::decode(
                  R"(   data: {"type":"content_block_delta","delta":{"type":"text_delta","text":"Yo"}})"),
              D(ChatStreamDelta{QStringLiteral("Yo")}));
    for (const char *nothing :
         {"data: [DONE]", "event: content_block_delta", "", ": ping", "data:", R"(data: {"type":"message_stop"})"})
        EXPECT_EQ(AnthropicChatStreamDecoder::decode(QString::fromUtf8(nothing)), D()) << nothing;
    const auto error = thrown<ChatError>([] {
        AnthropicChatStreamDecoder::decode(
            R"(data: {"type":"error","error":{"type":"overloaded_error","message":"Overloaded"}})");
    });
    EXPECT_EQ(error, ChatError::providerFailed(QStringLiteral("Anthropic: overloaded_error - Overloaded")));
}

TEST(AnthropicShapeTest, Configuration)
{
    const auto config = CloudProviderConfig::anthropic(QStringLiteral("Claude"), QStringLiteral("m"),
                                                       QStringLiteral("k"));
    EXPECT_EQ(config.endpointURL.path(), QStringLiteral("/v1/messages"));
    // One address serves all three uses. Streaming is asked for by the "stream" field in the body,
    // not by a different path.
    EXPECT_EQ(config.streamEndpointURL, config.endpointURL);
    EXPECT_EQ(config.chatEndpointURL, config.endpointURL);
    EXPECT_EQ(config.authHeader, (CloudProviderConfig::AuthHeader{QStringLiteral("x-api-key"), std::nullopt}));
    EXPECT_EQ(config.additionalHeaders.value(QStringLiteral("anthropic-version")), QStringLiteral("2023-06-01"));
    // These members are checked only for being set. The fallback parser stays unset for this
    // provider, so code that uses it has to test it first.
    EXPECT_TRUE(config.decodeStreamLine && config.decodeChatStreamLine && config.buildStreamBody);
    EXPECT_FALSE(config.parseChatFallbackResponse);
}

} // namespace
} // namespace Corvane
