// The desktop's proxy carries the app's own traffic: a model download, a
// cloud speech call and a language model's stream, each through the real
// client and session, recorded by a loopback proxy. The servers are loopback
// ones, which the session reaches straight unless a test asks otherwise; the
// sessions exactly as the app makes them are shown sending https to another
// machine through the proxy with CONNECT.
#include "Integrations/LanguageModels/Config/CloudProviderConfig.h"
#include "Integrations/LanguageModels/Providers/CloudLLMChatProvider.h"
#include "Platform/Credentials/FakeKeychainCredentialStore.h"
#include "Platform/Http/HttpSession.h"
#include "Transcription/Cloud/CloudSTTEngine.h"
#include "Transcription/Cloud/OpenAIWhisperAdapter.h"
#include "Transcription/SpeechModels/LocalWhisperModelDownloader.h"
#include "Transcription/SpeechModels/ModelCatalog.h"
#include "support/ConnectionAttempts.h"
#include "support/HttpTestProxy.h"
#include "support/HttpTestServer.h"
#include "support/ModelHubAnswer.h"
#include "support/RunTask.h"
#include "support/SpeechFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// http_proxy and https_proxy name the test's proxy while a test runs.
class OutgoingProxyTest : public ::testing::Test
{
protected:
    // The proxy listens before its URL is put into the environment. A failed ASSERT here skips the
    // test body, while TearDown still runs.
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        ASSERT_TRUE(proxy.listen());
        // All four variables are cleared first, so a no_proxy or all_proxy setting of the machine
        // running the tests cannot change the route.
        for (const char *name : {"http_proxy", "https_proxy", "no_proxy", "all_proxy"}) {
            // Only variables that are set get saved. One that was missing then stays missing after
            // the test and does not come back as an empty value.
            if (qEnvironmentVariableIsSet(name))
                saved.append({name, qgetenv(name)});
            qunsetenv(name);
        }
        qputenv("http_proxy", proxy.url().toEncoded());
        qputenv("https_proxy", proxy.url().toEncoded());
    }
    void TearDown() override
    {
        // Everything the test set is removed before the saved values return, so a variable that
        // did not exist before is gone again.
        for (const char *name : {"http_proxy", "https_proxy", "no_proxy", "all_proxy"})
            qunsetenv(name);
        for (const auto &[name, value] : saved)
            qputenv(name.constData(), value);
    }

    // A session as the app makes it, except that loopback goes through the proxy too.
    static std::shared_ptr<HttpSession> session(HttpSession::Configuration configuration = {})
    {
        // The configuration is a copy, so the caller's stays as it was. Tests pass in the
        // configuration of the app's own makeSession() where there is one, which leaves the
        // loopback route as the only setting that differs.
        configuration.loopback = HttpProxyRoute::Loopback::ThroughProxy;
        return std::make_shared<HttpSession>(configuration);
    }

    // Gives each request the proxy saw as "METHOD target", in order of arrival. For plain http a
    // client sends a proxy the full URL and not just the path, which is why the tests build the
    // expected lines with server.url(). A request that went straight to the server is missing from
    // this list.
    QList<QByteArray> carried() const
    {
        QList<QByteArray> lines;
        for (const ProxiedRequest &request : proxy.requests())
            lines.append(request.method + ' ' + request.target);
        return lines;
    }

    HttpTestServer server;
    HttpTestProxy proxy;
    // Names and values of the proxy variables that were set before the test, for TearDown to put
    // back.
    QList<std::pair<QByteArray, QByteArray>> saved;
};

// Collects events until the channel ends, which next() reports with an empty optional. The channel
// is a by-value parameter, so the coroutine frame holds it across every wait. There is no limit in
// here: a stream that never ends is stopped by the timeout given to runTask.
template<typename Event>
QCoro::Task<std::vector<Event>> proxiedEvents(AsyncChannel<Event> stream)
{
    std::vector<Event> events;
    while (auto event = co_await stream.next())
        events.push_back(*event);
    co_return events;
}

} // namespace

TEST_F(OutgoingProxyTest, AModelDownloadGoesThroughTheProxy)
{
    // The served file is 4 + 65536 = 65540 bytes of made-up content.
    QByteArray model("lmgg");
    model.append(QByteArray(64 * 1024, '\x01'));
    // This has to be the path of the first entry of curatedCatalog(), which is the model
    // downloaded below. If another entry moves to the front, the route no longer matches.
    const QString path = QStringLiteral("/ggerganov/whisper.cpp/resolve/main/ggml-tiny.en.bin");
    server.route("GET", path, hashedHubFile(HttpReply::raw(200, model)));
    TempDir dir;
    LocalWhisperModelDownloader downloader(session(LocalWhisperModelDownloader::makeSession()->configuration()),
                                           server.url(), QUrl::fromLocalFile(dir.path()));

    const auto events = runTask(proxiedEvents(downloader.download(curatedCatalog().front())), 20s);
    ASSERT_TRUE(std::holds_alternative<ModelDownload::Completed>(events.back()));
    // The hub's checksum listing, then the file.
    const auto lines = carried();
    // The count must be exact and fatal: at(0) and at(1) follow, and a third line would mean an
    // unexpected request.
    ASSERT_EQ(lines.size(), 2);
    // Only the start of the listing's URL is compared, so the rest of that path is left open. The
    // file's URL on the next line is compared in full.
    EXPECT_TRUE(lines.at(0).startsWith("GET " + server.url(QStringLiteral("/api/models/")).toEncoded()))
        << lines.at(0).toStdString();
    EXPECT_EQ(lines.at(1), "GET " + server.url(path).toEncoded());
}

TEST_F(OutgoingProxyTest, ACloudSpeechCallGoesThroughTheProxy)
{
    QTemporaryDir dir;
    const QString audio = dir.filePath(QStringLiteral("hello.wav"));
    ASSERT_TRUE(speakToWav(QStringLiteral("hello from the test"), audio));
    // The server gives this fixed answer whatever audio it receives, so the test is about the
    // route and the request and not about recognition.
    server.route("POST", QStringLiteral("/v1/audio/transcriptions"),
                 HttpReply::json(QByteArrayLiteral(R"({"text":" Hello from the test.","language":"english","duration":1.9,
                     "segments":[{"id":0,"start":0.0,"end":1.9,"text":" Hello from the test."}]})")));
    const auto adapter = std::make_shared<OpenAIWhisperAdapter>(
        QStringLiteral("openai"), QStringLiteral("openai:whisper-1"), 0.006,
        server.url(QStringLiteral("/v1/audio/transcriptions")), QStringLiteral("whisper-1"));
    // The key is stored under the same CredentialKey the engine is given. Its value comes back in
    // the last assertion as the bearer token.
    const auto keychain = std::make_shared<FakeKeychainCredentialStore>(
        FakeKeychainCredentialStore::Storage{{CredentialKey::cloudSTTOpenAI, QStringLiteral("sk-test")}});
    CloudSTTEngine engine(adapter, CredentialKey::cloudSTTOpenAI, keychain, session());

    const auto events = runTask(proxiedEvents(engine.transcribe(QUrl::fromLocalFile(audio), QStringLiteral("en"))), 30s);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind(), TranscriptionEvent::Kind::Completed);
    // Comparing the whole list also shows that the call made one request only, with no retry or
    // extra lookup.
    EXPECT_EQ(carried(),
              QList<QByteArray>({"POST " + server.url(QStringLiteral("/v1/audio/transcriptions")).toEncoded()}));
    ASSERT_EQ(server.requests().size(), 1);
    // This reads the header at the server, after the proxy has passed the request on, so it shows
    // that the authorization survives the way through.
    EXPECT_EQ(server.requests().at(0).header("authorization"), "Bearer sk-test");
}

TEST_F(OutgoingProxyTest, ALanguageModelStreamGoesThroughTheProxy)
{
    server.route("POST", QStringLiteral("/v1/chat/completions"),
                 HttpReply::events({"data: {\"choices\":[{\"index\":0,\"delta\":{\"content\":\"Caf\\u00e9\"}}]}\n\n",
                                    "data: {\"choices\":[{\"index\":0,\"delta\":{\"content\":\" ready\"}}]}\n\n",
                                    "data: {\"choices\":[{\"index\":0,\"delta\":{},\"finish_reason\":\"stop\"}]}\n\n",
                                    "data: [DONE]\n\n"},
                                   5ms));
    CloudProviderConfig config =
        CloudProviderConfig::openAI(QStringLiteral("OpenAI"), QStringLiteral("gpt-4o"), QStringLiteral("sk-test"));
    // Swaps scheme, host and port but keeps the path, so the provider's own /v1/chat/completions
    // still meets the route above. With http the proxy sees the request itself; with https it
    // would see only a CONNECT.
    const auto moved = [this](QUrl url) {
        url.setScheme(QStringLiteral("http"));
        url.setHost(QStringLiteral("127.0.0.1"));
        url.setPort(server.port());
        return url;
    };
    config.endpointURL = moved(config.endpointURL);
    // The optional endpoints are moved only when they are set, so that no URL in use still points
    // at the provider's real host.
    if (config.streamEndpointURL)
        config.streamEndpointURL = moved(*config.streamEndpointURL);
    if (config.chatEndpointURL)
        config.chatEndpointURL = moved(*config.chatEndpointURL);
    CloudLLMChatProvider provider(config, session(CloudLLMChatProvider::makeSession()->configuration()));

    const auto events = runTask(
        proxiedEvents(provider.streamChat({{ChatRole::user, QStringLiteral("Hi")}}, std::nullopt, QStringLiteral("Café?"))),
        20s);
    ASSERT_FALSE(events.empty());
    // get_if gives null when the last event is of another kind, so the check for null has to be
    // fatal before the message is read.
    const auto *completed = std::get_if<ChatEvent::Completed>(&events.back());
    ASSERT_NE(completed, nullptr);
    EXPECT_EQ(completed->message, QStringLiteral("Café ready"));
    EXPECT_EQ(carried(), QList<QByteArray>({"POST " + server.url(QStringLiteral("/v1/chat/completions")).toEncoded()}));
}

// The sessions as the app makes them, for servers on another machine: every
// request asks the proxy the environment names for a tunnel to its server and
// nothing else (the recorder hangs up, so each flow ends in a clear failure).
TEST(OutgoingProxy, HttpsToAnotherMachineIsTunnelledThroughTheDesktopsProxy)
{
    QTemporaryDir dir;
    const QString audio = dir.filePath(QStringLiteral("hello.wav"));
    ASSERT_TRUE(speakToWav(QStringLiteral("hello"), audio));
    const auto keychain = std::make_shared<FakeKeychainCredentialStore>(
        FakeKeychainCredentialStore::Storage{{CredentialKey::cloudSTTOpenAI, QStringLiteral("sk-test")}});
    // One flow and the "host:port" its tunnel must ask for. Each flow has a host name of its own,
    // and the port 443 is the default of https, since the URLs name none.
    struct Case
    {
        const char *name;
        std::function<bool()> failsClearly; // runs the flow to its end
        QString server;
    };
    // Building this list sends nothing: each lambda creates its client and runs it only when the
    // loop below calls it. The lambdas capture dir, audio and keychain by reference, so these must
    // outlive the loop.
    const std::vector<Case> cases = {
        {"model download",
         [&] {
             LocalWhisperModelDownloader downloader(LocalWhisperModelDownloader::makeSession(),
                                                    QUrl(QStringLiteral("https://hub.example.test")),
                                                    QUrl::fromLocalFile(dir.filePath(QStringLiteral("Models"))),
                                                    LocalWhisperModelDownloader::Options{10000, 1});
             const auto events = runTask(proxiedEvents(downloader.download(curatedCatalog().front())), 30s);
             // The check for an empty list comes first because back() on an empty vector is
             // undefined. A flow counts as failing clearly only if its last event is Failed, not
             // if the stream just stops.
             return !events.empty() && std::holds_alternative<ModelDownload::Failed>(events.back());
         },
         QStringLiteral("hub.example.test:443")},
        {"cloud speech",
         [&] {
             CloudSTTEngine engine(std::make_shared<OpenAIWhisperAdapter>(
                                       QStringLiteral("openai"), QStringLiteral("openai:whisper-1"), 0.006,
                                       QUrl(QStringLiteral("https://speech.example.test/v1/audio/transcriptions")),
                                       QStringLiteral("whisper-1")),
                                   CredentialKey::cloudSTTOpenAI, keychain,
                                   std::make_shared<HttpSession>(HttpSession::Configuration{}));
             const auto events = runTask(proxiedEvents(engine.transcribe(QUrl::fromLocalFile(audio), QStringLiteral("en"))), 30s);
             return !events.empty() && events.back().kind() == TranscriptionEvent::Kind::Failed;
         },
         QStringLiteral("speech.example.test:443")},
        {"language model stream",
         [&] {
             CloudProviderConfig config = CloudProviderConfig::customOpenAICompatible(
                 QStringLiteral("Remote"), QStringLiteral("https://llm.example.test/v1"), QStringLiteral("m"),
                 QStringLiteral("sk-test"), {});
             // No session is passed here, so the provider works with the one it gets by default.
             CloudLLMChatProvider provider(config);
             const auto events = runTask(
                 proxiedEvents(provider.streamChat({{ChatRole::user, QStringLiteral("Hi")}}, std::nullopt, QStringLiteral("q"))),
                 30s);
             return !events.empty() && std::holds_alternative<ChatEvent::Failed>(events.back());
         },
         QStringLiteral("llm.example.test:443")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder must exist before the flow starts. A new one for each case keeps the hosts
        // of one flow out of the next one's list.
        ConnectionAttempts attempts;
        EXPECT_TRUE(c.failsClearly());
        const QStringList hosts = attempts.hosts();
        // Without this check a flow that never tried to connect would pass, because the loop below
        // would have nothing to compare.
        EXPECT_FALSE(hosts.isEmpty());
        // A flow may connect more than once, so the number of attempts is left open, but every
        // attempt must name the case's server.
        for (const QString &host : hosts)
            EXPECT_EQ(host, c.server);
    }
}
