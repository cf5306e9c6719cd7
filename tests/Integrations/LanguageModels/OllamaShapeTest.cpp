/*
 * Checks the translation between the program's requests and Ollama's chat format on bytes in
 * memory, with no server. Request bodies are parsed back and compared as JSON, and replies are
 * written as text and handed to the readers. Artefact readers fail with SummaryError and chat
 * readers with ChatError, so each group is caught by its own helper. The last test covers how a
 * base address becomes an endpoint, and what a finished configuration holds.
 */
#include "Integrations/LanguageModels/Config/CloudProviderConfig.h"
#include "Integrations/LanguageModels/Config/CloudProviderConfigError.h"
#include "Integrations/LanguageModels/Config/OllamaEndpoints.h"
#include "Integrations/LanguageModels/Prompts/ArtifactPrompts.h"
#include "Integrations/LanguageModels/Wire/OllamaShape.h"
#include "ShapeTestSupport.h"

#include <gtest/gtest.h>

namespace Corvane {
namespace {

using namespace Testing;

// Builds the smallest whole reply around the content. The text goes in through the JSON library,
// so its quotes are escaped: {"summary":"S"} arrives as a string that the artefact reader has to
// parse a second time.
QByteArray messageReply(const std::string &content)
{
    Json body = Json::parse(R"({"model":"m","message":{"role":"assistant"},"done":true})");
    body["message"]["content"] = content;
    return QByteArray::fromStdString(body.dump());
}

TEST(OllamaShapeTest, Bodies)
{
    const Json items = body(OllamaShape::buildBody(sampleInput(), QStringLiteral("Focus"), StructuredShape::actionItems,
                                                   QStringLiteral("llama3")));
    EXPECT_EQ(items["model"], "llama3");
    EXPECT_EQ(items["format"], "json");
    EXPECT_EQ(items["stream"], false);
    EXPECT_EQ(items["options"], Json::parse(R"({"num_predict":4096})"));
    ASSERT_EQ(items["messages"].size(), 2u);
    // "Focus" was passed to buildBody, yet the expected action item prompt takes no such argument,
    // so the focus must not alter it.
    EXPECT_EQ(QString::fromStdString(items["messages"][0]["content"]), ArtifactPrompts::jsonReplyActionItems());
    EXPECT_EQ(QString::fromStdString(items["messages"][1]["content"]),
              ArtifactPrompts::renderTranscript(sampleInput()));

    // The system prompt is empty, so no system message is sent. The history comes first and the
    // new question last, which gives exactly two messages.
    const Json chat = body(OllamaShape::buildChatBody({{ChatRole::assistant, QStringLiteral("a")}}, QString(),
                                                      QStringLiteral("q"), QStringLiteral("llama3")));
    EXPECT_EQ(chat["messages"], Json::parse(R"([{"role":"assistant","content":"a"},{"role":"user","content":"q"}])"));
    EXPECT_EQ(chat["stream"], true);
    // Chat answers are free text, and a "json" format would hold the model to JSON output.
    EXPECT_FALSE(chat.contains("format"));
}

TEST(OllamaShapeTest, ReaderFailures)
{
    const auto failed = [](const char *text) { return SummaryError::providerFailed(QString::fromUtf8(text)); };
    EXPECT_EQ(summaryFailure([] { OllamaShape::parseSummary(R"({"error":"model 'x' not found"})"); }),
              failed("Ollama: model 'x' not found"));
    EXPECT_EQ(summaryFailure([] { OllamaShape::parseSummary(R"({"message":{}})"); }),
              failed("Ollama: missing message.content"));
    EXPECT_EQ(summaryFailure([] { OllamaShape::parseSummary("[]"); }), failed("Ollama: response not an object"));
    // [1,2] is valid JSON but not an object, and this reader reports it under the same prefix as
    // broken JSON. The optional is asserted before it is dereferenced.
    const auto array = summaryFailure([] { OllamaShape::parseSummary(messageReply("[1,2]")); });
    ASSERT_TRUE(array);
    EXPECT_TRUE(array->providerFailure().startsWith(QStringLiteral("Ollama: content JSON invalid (")));
    EXPECT_EQ(summaryFailure([] { OllamaShape::parseDecisions(messageReply(R"({"x":1})")); }),
              failed("Ollama: missing items field"));
    // A reply without highlights is accepted and gives an empty list, not an error.
    EXPECT_EQ(OllamaShape::parseSummary(messageReply(R"({"summary":"S"})")), (SummaryResult{QStringLiteral("S"), {}}));
}

TEST(OllamaShapeTest, ChatLinesAndWholeReplies)
{
    using D = std::optional<ChatStreamDelta>;
    EXPECT_EQ(OllamaShape::decodeChatStreamLine(R"({"message":{"role":"assistant","content":"Hi"},"done":false})"),
              D(ChatStreamDelta{QStringLiteral("Hi")}));
    // These lines give an empty optional instead of an exception, so a blank or damaged line does
    // not end a stream. Text on a line with done set to true is dropped as well.
    for (const char *nothing : {R"({"message":{"content":"late"},"done":true})",
                                R"({"message":{"content":""},"done":false})", "{broken", "", "  \t"})
        EXPECT_EQ(OllamaShape::decodeChatStreamLine(QString::fromUtf8(nothing)), D()) << nothing;
    // An error object in the stream throws with the "Ollama: " prefix, while the whole-reply
    // reader below passes on the bare text.
    EXPECT_EQ(thrown<ChatError>([] { OllamaShape::decodeChatStreamLine(R"({"error":"out of memory"})"); }),
              ChatError::providerFailed(QStringLiteral("Ollama: out of memory")));

    // Empty content is a valid answer, not a missing one. A null and an empty QString compare
    // equal, so either passes.
    EXPECT_EQ(OllamaShape::parseChatFallbackResponse(messageReply("")), QString());
    EXPECT_EQ(thrown<ChatError>([] { OllamaShape::parseChatFallbackResponse(R"({"error":"bare text"})"); }),
              ChatError::providerFailed(QStringLiteral("bare text")));
    EXPECT_EQ(thrown<ChatError>([] { OllamaShape::parseChatFallbackResponse("nope"); }),
              ChatError::providerFailed(QStringLiteral("response not JSON")));
}

TEST(OllamaShapeTest, EndpointsAndInvalidBases)
{
    // One trailing slash is trimmed before the path is added. With two, one remains and the result
    // has "//api/chat".
    EXPECT_EQ(OllamaEndpoints::chatURL(QStringLiteral("http://box:11434/")),
              QUrl(QStringLiteral("http://box:11434/api/chat")));
    EXPECT_EQ(OllamaEndpoints::chatURL(QStringLiteral("http://box:11434//")),
              QUrl(QStringLiteral("http://box:11434//api/chat")));
    EXPECT_EQ(OllamaEndpoints::tagsURL(QStringLiteral("http://box/prefix")),
              QUrl(QStringLiteral("http://box/prefix/api/tags")));
    EXPECT_EQ(OllamaEndpoints::chatURL(OllamaEndpoints::defaultBaseURL),
              QUrl(QStringLiteral("http://127.0.0.1:11434/api/chat")));
    // No silent fallback to another server.
    for (const char *bad : {"http://bad host:11434", "", "box:11434", "ftp://box"}) {
        // The bad bases are a host with a space, an empty string, an address whose "box" reads as
        // a scheme, and a scheme other than http. The URL builder answers with an empty result,
        // while the factory throws.
        SCOPED_TRACE(bad);
        EXPECT_FALSE(OllamaEndpoints::chatURL(QString::fromUtf8(bad)));
        EXPECT_THROW(
            CloudProviderConfig::ollama(QStringLiteral("O"), QString::fromUtf8(bad), QStringLiteral("m"), QString()),
            CloudProviderConfigError);
    }
    const auto config = CloudProviderConfig::ollama(QStringLiteral("O"), OllamaEndpoints::defaultBaseURL,
                                                    QStringLiteral("m"), QString());
    EXPECT_FALSE(config.authHeader);
    // One address serves both artefacts and chat, because the stream flag in the body selects the
    // reply form. That is why no separate stream address is set.
    EXPECT_EQ(config.chatEndpointURL, config.endpointURL);
    EXPECT_TRUE(config.decodeChatStreamLine && config.parseChatFallbackResponse);
    EXPECT_FALSE(config.streamEndpointURL);
}

} // namespace
} // namespace Corvane
