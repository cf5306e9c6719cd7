/*
 * Checks how requests to Gemini are put together and how its replies are read. Request bodies are
 * parsed back into JSON and inspected key by key, so formatting does not matter. Replies to
 * summary and item requests are JSON inside a JSON string: the outer envelope is read first and
 * the model's text is parsed after it, and each stage has its own error messages. Streamed chat
 * takes another path, where a decoder turns one line at a time into a delta, nothing or a thrown
 * error.
 */
#include "Integrations/LanguageModels/Config/CloudProviderConfig.h"
#include "Integrations/LanguageModels/Config/CloudProviderConfigError.h"
#include "Integrations/LanguageModels/Prompts/ArtifactPrompts.h"
#include "Integrations/LanguageModels/Wire/GeminiShape.h"
#include "ShapeTestSupport.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace Corvane {
namespace {

using namespace Testing;

// Wraps a model text in a reply envelope. The text is assigned through the JSON library, which
// escapes it, so it may itself be JSON with quotes or something malformed without breaking the
// envelope.
QByteArray candidate(const std::string &text, const char *finishReason = "STOP")
{
    Json body = Json::parse(R"({"candidates":[{"content":{"role":"model","parts":[{}]}}]})");
    body["candidates"][0]["content"]["parts"][0]["text"] = text;
    body["candidates"][0]["finishReason"] = finishReason;
    return QByteArray::fromStdString(body.dump());
}

// Searches depth first through nested objects and arrays and stops at the first match. Only keys
// are compared, so a string value with the same text does not count, and a plain value yields
// false.
bool containsKey(const Json &json, const std::string &key)
{
    if (json.is_object()) {
        for (const auto &[k, v] : json.items()) {
            if (k == key || containsKey(v, key))
                return true;
        }
    } else if (json.is_array()) {
        for (const auto &v : json) {
            if (containsKey(v, key))
                return true;
        }
    }
    return false;
}

TEST(GeminiShapeTest, ConfigurationKeepsTheKeyOutOfTheURL)
{
    const auto config = CloudProviderConfig::googleGemini(QStringLiteral("Gemini"), QStringLiteral("gemini-2.5-flash"),
                                                          QStringLiteral("SECRET"));
    // The model name is part of the path, which is why the chat body further down has no "model"
    // key.
    EXPECT_TRUE(config.endpointURL.path().endsWith(QStringLiteral("/v1beta/models/gemini-2.5-flash:generateContent")));
    EXPECT_FALSE(config.endpointURL.hasQuery());
    ASSERT_TRUE(config.chatEndpointURL);
    EXPECT_TRUE(config.chatEndpointURL->path().endsWith(QStringLiteral(":streamGenerateContent")));
    // Compares the whole query, so a key added as a second parameter would fail here as well. With
    // alt=sse the reply comes as server-sent events, the "data:" lines that the stream decoder
    // reads.
    EXPECT_EQ(QUrlQuery(*config.chatEndpointURL).queryItems(),
              (QList<std::pair<QString, QString>>{{QStringLiteral("alt"), QStringLiteral("sse")}}));
    EXPECT_FALSE(config.endpointURL.toString().contains(QStringLiteral("SECRET")));
    EXPECT_FALSE(config.chatEndpointURL->toString().contains(QStringLiteral("SECRET")));
    EXPECT_EQ(config.authHeader, (CloudProviderConfig::AuthHeader{QStringLiteral("x-goog-api-key"), std::nullopt}));
    EXPECT_FALSE(config.streamEndpointURL);
    EXPECT_FALSE(config.parseChatFallbackResponse);

    // The model name goes into the URL path, and one with a space is refused with an exception.
    EXPECT_THROW(
        CloudProviderConfig::googleGemini(QStringLiteral("G"), QStringLiteral("gemini 2.5"), QStringLiteral("k")),
        CloudProviderConfigError);
}

TEST(GeminiShapeTest, ArtefactBodyCarriesTheCleanedSchema)
{
    const Json summary = body(GeminiShape::buildBody(sampleInput(), QStringLiteral("Focus"), StructuredShape::summary));
    EXPECT_EQ(summary["generationConfig"]["responseMimeType"], "application/json");
    EXPECT_EQ(summary["generationConfig"]["maxOutputTokens"], 4096);
    // Looks through the whole body, because the key could sit at any depth of the schema. The
    // maxItems check below shows that the cleaning leaves other constraints in place.
    EXPECT_FALSE(containsKey(summary, "additionalProperties"));
    EXPECT_EQ(summary["generationConfig"]["responseSchema"]["properties"]["highlights"]["maxItems"], 5);
    EXPECT_FALSE(summary["systemInstruction"].contains("role"));
    EXPECT_EQ(QString::fromStdString(summary["systemInstruction"]["parts"][0]["text"]),
              ArtifactPrompts::jsonReplyPrompt(StructuredShape::summary, QStringLiteral("Focus")));
    EXPECT_EQ(summary["contents"][0]["role"], "user");

    const Json items = body(
        GeminiShape::buildBody(sampleInput(), QStringLiteral("Focus"), StructuredShape::actionItems));
    const Json &itemSchema = items["generationConfig"]["responseSchema"]["properties"]["items"]["items"];
    // Required and nullable go together: all three keys have to be present, and an unknown date is
    // given as null.
    EXPECT_EQ(itemSchema["required"], Json::parse(R"(["text","assigneeName","dueDate"])"));
    EXPECT_EQ(itemSchema["properties"]["dueDate"]["type"], Json::parse(R"(["string","null"])"));
    // The template shapes the summary prompt only: with "Focus" or with a null string, the action
    // item body is the same.
    EXPECT_EQ(items, body(GeminiShape::buildBody(sampleInput(), QString(), StructuredShape::actionItems)));
}

TEST(GeminiShapeTest, ChatBody)
{
    const Json chat = body(GeminiShape::buildChatBody(
        {{ChatRole::user, QStringLiteral("q1")}, {ChatRole::assistant, QStringLiteral("a1")}}, QString(),
        QStringLiteral("q2")));
    // Two turns of history plus the new message, which is appended last.
    ASSERT_EQ(chat["contents"].size(), 3u);
    EXPECT_EQ(chat["contents"][0]["role"], "user");
    // Gemini calls the assistant's role "model".
    EXPECT_EQ(chat["contents"][1]["role"], "model");
    EXPECT_EQ(chat["contents"][2]["parts"][0]["text"], "q2");
    // A null system prompt leaves the key out entirely.
    EXPECT_FALSE(chat.contains("systemInstruction"));
    EXPECT_FALSE(chat.contains("model"));
    EXPECT_EQ(chat["generationConfig"]["maxOutputTokens"], 4096);
}

TEST(GeminiShapeTest, ReaderOutcomes)
{
    const auto failed = [](const char *text) { return SummaryError::providerFailed(QString::fromUtf8(text)); };
    // A row either names the exact error or, with expected unset, gives a prefix. The prefix
    // serves messages that end in variable detail after the bracket. A row without an expected
    // error must set it, as the check below reads it.
    struct Case
    {
        const char *name;
        QByteArray reply;
        std::optional<SummaryError> expected;
        const char *prefix = nullptr;
    };
    // Some rows turn on the order of the checks. "recitation" carries "{}" as its text and would
    // end as a missing items field if the finish reason were not looked at first. MAX_TOKENS gets
    // no such treatment, so "noItems" reports the missing field. "array" holds valid JSON, yet
    // anything but an object is reported as invalid content.
    const std::vector<Case> cases{
        {"notJson", "<", std::nullopt, "Gemini: response not JSON ("},
        {"notObject", "1", failed("Gemini: response not an object")},
        {"permissionDenied", R"({"error":{"status":"PERMISSION_DENIED","message":"whatever"}})",
         SummaryError::guardrailViolation()},
        {"blockedMessage", R"({"error":{"status":"INVALID_ARGUMENT","message":"Content BLOCKED"}})",
         SummaryError::guardrailViolation()},
        {"noStatus", R"({"error":{"message":"quota"}})", failed("Gemini: UNKNOWN - quota")},
        {"promptBlocked", R"({"promptFeedback":{"blockReason":"OTHER"}})", SummaryError::guardrailViolation()},
        {"noCandidates", R"({"candidates":[]})", failed("Gemini: missing candidates[0]")},
        {"recitation", candidate("{}", "RECITATION"), SummaryError::guardrailViolation()},
        {"noText", R"({"candidates":[{"content":{"parts":[{"inlineData":{}}]}}]})",
         failed("Gemini: missing candidates[0].content.parts[0].text")},
        {"array", candidate("[1]"), std::nullopt, "Gemini: content JSON invalid ("},
        {"noItems", candidate(R"({"summary":"x"})", "MAX_TOKENS"), failed("Gemini: missing items field")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto error = summaryFailure([&] { GeminiShape::parseActionItems(c.reply); });
        ASSERT_TRUE(error);
        if (c.expected)
            EXPECT_EQ(*error, *c.expected) << error->message().toStdString();
        else
            EXPECT_TRUE(error->providerFailure().startsWith(QString::fromUtf8(c.prefix)))
                << error->message().toStdString();
    }

    // The first entry survives with its empty assignee and its impossible date, month 13, both
    // turned into unset values. The second has no text and is dropped, which leaves one item.
    const auto items = GeminiShape::parseActionItems(
        candidate(R"({"items":[{"text":"Do","assigneeName":"","dueDate":"2025-13-45"},{"assigneeName":"x"}]})"));
    ASSERT_EQ(items.size(), 1);
    EXPECT_FALSE(items[0].assigneeName);
    EXPECT_FALSE(items[0].dueDate);
    // The schema asks for at most five highlights, but the reader does not enforce that: all seven
    // come back.
    EXPECT_EQ(GeminiShape::parseSummary(candidate(R"({"summary":"S","highlights":["1","2","3","4","5","6","7"]})"))
                  .highlights.size(),
              7);
}

TEST(GeminiShapeTest, ChatStreamDecoder)
{
    using D = std::optional<ChatStreamDelta>;
    // The texts of several parts in one line are joined into a single delta, "Hel" and "lo" giving
    // "Hello".
    EXPECT_EQ(GoogleGeminiChatStreamDecoder::decode(
                  R"(data: {"candidates":[{"content":{"parts":[{"text":"Hel"},{"text":"lo"}]}}]})"),
              D(ChatStreamDelta{QStringLiteral("Hello")}));
    // None of these lines is an error: the end marker, a blank line, another event field and a
    // part without text each give no delta.
    for (const char *nothing : {"data: [DONE]", "", "event: x", R"(data: {"candidates":[{"content":{"parts":[{}]}}]})"})
        EXPECT_EQ(GoogleGeminiChatStreamDecoder::decode(QString::fromUtf8(nothing)), D()) << nothing;
    // An error inside the stream is thrown and not returned; its message uses the status and text
    // but not the numeric code.
    EXPECT_EQ(thrown<ChatError>([] {
                  GoogleGeminiChatStreamDecoder::decode(
                      R"(data: {"error":{"code":429,"status":"RESOURCE_EXHAUSTED","message":"Quota"}})");
              }),
              ChatError::providerFailed(QStringLiteral("Gemini: RESOURCE_EXHAUSTED - Quota")));
}

} // namespace
} // namespace Corvane
