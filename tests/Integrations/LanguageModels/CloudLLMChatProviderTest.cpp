#include "Integrations/LanguageModels/Config/CloudProviderConfig.h"
#include "Integrations/LanguageModels/Providers/CloudLLMChatProvider.h"
#include "Platform/Http/HttpSession.h"
#include "ProviderTestSupport.h"
#include "ScriptedProviders.h"

#include "support/ConnectionAttempts.h"
#include "support/LogCapture.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace Corvane {
namespace {

using namespace Testing;
using namespace ChatEvent;

const QList<ChatTurn> kHistory{{ChatRole::user, QStringLiteral("Hi")}, {ChatRole::assistant, QStringLiteral("Hello")}};

class CloudLLMChatProviderTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server.listen()); }

    std::vector<ChatStreamEvent> chat(const CloudProviderConfig &config,
                                      std::shared_ptr<HttpSession> session = CloudLLMChatProvider::makeSession())
    {
        CloudLLMChatProvider provider(onStub(config, server), std::move(session));
        return collect(provider.streamChat(kHistory, QStringLiteral("Be kind"), QStringLiteral("Café?")));
    }

    HttpTestServer server;
};

TEST_F(CloudLLMChatProviderTest, AnthropicStreamsOverChunkedCrlfEvents)
{
    server.route("POST", QStringLiteral("/v1/messages"),
                 HttpReply::events(pieces(withCrlf(recorded(QStringLiteral("anthropic-stream.sse"))), 37), 2ms));
    const auto events = chat(CloudProviderConfig::anthropic(
        QStringLiteral("Claude"), QStringLiteral("claude-haiku-4-5"), QStringLiteral("sk-ant-SECRET")));
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front(), ChatStreamEvent(Started{}));
    EXPECT_EQ(events.back(), ChatStreamEvent(Completed{QStringLiteral("Café — ready")}));
    EXPECT_EQ(chatText(events), QStringLiteral("Café — ready"));

    ASSERT_EQ(server.requests().size(), 1);
    const RecordedRequest &request = server.requests().at(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.header("x-api-key"), "sk-ant-SECRET");
    EXPECT_EQ(request.header("anthropic-version"), "2023-06-01");
    EXPECT_EQ(request.header("accept"), "text/event-stream");
    EXPECT_EQ(request.header("content-type"), "application/json");
    EXPECT_FALSE(request.hasHeader("authorization"));
    const auto body = request.json();
    EXPECT_EQ(body["model"], "claude-haiku-4-5");
    EXPECT_EQ(body["system"], "Be kind");
    EXPECT_EQ(body["messages"].size(), 3u);
    EXPECT_EQ(body["messages"][2]["content"], "Café?");
}

TEST_F(CloudLLMChatProviderTest, OpenAIStreamsUntilTheBodyEnds)
{
    server.route("POST", QStringLiteral("/v1/chat/completions"),
                 HttpReply::events(pieces(withCrlf(recorded(QStringLiteral("openai-stream.sse"))), 50), 2ms));
    const auto events = chat(
        CloudProviderConfig::openAI(QStringLiteral("OpenAI"), QStringLiteral("gpt-4o"), QStringLiteral("sk-1")));
    EXPECT_EQ(events.back(), ChatStreamEvent(Completed{QStringLiteral("Café ready")}));
    EXPECT_EQ(server.requests().at(0).header("authorization"), "Bearer sk-1");
    EXPECT_EQ(server.requests().at(0).json()["stream"], true);
}

TEST_F(CloudLLMChatProviderTest, GeminiKeyTravelsOnlyInItsHeader)
{
    LogCapture logs(LogCapture::Reveal::everything);
    server.route("POST", QStringLiteral("/v1beta/models/gemini-2.5-flash:streamGenerateContent"),
                 HttpReply::events(pieces(recorded(QStringLiteral("gemini-stream.sse")), 64), 2ms));
    const QString key = QStringLiteral("AIzaSECRETKEY");
    const auto events = chat(
        CloudProviderConfig::googleGemini(QStringLiteral("Gemini"), QStringLiteral("gemini-2.5-flash"), key));
    EXPECT_EQ(events.back(), ChatStreamEvent(Completed{QStringLiteral("Café ready")}));
    const RecordedRequest &request = server.requests().at(0);
    EXPECT_EQ(request.header("x-goog-api-key"), key.toUtf8());
    EXPECT_EQ(request.query.queryItems(),
              (QList<std::pair<QString, QString>>{{QStringLiteral("alt"), QStringLiteral("sse")}}));
    EXPECT_FALSE(request.target.contains(key.toUtf8()));
    EXPECT_EQ(request.json()["contents"][1]["role"], "model");

    // A failing exchange writes log lines: none holds the key.
    server.route("POST", QStringLiteral("/v1beta/models/gemini-2.5-flash:streamGenerateContent"),
                 HttpReply::json(QByteArray("{}"), 403));
    const auto refused = chat(
        CloudProviderConfig::googleGemini(QStringLiteral("Gemini"), QStringLiteral("gemini-2.5-flash"), key));
    EXPECT_EQ(refused.back(), ChatStreamEvent(Failed{ChatError::auth(QStringLiteral("HTTP 403"))}));
    EXPECT_TRUE(logs.contains(QStringLiteral("Auth failed (403) for google")));
    EXPECT_FALSE(logs.contains(key));
}

TEST_F(CloudLLMChatProviderTest, OllamaStreamsJsonLines)
{
    server.route("POST", QStringLiteral("/api/chat"),
                 HttpReply::events(pieces(recorded(QStringLiteral("ollama-chat.ndjson")), 40), 2ms));
    const auto config = CloudProviderConfig::ollama(QStringLiteral("Local"), server.url(QStringLiteral("/")).toString(),
                                                    QStringLiteral("llama3.2"), QString());
    const auto events = chat(config);
    EXPECT_EQ(events.back(), ChatStreamEvent(Completed{QStringLiteral("Café ready")}));
    const RecordedRequest &request = server.requests().at(0);
    EXPECT_EQ(request.path, QStringLiteral("/api/chat"));
    EXPECT_FALSE(request.hasHeader("authorization"));
    EXPECT_EQ(request.json()["messages"][0]["role"], "system");
    EXPECT_EQ(request.json()["options"]["num_predict"], 4096);
}

TEST_F(CloudLLMChatProviderTest, VendorErrorsMidStreamFailTheReply)
{
    struct Case
    {
        const char *name;
        CloudProviderConfig config;
        QString path;
        std::vector<QByteArray> chunks;
        ChatError error;
    };
    const QString k = QStringLiteral("k");
    const std::vector<Case> cases{
        {"anthropic",
         CloudProviderConfig::anthropic(k, QStringLiteral("m"), k),
         QStringLiteral("/v1/messages"),
         {"event: content_block_delta\ndata: "
          "{\"type\":\"content_block_delta\",\"delta\":{\"type\":\"text_delta\",\"text\":\"Par\"}}\n\n",
          "event: error\ndata: "
          "{\"type\":\"error\",\"error\":{\"type\":\"overloaded_error\",\"message\":\"Overloaded\"}}\n\n"},
         ChatError::providerFailed(QStringLiteral("Anthropic: overloaded_error - Overloaded"))},
        {"gemini",
         CloudProviderConfig::googleGemini(k, QStringLiteral("g"), k),
         QStringLiteral("/v1beta/models/g:streamGenerateContent"),
         {"data: {\"candidates\":[{\"content\":{\"parts\":[{\"text\":\"Par\"}]}}]}\n\n",
          "data: {\"error\":{\"code\":503,\"message\":\"overloaded\",\"status\":\"UNAVAILABLE\"}}\n\n"},
         ChatError::providerFailed(QStringLiteral("Gemini: UNAVAILABLE - overloaded"))},
        {"ollama",
         CloudProviderConfig::ollama(k, server.url().toString(), QStringLiteral("m"), QString()),
         QStringLiteral("/api/chat"),
         {"{\"message\":{\"content\":\"Par\"},\"done\":false}\n", "{\"error\":\"model runner crashed\"}\n"},
         ChatError::providerFailed(QStringLiteral("Ollama: model runner crashed"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.route("POST", c.path, HttpReply::events(c.chunks, 5ms));
        const auto events = chat(c.config);
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back(), ChatStreamEvent(Failed{c.error}));
        for (const auto &event : events)
            EXPECT_FALSE(std::holds_alternative<Completed>(event));
    }
}

// A success status with no reply text: the vendor's reply with nothing in it
// completes empty; its error object (sent in place of a stream) or anything
// else fails with what it says, never as an empty reply.
TEST_F(CloudLLMChatProviderTest, AnswersOfTheWrongShapeFailWithTheVendorText)
{
    struct Case
    {
        const char *name;
        CloudProviderConfig config;
        QString path;
        QByteArray body;
        std::optional<ChatError> error; // none: completed with an empty reply
    };
    const QString k = QStringLiteral("k");
    const auto openAI = CloudProviderConfig::openAI(k, QStringLiteral("gpt-4o"), k);
    const auto anthropic = CloudProviderConfig::anthropic(k, QStringLiteral("m"), k);
    const auto gemini = CloudProviderConfig::googleGemini(k, QStringLiteral("g"), k);
    const auto ollama = CloudProviderConfig::ollama(k, server.url().toString(), QStringLiteral("m"), QString());
    const QString openAIPath = QStringLiteral("/v1/chat/completions");
    const QString anthropicPath = QStringLiteral("/v1/messages");
    const QString geminiPath = QStringLiteral("/v1beta/models/g:streamGenerateContent");
    const QString ollamaPath = QStringLiteral("/api/chat");
    const auto failed = [](const char *text) { return ChatError::providerFailed(QString::fromUtf8(text)); };
    const std::vector<Case> cases{
        {"openai error object", openAI, openAIPath,
         "{\n  \"error\": {\n    \"message\": \"You exceeded your current quota\",\n"
         "    \"type\": \"insufficient_quota\"\n  }\n}\n",
         failed("insufficient_quota - You exceeded your current quota")},
        {"openai-compatible error text", openAI, openAIPath, R"({"detail":"Model not loaded"})",
         failed("Model not loaded")},
        {"openai html page", openAI, openAIPath, "<html><body>Maintenance</body></html>",
         failed("the answer is not a chat stream")},
        {"openai only the end marker", openAI, openAIPath, "data: [DONE]\n\n",
         failed("the answer is not a chat stream")},
        {"openai empty reply", openAI, openAIPath,
         "data: {\"choices\":[{\"delta\":{\"role\":\"assistant\"}}]}\n\n"
         "data: {\"choices\":[{\"delta\":{},\"finish_reason\":\"stop\"}]}\n\ndata: [DONE]\n\n",
         std::nullopt},
        {"anthropic error object", anthropic, anthropicPath,
         R"({"type":"error","error":{"type":"overloaded_error","message":"Overloaded"}})",
         failed("Anthropic: overloaded_error - Overloaded")},
        {"anthropic empty body", anthropic, anthropicPath, "", failed("Anthropic: the answer is not a chat stream")},
        {"anthropic empty message", anthropic, anthropicPath,
         "event: message_start\ndata: {\"type\":\"message_start\",\"message\":{\"content\":[]}}\n\n"
         "event: message_stop\ndata: {\"type\":\"message_stop\"}\n\n",
         std::nullopt},
        {"gemini error list", gemini, geminiPath,
         R"([{"error":{"code":400,"message":"API key not valid","status":"INVALID_ARGUMENT"}}])",
         failed("Gemini: INVALID_ARGUMENT - API key not valid")},
        {"gemini blocked prompt", gemini, geminiPath, "data: {\"promptFeedback\":{\"blockReason\":\"SAFETY\"}}\n\n",
         failed("Gemini: the prompt was blocked (SAFETY)")},
        {"gemini empty candidate", gemini, geminiPath,
         "data: {\"candidates\":[{\"content\":{\"parts\":[]},\"finishReason\":\"STOP\"}]}\n\n", std::nullopt},
        {"ollama error object", ollama, ollamaPath, "{\n  \"error\": \"model 'm' not found\"\n}\n",
         failed("Ollama: model 'm' not found")},
        {"ollama json of another shape", ollama, ollamaPath, R"({"models":[]})",
         failed("Ollama: the answer is not a chat stream")},
        {"ollama empty reply", ollama, ollamaPath,
         "{\"message\":{\"role\":\"assistant\",\"content\":\"\"},\"done\":true}\n", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.route("POST", c.path, HttpReply::raw(200, c.body, "application/json"));
        const auto events = chat(c.config);
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0], ChatStreamEvent(Started{}));
        if (c.error)
            EXPECT_EQ(events[1], ChatStreamEvent(Failed{*c.error}));
        else
            EXPECT_EQ(events[1], ChatStreamEvent(Completed{QString()}));
    }
}

TEST_F(CloudLLMChatProviderTest, StatusRows)
{
    struct Case
    {
        int status;
        ChatError error;
        const char *logLine;
    };
    const std::vector<Case> cases{
        {401, ChatError::auth(QStringLiteral("HTTP 401")), "Auth failed (401) for openAI"},
        {403, ChatError::auth(QStringLiteral("HTTP 403")), "Auth failed (403) for openAI"},
        {429, ChatError::rateLimited(), "Rate limited (429) for openAI"},
        {502, ChatError::providerFailed(QStringLiteral("server error (502)")), "Server error (502) for openAI"},
        {404, ChatError::providerFailed(QStringLiteral("HTTP 404")), "HTTP 404 for openAI"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        LogCapture logs;
        server.route("POST", QStringLiteral("/v1/chat/completions"),
                     HttpReply::json(QByteArray(R"({"error":{"message":"no"}})"), c.status));
        const auto events = chat(
            CloudProviderConfig::openAI(QStringLiteral("O"), QStringLiteral("gpt-4o"), QStringLiteral("sk-x")));
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0], ChatStreamEvent(Started{}));
        EXPECT_EQ(events[1], ChatStreamEvent(Failed{c.error}));
        EXPECT_TRUE(logs.contains(QString::fromUtf8(c.logLine))) << logs.lines().join(u'\n').toStdString();
    }
}

TEST_F(CloudLLMChatProviderTest, WholeRepliesForKindsThatDoNotStream)
{
    server.route("POST", QStringLiteral("/v1/chat/completions"),
                 HttpReply::json(QByteArray(R"({"choices":[{"message":{"role":"assistant","content":"Whole"}}]})")));
    const auto events = chat(
        CloudProviderConfig::deepSeek(QStringLiteral("D"), QStringLiteral("deepseek-chat"), QStringLiteral("k")));
    EXPECT_EQ(events, (std::vector<ChatStreamEvent>{Started{}, Completed{QStringLiteral("Whole")}}));
    EXPECT_EQ(server.requests().at(0).header("accept"), "application/json");
    EXPECT_EQ(server.requests().at(0).json()["stream"], false);

    server.route("POST", QStringLiteral("/v1/chat/completions"), HttpReply::raw(200, "\x00\xff garbage", "text/plain"));
    EXPECT_EQ(
        chat(CloudProviderConfig::deepSeek(QStringLiteral("D"), QStringLiteral("deepseek-chat"), QStringLiteral("k")))
            .back(),
        ChatStreamEvent(Failed{ChatError::providerFailed(QStringLiteral("response not JSON"))}));
}

TEST_F(CloudLLMChatProviderTest, KeysEchoedByTheVendorAreNotPassedOn)
{
    const QString key = QStringLiteral("sk-proj-ABCDEF0123456789");
    server.route("POST", QStringLiteral("/v1/chat/completions"),
                 HttpReply::json(QByteArray(R"({"error":{"type":"invalid_request_error","message":"Bad key: )")
                                 + key.toUtf8() + R"("}})"));
    const auto events = chat(CloudProviderConfig::deepSeek(QStringLiteral("D"), QStringLiteral("m"), key));
    EXPECT_EQ(events.back(),
              ChatStreamEvent(
                  Failed{ChatError::providerFailed(QStringLiteral("invalid_request_error - Bad key: <redacted>"))}));
}

TEST_F(CloudLLMChatProviderTest, ConfigurationsThatCannotChat)
{
    CloudProviderConfig none = CloudProviderConfig::deepSeek(QStringLiteral("D"), QStringLiteral("m"),
                                                             QStringLiteral("k"));
    none.chatEndpointURL.reset();
    CloudLLMChatProvider noEndpoint(none);
    EXPECT_FALSE(runTask(noEndpoint.isAvailable()));
    EXPECT_EQ(collect(noEndpoint.streamChat({}, std::nullopt, QStringLiteral("q"))),
              (std::vector<ChatStreamEvent>{
                  Started{},
                  Failed{ChatError::providerFailed(QStringLiteral("chat not supported by this provider config"))}}));
    const auto thrown = [&] {
        try {
            runTask(noEndpoint.chat({}, std::nullopt, QStringLiteral("q")));
        } catch (const ChatError &error) {
            return std::optional<ChatError>(error);
        }
        return std::optional<ChatError>();
    }();
    EXPECT_EQ(thrown, ChatError::providerFailed(QStringLiteral("chat not supported by this provider config")));

    CloudProviderConfig noReader = onStub(none, server);
    noReader.chatEndpointURL = noReader.endpointURL;
    noReader.parseChatFallbackResponse = nullptr;
    CloudLLMChatProvider provider(noReader);
    EXPECT_TRUE(runTask(provider.isAvailable()));
    EXPECT_EQ(collect(provider.streamChat({}, std::nullopt, QStringLiteral("q"))).back(),
              ChatStreamEvent(Failed{
                  ChatError::providerFailed(QStringLiteral("non-SSE chat needs parseChatFallbackResponse closure"))}));
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(CloudLLMChatProviderTest, TransportFailures)
{
    const auto openAI = CloudProviderConfig::openAI(QStringLiteral("O"), QStringLiteral("gpt-4o"),
                                                    QStringLiteral("sk-SECRET"));
    // A stalled server: the exchange's limit ends it.
    server.route("POST", QStringLiteral("/v1/chat/completions"), HttpReply::hang());
    const auto stalled = chat(openAI, std::make_shared<HttpSession>(HttpSession::Configuration{30s, 400ms}));
    EXPECT_EQ(stalled.back(), ChatStreamEvent(Failed{ChatError::network(QStringLiteral("timeout"))}));

    // Cut in the middle of an event: a failure, not a shorter reply.
    server.route(
        "POST", QStringLiteral("/v1/chat/completions"),
        HttpReply::events({"data: {\"choices\":[{\"delta\":{\"content\":\"Par\"}}]}\n\n", "data: {\"choi"}, 5ms)
            .dropAfterChunks());
    const auto cut = chat(openAI);
    ASSERT_TRUE(std::holds_alternative<Failed>(cut.back()));
    const ChatError &error = std::get<Failed>(cut.back()).error;
    EXPECT_TRUE(error.is<ChatError::Network>()) << error.message().toStdString();
    EXPECT_FALSE(error.message().contains(QStringLiteral("SECRET")));

    // Nobody listening.
    QUrl gone;
    {
        HttpTestServer closed;
        ASSERT_TRUE(closed.listen());
        gone = closed.url(QStringLiteral("/v1/chat/completions"));
    }
    CloudProviderConfig nowhere = openAI;
    nowhere.chatEndpointURL = gone;
    CloudLLMChatProvider provider(nowhere);
    EXPECT_EQ(collect(provider.streamChat({}, std::nullopt, QStringLiteral("q"))).back(),
              ChatStreamEvent(Failed{ChatError::network(QStringLiteral("cannot reach provider"))}));
}

TEST_F(CloudLLMChatProviderTest, AKeyIsNeverSentOverPlainHttpToAnotherMachine)
{
    // The request the builder makes for a typed plain-http address fails at
    // the session, before any connection, with the rule in its text.
    ConnectionAttempts attempts;
    CloudLLMChatProvider provider(CloudProviderConfig::customOpenAICompatible(
        QStringLiteral("Remote"), QStringLiteral("http://203.0.113.5:8080/v1"), QStringLiteral("m"),
        QStringLiteral("sk-SECRET"), {}));
    const auto events = collect(provider.streamChat(kHistory, std::nullopt, QStringLiteral("q")));
    ASSERT_FALSE(events.empty());
    ASSERT_TRUE(std::holds_alternative<Failed>(events.back()));
    const QString message = std::get<Failed>(events.back()).error.message();
    EXPECT_TRUE(message.contains(QStringLiteral("only over https"))) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("SECRET")));
    EXPECT_EQ(attempts.hosts(), QStringList());
}

TEST_F(CloudLLMChatProviderTest, AReaderThatStopsEndsTheExchange)
{
    server.route("POST", QStringLiteral("/v1/chat/completions"),
                 HttpReply::events({"data: {\"choices\":[{\"delta\":{\"content\":\"One\"}}]}\n\n",
                                    "data: {\"choices\":[{\"delta\":{\"content\":\"Two\"}}]}\n\n"},
                                   1500ms));
    CloudLLMChatProvider provider(onStub(
        CloudProviderConfig::openAI(QStringLiteral("O"), QStringLiteral("gpt-4o"), QStringLiteral("k")), server));
    {
        ChatEventStream stream = provider.streamChat({}, std::nullopt, QStringLiteral("q"));
        auto generator = stream.stream();
        const auto firstTwo = [](QCoro::AsyncGenerator<ChatStreamEvent> &gen) -> QCoro::Task<int> {
            int seen = 0;
            auto it = co_await gen.begin();
            while (it != gen.end() && ++seen < 2)
                co_await ++it;
            co_return seen;
        };
        EXPECT_EQ(runTask(firstTwo(generator), 10s), 2);
    } // the reader goes away in the middle of the reply
    runTask(pause(300));
    EXPECT_EQ(server.openConnectionCount(), 0);
    EXPECT_EQ(server.requestCount(), 1);
}

} // namespace
} // namespace Corvane
