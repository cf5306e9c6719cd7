#include "Integrations/LanguageModels/Config/CloudProviderConfig.h"
#include "Integrations/LanguageModels/Prompts/ArtifactPrompts.h"
#include "Integrations/LanguageModels/Providers/CloudLLMSummaryProvider.h"
#include "Platform/Http/HttpSession.h"
#include "ProviderTestSupport.h"
#include "ShapeTestSupport.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace Corvane {
namespace {

using namespace Testing;
using namespace SummaryEvent;

class CloudLLMSummaryProviderTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server.listen()); }

    CloudLLMSummaryProvider provider(const CloudProviderConfig &config,
                                     std::shared_ptr<HttpSession> session = CloudLLMSummaryProvider::makeSession())
    {
        return CloudLLMSummaryProvider(onStub(config, server), std::move(session));
    }

    template<typename T>
    std::optional<SummaryError> failure(QCoro::Task<T> task)
    {
        return summaryFailure([&] { runTask(std::move(task), 10s); });
    }

    HttpTestServer server;
    const QString key = QStringLiteral("sk-SECRET-123");
};

QByteArray anthropicTool(const char *name, const char *input)
{
    return QByteArray(
               R"({"id":"msg_1","type":"message","role":"assistant","stop_reason":"tool_use","content":[{"type":"tool_use","id":"t1","name":")")
        + name + R"(","input":)" + input + "}]}";
}

QByteArray openAIContent(const Json &artefact)
{
    Json body = Json::parse(R"({"choices":[{"message":{"role":"assistant"}}]})");
    body["choices"][0]["message"]["content"] = artefact.is_string() ? artefact : Json(artefact.dump());
    return QByteArray::fromStdString(body.dump());
}

TEST_F(CloudLLMSummaryProviderTest, AnthropicArtefactsWithTheirExactRequests)
{
    server.route("POST", QStringLiteral("/v1/messages"), [](const RecordedRequest &request) {
        const std::string tool = request.json()["tool_choice"]["name"];
        if (tool == "generate_summary")
            return HttpReply::json(anthropicTool("generate_summary", R"({"summary":"**S**","highlights":["a","b"]})"));
        if (tool == "extract_action_items")
            return HttpReply::json(anthropicTool(
                "extract_action_items", R"({"items":[{"text":"Ship","assigneeName":"Ana","dueDate":"2025-03-07"}]})"));
        return HttpReply::json(anthropicTool("extract_decisions", R"({"items":[{"text":"Go","madeBy":null}]})"));
    });
    auto claude = provider(
        CloudProviderConfig::anthropic(QStringLiteral("Claude"), QStringLiteral("claude-haiku-4-5"), key));
    EXPECT_TRUE(runTask(claude.isAvailable()));
    EXPECT_EQ(claude.displayName(), QStringLiteral("Claude"));

    const auto summary = runTask(claude.summarize(sampleInput(), QStringLiteral("Be brief")));
    EXPECT_EQ(summary, (SummaryResult{QStringLiteral("**S**"), {QStringLiteral("a"), QStringLiteral("b")}}));
    const auto items = runTask(claude.extractActionItems(sampleInput()));
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].assigneeName, QStringLiteral("Ana"));
    const auto decisions = runTask(claude.extractDecisions(sampleInput()));
    ASSERT_EQ(decisions.size(), 1);
    EXPECT_FALSE(decisions[0].madeBy);

    ASSERT_EQ(server.requests().size(), 3);
    const RecordedRequest &first = server.requests().at(0);
    // Exactly these headers reach the vendor (the transport adds its own few).
    EXPECT_EQ(first.header("x-api-key"), key.toUtf8());
    EXPECT_EQ(first.header("anthropic-version"), "2023-06-01");
    EXPECT_EQ(first.header("content-type"), "application/json");
    EXPECT_EQ(first.header("accept"), "application/json");
    EXPECT_FALSE(first.hasHeader("authorization"));
    const auto body = first.json();
    EXPECT_EQ(body["max_tokens"], 4096);
    EXPECT_EQ(body["model"], "claude-haiku-4-5");
    EXPECT_EQ(QString::fromStdString(body["system"]),
              ArtifactPrompts::toolCallPrompt(StructuredShape::summary, QStringLiteral("Be brief")));
    EXPECT_TRUE(body["tools"][0]["input_schema"].is_object());
    // Action items and decisions never carry the user's instructions.
    EXPECT_EQ(QString::fromStdString(server.requests().at(1).json()["system"]), ArtifactPrompts::toolCallActionItems());
}

TEST_F(CloudLLMSummaryProviderTest, OpenAICompatibleAndLocalServers)
{
    server.route("POST", QStringLiteral("/v1/chat/completions"),
                 HttpReply::json(openAIContent(Json::parse(R"({"summary":"S","highlights":[]})"))));
    auto openAI = provider(CloudProviderConfig::openAI(QStringLiteral("O"), QStringLiteral("gpt-4o-mini"), key));
    EXPECT_EQ(runTask(openAI.summarize(sampleInput(), std::nullopt)).summary, QStringLiteral("S"));
    const RecordedRequest &request = server.requests().at(0);
    EXPECT_EQ(request.header("authorization"), "Bearer " + key.toUtf8());
    EXPECT_EQ(request.json()["response_format"]["json_schema"]["name"], "summary");
    EXPECT_EQ(QString::fromStdString(request.json()["messages"][0]["content"]), ArtifactPrompts::jsonReplySummary());

    Json ollamaReply = Json::parse(R"({"model":"llama3.2","message":{"role":"assistant"},"done":true})");
    ollamaReply["message"]["content"] = R"({"items":[{"text":"Call Bo","assigneeName":null,"dueDate":null}]})";
    server.route("POST", QStringLiteral("/api/chat"), HttpReply::json(ollamaReply));
    CloudLLMSummaryProvider ollama(CloudProviderConfig::ollama(QStringLiteral("L"), server.url().toString(),
                                                               QStringLiteral("llama3.2"), QString()));
    const auto items = runTask(ollama.extractActionItems(sampleInput()));
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].text, QStringLiteral("Call Bo"));
    const auto sent = server.requests(QStringLiteral("/api/chat")).at(0).json();
    EXPECT_EQ(sent["format"], "json");
    EXPECT_EQ(sent["stream"], false);

    // A custom header of the same name replaces the credential header.
    server.route("POST", QStringLiteral("/v1/chat/completions"),
                 HttpReply::json(openAIContent(Json::parse(R"({"items":[]})"))));
    CloudLLMSummaryProvider custom(CloudProviderConfig::customOpenAICompatible(
        QStringLiteral("C"), server.url(QStringLiteral("/v1/")).toString(), QStringLiteral("m"), key,
        {{QStringLiteral("authorization"), QStringLiteral("Token mine")}}));
    EXPECT_TRUE(runTask(custom.extractDecisions(sampleInput())).isEmpty());
    EXPECT_EQ(server.requests().last().header("authorization"), "Token mine");
}

TEST_F(CloudLLMSummaryProviderTest, GeminiArtefactWithTheKeyInItsHeader)
{
    Json reply = Json::parse(R"({"candidates":[{"content":{"role":"model","parts":[{}]},"finishReason":"STOP"}]})");
    reply["candidates"][0]["content"]["parts"][0]["text"] = R"({"items":[{"text":"Decide","madeBy":"Team"}]})";
    server.route("POST", QStringLiteral("/v1beta/models/gemini-2.5-flash:generateContent"), HttpReply::json(reply));
    auto gemini = provider(
        CloudProviderConfig::googleGemini(QStringLiteral("G"), QStringLiteral("gemini-2.5-flash"), key));
    const auto decisions = runTask(gemini.extractDecisions(sampleInput()));
    ASSERT_EQ(decisions.size(), 1);
    EXPECT_EQ(decisions[0].madeBy, QStringLiteral("Team"));
    const RecordedRequest &request = server.requests().at(0);
    EXPECT_EQ(request.header("x-goog-api-key"), key.toUtf8());
    EXPECT_TRUE(request.query.isEmpty());
    EXPECT_EQ(request.json()["generationConfig"]["responseMimeType"], "application/json");
}

TEST_F(CloudLLMSummaryProviderTest, StatusRowsAndTheirLogLines)
{
    struct Case
    {
        int status;
        const char *reason;
        const char *logLine;
    };
    const std::vector<Case> cases{
        {401, "auth failed (401)", "Auth failed (401) for anthropic"},
        {403, "HTTP 403", "HTTP 403 for anthropic"},
        {404, "HTTP 404", "HTTP 404 for anthropic"},
        {429, "rate limited (429)", "Rate limited (429) for anthropic"},
        {500, "server error (500)", "Server error (500) for anthropic"},
        {503, "server error (503)", "Server error (503) for anthropic"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        LogCapture logs(LogCapture::Reveal::everything);
        server.route("POST", QStringLiteral("/v1/messages"),
                     HttpReply::json(QByteArray(R"({"type":"error","error":{"type":"x","message":"y"}})"), c.status));
        auto claude = provider(CloudProviderConfig::anthropic(QStringLiteral("C"), QStringLiteral("m"), key));
        EXPECT_EQ(failure(claude.summarize(sampleInput(), std::nullopt)),
                  SummaryError::providerFailed(QString::fromUtf8(c.reason)));
        EXPECT_TRUE(logs.contains(QString::fromUtf8(c.logLine))) << logs.lines().join(u'\n').toStdString();
        EXPECT_FALSE(logs.contains(key));
    }
}

TEST_F(CloudLLMSummaryProviderTest, BadAnswersAndBrokenTransports)
{
    auto openAI = [&](std::shared_ptr<HttpSession> session = CloudLLMSummaryProvider::makeSession()) {
        return provider(CloudProviderConfig::openAI(QStringLiteral("O"), QStringLiteral("gpt-4o"), key), session);
    };
    // Garbage bytes, a refusal and a fenced body.
    server.route("POST", QStringLiteral("/v1/chat/completions"), HttpReply::raw(200, "\x01\x02garbage", "text/plain"));
    const auto garbage = failure(openAI().summarize(sampleInput(), std::nullopt));
    ASSERT_TRUE(garbage);
    EXPECT_TRUE(garbage->providerFailure().startsWith(QStringLiteral("OpenAI: response not JSON (")));

    server.route("POST", QStringLiteral("/v1/chat/completions"),
                 HttpReply::json(QByteArray(R"({"choices":[{"message":{"refusal":"I can't help with that."}}]})")));
    EXPECT_EQ(failure(openAI().summarize(sampleInput(), std::nullopt)), SummaryError::guardrailViolation());

    server.route("POST", QStringLiteral("/v1/chat/completions"),
                 HttpReply::json(openAIContent(Json("```json\n{\"summary\":\"S\"}\n```"))));
    const auto fenced = failure(openAI().summarize(sampleInput(), std::nullopt));
    ASSERT_TRUE(fenced);
    EXPECT_TRUE(fenced->providerFailure().startsWith(QStringLiteral("OpenAI: content JSON invalid (")));

    // A stalled server, then nobody listening.
    server.route("POST", QStringLiteral("/v1/chat/completions"), HttpReply::hang());
    EXPECT_EQ(failure(openAI(std::make_shared<HttpSession>(HttpSession::Configuration{30s, 400ms}))
                          .summarize(sampleInput(), std::nullopt)),
              SummaryError::providerFailed(QStringLiteral("timeout")));
    QUrl gone;
    {
        HttpTestServer closed;
        ASSERT_TRUE(closed.listen());
        gone = closed.url(QStringLiteral("/v1/chat/completions"));
    }
    CloudProviderConfig nowhere = CloudProviderConfig::openAI(QStringLiteral("O"), QStringLiteral("gpt-4o"), key);
    nowhere.endpointURL = gone;
    CloudLLMSummaryProvider unreachable(nowhere);
    EXPECT_EQ(failure(unreachable.extractDecisions(sampleInput())),
              SummaryError::providerFailed(QStringLiteral("cannot reach provider")));
}

TEST_F(CloudLLMSummaryProviderTest, AnthropicStreamedSummary)
{
    server.route("POST", QStringLiteral("/v1/messages"),
                 HttpReply::events(pieces(withCrlf(recorded(QStringLiteral("anthropic-stream.sse"))), 23), 1ms));
    auto claude = provider(CloudProviderConfig::anthropic(QStringLiteral("C"), QStringLiteral("m"), key));
    const auto events = collect(claude.streamSummary(sampleInput(), QStringLiteral("Focus")));
    EXPECT_EQ(
        events,
        (std::vector<SummaryStreamEvent>{Started{}, Delta{QStringLiteral("Café — ")}, Delta{QStringLiteral("ready")},
                                         Completed{SummaryResult{QStringLiteral("Café — ready"), {}}}}));
    const auto body = server.requests().at(0).json();
    EXPECT_EQ(body["stream"], true);
    EXPECT_EQ(server.requests().at(0).header("accept"), "text/event-stream");
    EXPECT_EQ(QString::fromStdString(body["system"]),
              ArtifactPrompts::joinInstructions(ArtifactPrompts::streamedTextSummary(), QStringLiteral("Focus")));

    // An error event in the middle fails the summary instead of finishing it.
    server.route(
        "POST", QStringLiteral("/v1/messages"),
        HttpReply::events({"event: content_block_delta\r\ndata: {\"type\":\"content_block_delta\",\"delta\":"
                           "{\"type\":\"text_delta\",\"text\":\"Par\"}}\r\n\r\n",
                           "event: error\r\ndata: {\"type\":\"error\",\"error\":{\"type\":\"overloaded_error\","
                           "\"message\":\"Overloaded\"}}\r\n\r\n"},
                          2ms));
    const auto failed = collect(claude.streamSummary(sampleInput(), std::nullopt));
    EXPECT_EQ(failed.back(),
              SummaryStreamEvent(
                  Failed{SummaryError::providerFailed(QStringLiteral("Anthropic: overloaded_error - Overloaded"))}));
}

TEST_F(CloudLLMSummaryProviderTest, StreamFramingRules)
{
    // A decoder that records what it is handed: "T..." is terminal.
    auto handed = std::make_shared<QStringList>();
    CloudProviderConfig config = CloudProviderConfig::anthropic(QStringLiteral("C"), QStringLiteral("m"), key);
    config.decodeStreamLine = [handed](const QString &data) -> std::optional<SummaryStreamDelta> {
        handed->append(data);
        if (data == QLatin1String("skip"))
            return std::nullopt;
        return SummaryStreamDelta{data == QLatin1String("empty") ? QString() : data, data.startsWith(u'T')};
    };
    struct Case
    {
        const char *name;
        std::vector<QByteArray> chunks;
        QStringList handed;
        QString summary;
    };
    const std::vector<Case> cases{
        {"joinedDataLines", {"data: A\r\ndata:B\r\n\r\n"}, {"A\nB"}, "A\nB"},
        {"otherFieldsIgnored", {"event: x\nid: 1\n: c\ndata: A\n\n"}, {"A"}, "A"},
        {"lastEventWithoutBlankLine", {"data: A\n\ndata: B"}, {"A", "B"}, "AB"},
        {"terminalStopsReading", {"data: A\n\ndata: T1\n\n", "data: C\n\n"}, {"A", "T1"}, "AT1"},
        {"emptyAndNothingSkipped", {"data: empty\n\ndata: skip\n\ndata: A\n\n"}, {"empty", "skip", "A"}, "A"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        handed->clear();
        server.route("POST", QStringLiteral("/v1/messages"), HttpReply::events(c.chunks, 30ms));
        auto claude = provider(config);
        const auto events = collect(claude.streamSummary(sampleInput(), std::nullopt));
        EXPECT_EQ(*handed, c.handed);
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back(), SummaryStreamEvent(Completed{SummaryResult{c.summary, {}}}));
    }

    // A refused stream request: no log line, one Failed event.
    LogCapture logs;
    server.route("POST", QStringLiteral("/v1/messages"), HttpReply::json(QByteArray("{}"), 429));
    auto claude = provider(config);
    EXPECT_EQ(collect(claude.streamSummary(sampleInput(), std::nullopt)),
              (std::vector<SummaryStreamEvent>{
                  Started{}, Failed{SummaryError::providerFailed(QStringLiteral("rate limited (429)"))}}));
    EXPECT_TRUE(logs.linesContaining(QStringLiteral("429")).isEmpty());
}

TEST_F(CloudLLMSummaryProviderTest, KindsWithoutAStreamArriveWhole)
{
    server.route("POST", QStringLiteral("/openai/v1/chat/completions"),
                 HttpReply::json(openAIContent(Json::parse(R"({"summary":"Whole","highlights":["h"]})"))));
    auto groq = provider(CloudProviderConfig::groq(QStringLiteral("G"), QStringLiteral("m"), key));
    EXPECT_EQ(collect(groq.streamSummary(sampleInput(), std::nullopt)),
              (std::vector<SummaryStreamEvent>{
                  Started{}, Completed{SummaryResult{QStringLiteral("Whole"), {QStringLiteral("h")}}}}));
    EXPECT_EQ(server.requests().at(0).header("accept"), "application/json");
}

} // namespace
} // namespace Corvane
