/*
 * Tests summaries and chat answered by a local model, with a stub HTTP server in its place: what
 * is posted to /api/chat, how replies turn into results or events, and what callers get when the
 * model cannot be used. Local ties one settings store and one HTTP session to a LocalModelServer
 * that the summary and chat providers share. A test usually sets a route, runs a provider call and
 * then inspects the requests the stub recorded. Settings can be changed after construction,
 * because the server follows their current values.
 */
#include "Integrations/LanguageModels/LanguageModelsSettings.h"
#include "Integrations/LanguageModels/LocalServer/LocalModelServer.h"
#include "Integrations/LanguageModels/LocalServer/LocalServerChatProvider.h"
#include "Integrations/LanguageModels/LocalServer/LocalServerSummaryProvider.h"
#include "Integrations/LanguageModels/Providers/CloudLLMChatProvider.h"
#include "OllamaStub.h"
#include "Platform/Http/HttpSession.h"
#include "ProviderTestSupport.h"
#include "support/TestUserDefaults.h"

#include <QTcpServer>

#include <gtest/gtest.h>

namespace Corvane {
namespace {

using namespace Testing;

// Only the text varies between transcripts. It doubles as a marker: the route handlers and the
// request checks search the posted body for it to tell which transcript a request carries.
SummaryInput transcript(const QString &text)
{
    return SummaryInput{QUuid::createUuid(),
                        QStringLiteral("en"),
                        {SegmentInput{0, 2, text, QStringLiteral("Ana")}},
                        {QStringLiteral("Ana")}};
}

// A local server setup pointed at the stub, with the model chosen.
struct Local
{
    // The body runs after all members exist, so the settings are written once the server and
    // providers have been built. The chosen name has no tag while the installed one is
    // "llama3.2:latest"; the two still match, as the last test of this file spells out.
    explicit Local(QStringList installed = {QStringLiteral("llama3.2:latest")})
        : stub(std::move(installed))
    {
        defaults->setValue(LanguageModelsSettings::localServerBaseURL, stub.baseURL());
        defaults->setValue(LanguageModelsSettings::localServerModel, QStringLiteral("llama3.2"));
    }

    // Declaration order is construction order: the server needs the defaults and the session, and
    // both providers need the server. On destruction the order reverses, so the providers go
    // before what they were built from.
    OllamaStub stub;
    TestUserDefaults defaults;
    std::shared_ptr<HttpSession> session = std::make_shared<HttpSession>(HttpSession::Configuration{2s, 10s});
    std::shared_ptr<LocalModelServer> server = std::make_shared<LocalModelServer>(*defaults, session);
    std::shared_ptr<LocalServerSummaryProvider> summaries = std::make_shared<LocalServerSummaryProvider>(server,
                                                                                                         session);
    LocalServerChatProvider chat{server, session};
};

// Turns a thrown SummaryError into a value that can be compared. An empty result means the call
// succeeded; an exception of another type is not caught here and fails the test by itself.
std::optional<SummaryError> summaryErrorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const SummaryError &error) {
        return error;
    }
    return std::nullopt;
}

TEST(LocalModelServerTest, SummarisesEachTranscriptInAFreshRequest)
{
    Local local;
    // The answer depends on the body, so a leak would also show in the result: if the second
    // request still carried "first meeting", it would be answered with "One" instead of "Two".
    local.stub.server.route("POST", QStringLiteral("/api/chat"), [](const RecordedRequest &request) {
        const bool first = request.body.contains("first meeting");
        return HttpReply::json(OllamaStub::messageReply(first ? R"({"summary":"One","highlights":["a"]})"
                                                              : R"({"summary":"Two","highlights":[]})"));
    });
    EXPECT_TRUE(runTask(local.summaries->isAvailable()));

    EXPECT_EQ(runTask(local.summaries->summarize(transcript(QStringLiteral("first meeting")), std::nullopt)),
              (SummaryResult{QStringLiteral("One"), {QStringLiteral("a")}}));
    EXPECT_EQ(runTask(local.summaries->summarize(transcript(QStringLiteral("second meeting")), std::nullopt)).summary,
              QStringLiteral("Two"));

    // Filtering by path keeps requests to other routes, such as the model list, out of the count.
    const auto chats = local.stub.server.requests(QStringLiteral("/api/chat"));
    ASSERT_EQ(chats.size(), 2);
    // The model is sent as chosen in the settings, "llama3.2", not under its installed name with
    // the tag.
    EXPECT_EQ(chats.at(1).json()["model"], "llama3.2");
    // Nothing of the first transcript travels with the second: no shared
    // session, no growing context.
    EXPECT_FALSE(chats.at(1).body.contains("first meeting"));
    EXPECT_EQ(chats.at(1).json()["messages"].size(), chats.at(0).json()["messages"].size());
}

TEST(LocalModelServerTest, ConcurrentSummariesDoNotShareAConversation)
{
    Local local;
    // Holding back alpha's reply by 150 ms lets beta's arrive first, and the tasks are also
    // awaited in reverse. Replies delivered to the wrong caller would show up as A and B swapped.
    local.stub.server.route("POST", QStringLiteral("/api/chat"), [](const RecordedRequest &request) {
        const std::string text = request.body.contains("alpha") ? "A" : "B";
        // The raw strings are split around the text, so for "A" the pieces join to
        // {"summary":"A","highlights":[]}.
        return HttpReply::json(OllamaStub::messageReply(R"({"summary":")" + text + R"(","highlights":[]})"))
            .delayed(request.body.contains("alpha") ? 150ms : 0ms);
    });
    auto first = local.summaries->summarize(transcript(QStringLiteral("alpha")), std::nullopt);
    auto second = local.summaries->summarize(transcript(QStringLiteral("beta")), std::nullopt);
    EXPECT_EQ(runTask(std::move(second)).summary, QStringLiteral("B"));
    EXPECT_EQ(runTask(std::move(first)).summary, QStringLiteral("A"));
    // Comparing the two searches for inequality demands exactly one of the words: a body with both
    // or with neither fails.
    for (const auto &request : local.stub.server.requests(QStringLiteral("/api/chat")))
        EXPECT_NE(request.body.contains("alpha"), request.body.contains("beta"));
}

TEST(LocalModelServerTest, StreamsAChatReplyFromNdjsonLines)
{
    Local local;
    local.stub.server.route(
        "POST", QStringLiteral("/api/chat"),
        HttpReply::ndjson(OllamaStub::chatLines({QStringLiteral("Hel"), QStringLiteral("lo")}), 20ms));
    const auto events = collect(local.chat.streamChat({{ChatRole::user, QStringLiteral("hi")}},
                                                      QStringLiteral("Be brief"), QStringLiteral("Say hello")));
    // The fragments are passed on one at a time, and the closing event carries them joined: "Hel"
    // and "lo" give "Hello". Comparing the whole list also rules out extra or reordered events.
    EXPECT_EQ(events,
              (std::vector<ChatStreamEvent>{ChatEvent::Started{}, ChatEvent::Delta{QStringLiteral("Hel")},
                                            ChatEvent::Delta{QStringLiteral("lo")},
                                            ChatEvent::Completed{QStringLiteral("Hello")}}));
    const auto body = local.stub.server.requests(QStringLiteral("/api/chat")).at(0).json();
    EXPECT_EQ(body["stream"], true);
    EXPECT_EQ(body["messages"].size(), 3u); // system, the earlier turn, the new message
}

// A caller that gives no instructions (vault chat, say): the reply is asked
// for with the default ones, never with none.
TEST(LocalModelServerTest, AChatWithoutSystemPromptSendsTheDefaultInstructions)
{
    Local local;
    local.stub.server.route("POST", QStringLiteral("/api/chat"),
                            HttpReply::ndjson(OllamaStub::chatLines({QStringLiteral("Hi")}), 0ms));
    // An absent prompt and an empty one are distinct values of the optional, yet both have to lead
    // to the default instructions.
    for (const std::optional<QString> &given : {std::optional<QString>(), std::optional<QString>(QString())}) {
        collect(local.chat.streamChat({}, given, QStringLiteral("What is new?")));
    }
    const auto requests = local.stub.server.requests(QStringLiteral("/api/chat"));
    ASSERT_EQ(requests.size(), 2);
    for (const auto &request : requests) {
        const auto body = request.json();
        // With no earlier turns there are just the system message and the new question. This is an
        // ASSERT because the lines below index into the array.
        ASSERT_EQ(body["messages"].size(), 2u);
        EXPECT_EQ(body["messages"][0]["role"], "system");
        EXPECT_EQ(body["messages"][0]["content"],
                  "You are a helpful research assistant. Answer the user's questions clearly and concisely.");
    }
}

TEST(LocalModelServerTest, ASlowStartStillAnswers)
{
    Local local;
    // The reply is merely late, not broken: a 600 ms wait before the answer has to end in a
    // summary, not in an error.
    local.stub.server.route(
        "POST", QStringLiteral("/api/chat"),
        HttpReply::json(OllamaStub::messageReply(R"({"summary":"Late","highlights":[]})")).delayed(600ms));
    EXPECT_EQ(runTask(local.summaries->summarize(transcript(QStringLiteral("x")), std::nullopt), 5s).summary,
              QStringLiteral("Late"));
}

TEST(LocalModelServerTest, ADroppedConnectionFailsTheReply)
{
    Local local;
    // The connection ends after the fragments have been sent. Text received so far must not pass
    // for a finished answer, so the last event has to be a failure and no completion may occur
    // anywhere in the list. How many fragments come through before that is left open.
    local.stub.server.route(
        "POST", QStringLiteral("/api/chat"),
        HttpReply::ndjson(OllamaStub::chatLines({QStringLiteral("Par"), QStringLiteral("tial")}), 10ms)
            .dropAfterChunks());
    const auto events = collect(local.chat.streamChat({}, std::nullopt, QStringLiteral("hi")));
    ASSERT_FALSE(events.empty());
    EXPECT_TRUE(std::holds_alternative<ChatEvent::Failed>(events.back())) << ::testing::PrintToString(events.back());
    EXPECT_TRUE(std::none_of(events.begin(), events.end(), [](const ChatStreamEvent &event) {
        return std::holds_alternative<ChatEvent::Completed>(event);
    }));

    // Here the connection is dropped without a reply. A summary has no event stream to report
    // through, so the failure has to surface as a thrown SummaryError.
    local.stub.server.route("POST", QStringLiteral("/api/chat"), HttpReply::drop());
    EXPECT_TRUE(
        summaryErrorOf([&] { runTask(local.summaries->summarize(transcript(QStringLiteral("x")), std::nullopt)); }));
}

// Every way the model can be missing: unavailable with a reason the screen
// can show, no request for a summary or chat, and nothing canned.
TEST(LocalModelServerTest, UnavailableWithAReasonAndNothingCanned)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    // Declared ahead of the table because the "server down" case captures it by reference and
    // reads it only when the loop runs that case.
    const QString refusedBase = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();

    // Each case takes a working setup and breaks one thing in it through arrange; reasonPart is
    // the piece of the message that has to name that fault.
    struct Case
    {
        const char *name;
        std::function<void(Local &)> arrange;
        QString reasonPart;
    };
    // The reasons are matched as fragments, so the surrounding wording may change. The one for a
    // garbage body leaves its bracket open, since more text may follow inside it.
    const std::vector<Case> cases = {
        {"model not installed", [](Local &l) { l.stub.setModels({QStringLiteral("mistral:latest")}); },
         QStringLiteral("has no model \"llama3.2\"")},
        {"no model chosen", [](Local &l) { l.defaults->setValue(LanguageModelsSettings::localServerModel, QString()); },
         QStringLiteral("No local model is selected")},
        {"server down",
         [&](Local &l) { l.defaults->setValue(LanguageModelsSettings::localServerBaseURL, refusedBase); },
         QStringLiteral("(cannot reach host)")},
        {"tags answer 404",
         [](Local &l) { l.stub.server.route("GET", QStringLiteral("/api/tags"), jsonReply(R"({})", 404)); },
         QStringLiteral("(HTTP 404)")},
        {"tags answer garbage",
         [](Local &l) { l.stub.server.route("GET", QStringLiteral("/api/tags"), HttpReply::text(200, "<html>")); },
         QStringLiteral("(body not JSON")},
        {"address not a URL",
         [](Local &l) {
             l.defaults->setValue(LanguageModelsSettings::localServerBaseURL, QStringLiteral("not a url"));
         },
         QStringLiteral("is not a valid URL")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new setup per case keeps one fault from carrying over into the next.
        Local local;
        c.arrange(local);
        // The reason obtained here serves as the expected text for all the calls below, so the
        // providers have to pass on the same wording and not make up their own.
        const LocalServerAvailability availability = runTask(local.server->availability());
        EXPECT_FALSE(availability.available);
        EXPECT_TRUE(availability.reason.contains(c.reasonPart)) << availability.reason.toStdString();
        EXPECT_FALSE(runTask(local.summaries->isAvailable()));
        EXPECT_FALSE(runTask(local.chat.isAvailable()));

        EXPECT_EQ(
            summaryErrorOf([&] { runTask(local.summaries->summarize(transcript(QStringLiteral("x")), std::nullopt)); }),
            SummaryError::modelUnavailable(availability.reason));
        EXPECT_EQ(
            summaryErrorOf([&] { runTask(local.summaries->extractActionItems(transcript(QStringLiteral("x")))); }),
            SummaryError::modelUnavailable(availability.reason));
        // Chat does not throw when the model is missing. It reports through the stream, as a start
        // followed by a failure, with a fixed prefix before the shared reason.
        const auto events = collect(local.chat.streamChat({}, std::nullopt, QStringLiteral("hi")));
        EXPECT_EQ(
            events,
            (std::vector<ChatStreamEvent>{ChatEvent::Started{},
                                          ChatEvent::Failed{ChatError::providerFailed(
                                              QStringLiteral("Local model unavailable: ") + availability.reason)}}));
        // The streamed summary also ends in a failure event, but carries the reason without the
        // chat prefix. The size check pins it to one event before that failure, so no partial
        // summary can slip in between.
        const auto streamed = collect(local.summaries->streamSummary(transcript(QStringLiteral("x")), std::nullopt));
        ASSERT_EQ(streamed.size(), 2u);
        EXPECT_EQ(streamed.back(),
                  SummaryStreamEvent(SummaryEvent::Failed{SummaryError::modelUnavailable(availability.reason)}));
        // Shows that the calls above gave up before asking the model: the stub has recorded no
        // chat request.
        EXPECT_TRUE(local.stub.server.requests(QStringLiteral("/api/chat")).isEmpty());
    }
}

TEST(LocalModelServerTest, AddressAndModelFromTheSettings)
{
    TestUserDefaults defaults;
    // One server object is used for the whole test while the settings change beneath it, so a
    // value remembered from an earlier read would make the later expectations fail.
    LocalModelServer server(*defaults, std::make_shared<HttpSession>(HttpSession::Configuration{}));
    // Blank is the default server, never a relative address.
    for (const QString &typed : {QString(), QStringLiteral("   ")}) {
        defaults->setValue(LanguageModelsSettings::localServerBaseURL, typed);
        EXPECT_EQ(server.baseURL(), QStringLiteral("http://127.0.0.1:11434"));
        EXPECT_EQ(server.providerConfig(QStringLiteral("L")).chatEndpointURL,
                  QUrl(QStringLiteral("http://127.0.0.1:11434/api/chat")));
    }
    defaults->setValue(LanguageModelsSettings::localServerBaseURL, QStringLiteral(" http://box:8080/ "));
    defaults->setValue(LanguageModelsSettings::localServerModel, QStringLiteral(" qwen2.5:7b "));
    EXPECT_EQ(server.providerConfig(QStringLiteral("L")).chatEndpointURL,
              QUrl(QStringLiteral("http://box:8080/api/chat")));
    EXPECT_EQ(server.model(), QStringLiteral("qwen2.5:7b"));

    // An untagged model name is the server's ":latest"; a tagged one must match.
    const QStringList installed = {QStringLiteral("llama3.2:latest"), QStringLiteral("qwen2.5:7b")};
    EXPECT_TRUE(LocalModelServer::listHoldsModel(installed, QStringLiteral("llama3.2")));
    EXPECT_TRUE(LocalModelServer::listHoldsModel(installed, QStringLiteral("qwen2.5:7b")));
    // "qwen2.5" stands for "qwen2.5:latest", which is not in the list even though the 7b variant
    // is. In the next line the tag "1b" is compared as given, so having ":latest" installed does
    // not satisfy it.
    EXPECT_FALSE(LocalModelServer::listHoldsModel(installed, QStringLiteral("qwen2.5")));
    EXPECT_FALSE(LocalModelServer::listHoldsModel(installed, QStringLiteral("llama3.2:1b")));
}

} // namespace
} // namespace Corvane
