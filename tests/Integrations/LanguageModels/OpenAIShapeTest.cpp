/*
 * Checks the chat completions format in both directions on bytes in memory: the bodies built for
 * artefacts and chat, the readers of whole replies, and the decoder of single stream lines. A
 * helper wraps content in the reply envelope, so most reader cases state just the content.
 * Artefact failures are SummaryError values whose provider text starts with "OpenAI: ", while chat
 * failures are ChatError values without that prefix. The last test covers the OpenRouter reader,
 * which looks at a reply's shape first and then chooses how to read it.
 */
#include "Integrations/LanguageModels/Config/CloudProviderConfig.h"
#include "Integrations/LanguageModels/Prompts/ArtifactPrompts.h"
#include "Integrations/LanguageModels/Prompts/CloudArtifactSchemas.h"
#include "Integrations/LanguageModels/Wire/OpenAIShape.h"
#include "Integrations/LanguageModels/Wire/OpenRouterShape.h"
#include "ShapeTestSupport.h"

#include <gtest/gtest.h>

namespace Corvane {
namespace {

using namespace Testing;
using Mode = OpenAIShape::StructuredOutputMode;

// The content field holds text, so a JSON object is dumped to a string first, while a JSON string
// goes in unchanged. Json("[1,2]") is such a string, not an array, which lets a case supply
// content that is fenced or not an object.
QByteArray reply(const Json &content)
{
    Json body = Json::parse(R"({"choices":[{"index":0,"message":{"role":"assistant"}}]})");
    body["choices"][0]["message"]["content"] = content.is_string() ? content : Json(content.dump());
    return QByteArray::fromStdString(body.dump());
}

TEST(OpenAIShapeTest, ResponseFormatFollowsModeAndModel)
{
    struct Case
    {
        const char *model;
        Mode mode;
        bool schema;
    };
    // In automatic mode "gpt-4-turbo" and "gpt-3.5-turbo" get the plain JSON object format, while
    // "gpt-35-turbo", without the dot, and an empty name get the schema. The last two rows show
    // that an explicit mode overrides the model name in both directions.
    const std::vector<Case> cases{
        {"gpt-4o-mini", Mode::automatic, true},  {"GPT-4o", Mode::automatic, true},
        {"gpt-4-turbo", Mode::automatic, false}, {"gpt-3.5-turbo", Mode::automatic, false},
        {"gpt-35-turbo", Mode::automatic, true}, {"", Mode::automatic, true},
        {"gpt-4o", Mode::jsonObject, false},     {"gpt-3.5-turbo", Mode::jsonSchemaStrict, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model);
        const Json sent = body(OpenAIShape::buildBody(sampleInput(), QString(), StructuredShape::actionItems,
                                                      QString::fromUtf8(c.model), c.mode));
        if (c.schema) {
            EXPECT_EQ(sent["response_format"]["type"], "json_schema");
            EXPECT_EQ(sent["response_format"]["json_schema"]["name"], "action_items");
            EXPECT_EQ(sent["response_format"]["json_schema"]["strict"], true);
            // The schema is compared with its decoded source, so editing the schema needs no
            // change here.
            EXPECT_EQ(sent["response_format"]["json_schema"]["schema"],
                      *CloudArtifactSchemas::decode(CloudArtifactSchemas::actionItems));
        } else {
            // Comparing the whole object also proves that no json_schema key is left beside the
            // type.
            EXPECT_EQ(sent["response_format"], Json::parse(R"({"type":"json_object"})"));
        }
    }
}

TEST(OpenAIShapeTest, ArtefactAndChatBodies)
{
    const Json summary = body(OpenAIShape::buildBody(sampleInput(), QStringLiteral("Focus"), StructuredShape::summary,
                                                     QStringLiteral("gpt-4o"), Mode::automatic));
    EXPECT_EQ(summary["max_tokens"], 4096);
    ASSERT_EQ(summary["messages"].size(), 2u);
    // The focus is part of the summary prompt. The decisions request below passes the same focus,
    // but its expected prompt takes none.
    EXPECT_EQ(QString::fromStdString(summary["messages"][0]["content"]),
              ArtifactPrompts::jsonReplyPrompt(StructuredShape::summary, QStringLiteral("Focus")));
    EXPECT_EQ(QString::fromStdString(summary["messages"][1]["content"]),
              ArtifactPrompts::renderTranscript(sampleInput()));
    const Json decisions = body(OpenAIShape::buildBody(
        sampleInput(), QStringLiteral("Focus"), StructuredShape::decisions, QStringLiteral("m"), Mode::jsonObject));
    EXPECT_EQ(QString::fromStdString(decisions["messages"][0]["content"]), ArtifactPrompts::jsonReplyDecisions());

    const Json chat = body(OpenAIShape::buildChatBody({{ChatRole::assistant, QStringLiteral("a")}},
                                                      QStringLiteral("sys"), QStringLiteral("q"), QStringLiteral("m"),
                                                      false));
    // The whole body is compared, so an extra key such as max_tokens or response_format would
    // fail. The order is system prompt, history, then the new question.
    EXPECT_EQ(chat, Json::parse(R"({"model":"m","messages":[{"role":"system","content":"sys"},
        {"role":"assistant","content":"a"},{"role":"user","content":"q"}],"stream":false})"));
    // With no history and an empty system prompt, only the question is left; an empty system
    // message would make the count 2.
    EXPECT_EQ(
        body(OpenAIShape::buildChatBody({}, QString(), QStringLiteral("q"), QStringLiteral("m"), true))["messages"]
            .size(),
        1u);
}

TEST(OpenAIShapeTest, TextThatIsNotValidUnicodeIsRepairedNotDropped)
{
    SummaryInput input = sampleInput();
    // 0xD800 is the first half of a surrogate pair with no second half, which valid UTF-8 cannot
    // express. One such character in a transcript must not cost the whole request.
    input.segments[0].text = QStringLiteral("broken ") + QChar(0xD800) + QStringLiteral(" half");
    const QByteArray sent = OpenAIShape::buildBody(input, QString(), StructuredShape::summary, QStringLiteral("m"),
                                                   Mode::jsonObject);
    ASSERT_FALSE(sent.isEmpty());
    const QString user = QString::fromStdString(body(sent)["messages"][1]["content"]);
    // Only the text on both sides of the broken character is checked, so the test does not fix
    // what replaces it.
    EXPECT_TRUE(user.contains(QStringLiteral("broken ")));
    EXPECT_TRUE(user.contains(QStringLiteral(" half")));
}

TEST(OpenAIShapeTest, ReadsArtefacts)
{
    const auto summary = OpenAIShape::parseSummary(
        reply(Json::parse(R"({"summary":"S","highlights":["1","2","3","4","5","6","7"]})")));
    EXPECT_EQ(summary.summary, QStringLiteral("S"));
    // All seven highlights come through, so the reader sets no limit below that.
    EXPECT_EQ(summary.highlights.size(), 7);
    // One element of the wrong type empties the whole highlights list. The summary itself is still
    // read and no error is thrown.
    EXPECT_TRUE(
        OpenAIShape::parseSummary(reply(Json::parse(R"({"summary":"S","highlights":["a",1]})"))).highlights.isEmpty());

    // Of the three entries, the first keeps its text but loses its date, because "04/03/2025" is
    // not in year-month-day form. The second has no text and is dropped, and the third keeps both,
    // which leaves two items.
    const auto items = OpenAIShape::parseActionItems(reply(Json::parse(
        R"({"items":[{"text":"A","dueDate":"04/03/2025"},{"assigneeName":"x"},{"text":"B","dueDate":"2025-03-04"}]})")));
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].text, QStringLiteral("A"));
    EXPECT_FALSE(items[0].dueDate);
    // A date without a time is read as midnight UTC, not local time.
    EXPECT_EQ(items[1].dueDate, QDateTime(QDate(2025, 3, 4), QTime(0, 0), Qt::UTC));

    // An empty refusal is no refusal.
    Json refusalEmpty = Json::parse(R"({"choices":[{"message":{"refusal":"","content":"{\"items\":[]}"}}]})");
    EXPECT_TRUE(OpenAIShape::parseDecisions(QByteArray::fromStdString(refusalEmpty.dump())).isEmpty());
}

TEST(OpenAIShapeTest, ReaderFailures)
{
    const auto failed = [](const char *text) { return SummaryError::providerFailed(QString::fromUtf8(text)); };
    struct Case
    {
        const char *name;
        QByteArray reply;
        std::optional<SummaryError> expected; // nullopt: check the prefix only
        // Read only when `expected` is empty, so a row with nullopt must set it; the null default
        // would otherwise reach the comparison.
        const char *prefix = nullptr;
    };
    // An error object counts as a guardrail violation if its type is exactly "content_filter" or
    // its message mentions safety or content policy in any letter case. "Content_Filter" with a
    // neutral message is therefore an ordinary failure. An empty error object is filled in as
    // "unknown - no message". Code fences are not stripped, so the fenced row fails as invalid
    // JSON although the text inside is valid.
    const std::vector<Case> cases{
        {"notJson", "garbage\x01", std::nullopt, "OpenAI: response not JSON ("},
        {"notObject", "\"x\"", failed("OpenAI: response not an object")},
        {"contentFilterType", R"({"error":{"type":"content_filter","message":"x"}})",
         SummaryError::guardrailViolation()},
        {"safetyMessage", R"({"error":{"type":"invalid_request_error","message":"Flagged by SAFETY system"}})",
         SummaryError::guardrailViolation()},
        {"policyMessage", R"({"error":{"type":"x","message":"violates our Content Policy"}})",
         SummaryError::guardrailViolation()},
        {"typeCaseDiffers", R"({"error":{"type":"Content_Filter","message":"nope"}})",
         failed("OpenAI: Content_Filter - nope")},
        {"bareError", R"({"error":{}})", failed("OpenAI: unknown - no message")},
        {"noChoices", R"({"choices":[]})", failed("OpenAI: missing choices[0].message")},
        {"refusal", R"({"choices":[{"message":{"refusal":"I can't","content":null}}]})",
         SummaryError::guardrailViolation()},
        {"noContent", R"({"choices":[{"message":{"content":null}}]})", failed("OpenAI: missing message.content")},
        {"fenced", reply(Json("```json\n{\"items\":[]}\n```")), std::nullopt, "OpenAI: content JSON invalid ("},
        {"array", reply(Json("[1,2]")), failed("OpenAI: content not an object")},
        {"itemsNotObjects", reply(Json::parse(R"({"items":["x"]})")), failed("OpenAI: missing items field")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto error = summaryFailure([&] { OpenAIShape::parseActionItems(c.reply); });
        // Stops the test here, because the lines below dereference the optional.
        ASSERT_TRUE(error);
        if (c.expected)
            EXPECT_EQ(*error, *c.expected) << error->message().toStdString();
        else
            EXPECT_TRUE(error->providerFailure().startsWith(QString::fromUtf8(c.prefix)))
                << error->message().toStdString();
    }
    // The summary field is required, whereas unusable highlights merely come back empty.
    EXPECT_EQ(summaryFailure([] { OpenAIShape::parseSummary(reply(Json::parse(R"({"highlights":[]})"))); }),
              failed("OpenAI: missing summary field"));
}

TEST(OpenAIShapeTest, WholeChatReply)
{
    // Empty content is a valid, empty answer; only a missing content field is an error, as the
    // last case here shows.
    EXPECT_EQ(OpenAIShape::parseChatResponse(reply(Json(""))), QString());
    EXPECT_EQ(OpenAIShape::parseChatResponse(reply(Json("Hello"))), QStringLiteral("Hello"));
    // Returns the ChatError thrown while reading the bytes, so each case below is a single
    // comparison.
    const auto chatFailure = [](const QByteArray &bytes) {
        return thrown<ChatError>([&] { OpenAIShape::parseChatResponse(bytes); });
    };
    EXPECT_EQ(chatFailure("nope"), ChatError::providerFailed(QStringLiteral("response not JSON")));
    EXPECT_EQ(chatFailure(R"({"error":{"type":"invalid_api_key","message":"bad"}})"),
              ChatError::providerFailed(QStringLiteral("invalid_api_key - bad")));
    EXPECT_EQ(chatFailure(R"({"choices":[{"message":{}}]})"),
              ChatError::providerFailed(QStringLiteral("missing choices[0].message.content")));
}

TEST(OpenAIShapeTest, StreamLines)
{
    using D = std::optional<ChatStreamDelta>;
    // The space after "data:" is optional, and this line has none.
    EXPECT_EQ(OpenAIShape::decodeChatStreamLine(R"(data:{"choices":[{"delta":{"content":"Hi"}}]})"),
              D(ChatStreamDelta{QStringLiteral("Hi")}));
    // Blanks around the line are trimmed, but the space inside the content stays. Without it the
    // pieces of a streamed answer would run together.
    EXPECT_EQ(OpenAIShape::decodeChatStreamLine(" \tdata: {\"choices\":[{\"delta\":{\"content\":\" x\"}}]}\t"),
              D(ChatStreamDelta{QStringLiteral(" x")}));
    // The end marker, comments, other event fields, a delta with only a role, empty text and
    // broken JSON all give an empty optional. None of them throws, so the caller can go on to the
    // next line.
    for (const char *nothing :
         {"data: [DONE]", ": keep-alive", "event: message", "", R"(data: {"choices":[{"delta":{"role":"assistant"}}]})",
          R"(data: {"choices":[{"delta":{"content":""}}]})", "data: {broken"})
        EXPECT_EQ(OpenAIShape::decodeChatStreamLine(QString::fromUtf8(nothing)), D()) << nothing;
    // An error object is the exception: it throws, so a failure in mid-stream is not mistaken for
    // a line without text.
    EXPECT_EQ(thrown<ChatError>([] {
                  OpenAIShape::decodeChatStreamLine(R"(data: {"error":{"type":"server_error","message":"boom"}})");
              }),
              ChatError::providerFailed(QStringLiteral("server_error - boom")));
}

// In the content block case the empty middle block is left out before joining: "One", "" and "Two"
// give "One\n\nTwo", where keeping it would put four line breaks between the words.
TEST(OpenRouterShapeTest, ReadsEitherReplyShape)
{
    // Chat completions (an error reply is read by the OpenAI reader).
    EXPECT_EQ(OpenRouterShape::parseSummary(reply(Json::parse(R"({"summary":"S","highlights":[]})"))).summary,
              QStringLiteral("S"));
    // This object has neither `choices` nor `content`, yet its error key is enough to send it to
    // the OpenAI reader, hence the "OpenAI: " prefix.
    EXPECT_EQ(summaryFailure([] { OpenRouterShape::parseSummary(R"({"error":{"type":"t","message":"m"}})"); }),
              SummaryError::providerFailed(QStringLiteral("OpenAI: t - m")));
    // Both keys: chat completions wins.
    EXPECT_EQ(OpenRouterShape::detect(R"({"choices":[],"content":[]})"), OpenRouterShape::ReplyShape::chatCompletions);
    // Content blocks without the tool: the joined text becomes the summary.
    EXPECT_EQ(
        OpenRouterShape::parseSummary(
            R"({"content":[{"type":"text","text":"One"},{"type":"text","text":""},{"type":"text","text":"Two"}]})"),
        (SummaryResult{QStringLiteral("One\n\nTwo"), {}}));
    // With no error key either, no reader fits, and the failure names OpenRouter instead.
    EXPECT_EQ(summaryFailure([] { OpenRouterShape::parseSummary(R"({"id":"x"})"); }),
              SummaryError::providerFailed(
                  QStringLiteral("OpenRouter: unrecognised response shape (no `choices` or `content` array)")));
}

} // namespace
} // namespace Corvane
