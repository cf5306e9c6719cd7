// The engine's own failure texts, with an adapter scripted to misbehave at
// each step of a job; the exchanges still go over real loopback HTTP.
#include "CloudTestSupport.h"

#include "Platform/Credentials/FakeKeychainCredentialStore.h"
#include "Transcription/Cloud/CloudSTTEngine.h"
#include "Transcription/Cloud/CloudSTTError.h"
#include "Transcription/Cloud/CloudSTTProviderAdapter.h"
#include "Platform/Http/HttpSession.h"
#include "support/HttpTestServer.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

#include <QFile>

#include <functional>
#include <stdexcept>

using namespace Corvane;
using namespace Corvane::CloudTest;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// An adapter whose every step can be replaced; by default it posts to the
// stub and reads the body "ok" as a one-segment transcript.
class ScriptedAdapter final : public CloudSTTProviderAdapter
{
public:
    // Both addresses are filled in by the test before the engine runs; a row can then point one of
    // them elsewhere to break that exchange.
    QUrl submitURL;
    QUrl pollURL;
    bool polling = true;
    // Runs at the start of buildRequest, so a throwing function stands for a request that cannot
    // be built. The default does nothing.
    std::function<void()> onBuild = [] {};
    // Used for the first answer and for poll answers alike. With the default routes the submission
    // is answered "pending", which yields the job id "job", and the poll is answered "ok", which
    // completes it. Any other body throws.
    std::function<CloudSTTPollOrCompleted(const QByteArray &)> onDecode = [](const QByteArray &body) {
        if (body == "pending")
            return CloudSTTPollOrCompleted::pending(QStringLiteral("job"));
        if (body != "ok")
            throw CloudSTTError::responseDecoding(QStringLiteral("scripted: unexpected body"));
        return CloudSTTPollOrCompleted::completed(
            {QStringLiteral("en"), QStringLiteral("scripted:1"), {{0, 1, QStringLiteral("ok")}}});
    };
    std::function<void()> onBuildPoll = [] {};

    QString providerID() const override { return QStringLiteral("scripted"); }
    QString modelID() const override { return QStringLiteral("scripted:1"); }
    std::optional<double> pricePerMinuteUSD() const override { return std::nullopt; }
    bool requiresPolling() const override { return polling; }
    // Returned even when polling is false, so a row that turns polling off changes requiresPolling
    // alone.
    std::optional<CloudSTTPollPolicy> pollPolicy() const override { return CloudSTTPollPolicy{0ms, 30s}; }
    // Lets the engine run although the credential store in the test is created empty.
    bool requiresCredential() const override { return false; }

    // As this is a coroutine, an exception from onBuild is stored in the task and rethrown where
    // the caller awaits it.
    QCoro::Task<HttpRequest> buildRequest(QUrl, QString, std::optional<QString>) const override
    {
        onBuild();
        HttpRequest request;
        request.url = submitURL;
        // A file address is fetched with GET, the usual way to read one, so that row fails over
        // the address and not over an odd method.
        request.method = submitURL.isLocalFile() ? "GET" : "POST";
        co_return request;
    }
    TranscriptionResultDTO decodeResponse(const QByteArray &) const override { return {}; }
    CloudSTTPollOrCompleted decodePollOrCompleted(const QByteArray &body) const override { return onDecode(body); }
    // The job id and the credential are ignored. The method is left at the default of HttpRequest,
    // and the poll routes in the test are registered for GET.
    QCoro::Task<HttpRequest> buildPollRequest(QString, QString) const override
    {
        onBuildPoll();
        HttpRequest request;
        request.url = pollURL;
        co_return request;
    }
};

// Collects events until next() yields an empty value, which marks the end of the stream. The
// stream is taken by value so that the coroutine owns it for as long as it is suspended.
QCoro::Task<QList<TranscriptionEvent>> drain(TranscriptionEventStream events)
{
    QList<TranscriptionEvent> all;
    while (auto event = co_await events.next())
        all.append(std::move(*event));
    co_return all;
}

} // namespace

// Each row breaks one step of a job and checks the text the engine reports for it. Left alone, a
// job posts to /submit, is told "pending", polls /poll, reads "ok" and completes; the first row
// checks this path, so the failures in the others come from their scripts.
TEST(CloudSTTEngineContract, FailureTextsOfEachStep)
{
    HttpTestServer server;
    ASSERT_TRUE(server.listen());
    server.route("POST", QStringLiteral("/submit"), HttpReply::text(200, "pending"));
    server.route("GET", QStringLiteral("/poll"), HttpReply::text(200, "ok"));
    server.route("GET", QStringLiteral("/poll-garbage"), HttpReply::text(200, "garbage"));
    // Something that speaks another protocol on the port.
    server.route("POST", QStringLiteral("/submit-not-http"), HttpReply::wire({QByteArrayLiteral("SSH-2.0-OpenSSH_9.2\r\n")}));
    server.route("GET", QStringLiteral("/poll-not-http"), HttpReply::wire({QByteArrayLiteral("SSH-2.0-OpenSSH_9.2\r\n")}));
    // The message inside this JSON is what the user gets to see: the row for it expects "Scripted:
    // expired", without the status code.
    server.route("GET", QStringLiteral("/poll-401"),
                 HttpReply::json(QByteArray(R"({"error":{"message":"expired"}})"), 401));
    QTemporaryDir dir;
    const QString localFile = dir.filePath(QStringLiteral("answer.txt"));
    {
        // The inner block closes the file, and so flushes it, before anything uses it. Its content
        // is "ok" on purpose: if the engine did read the local address, the default decoder would
        // accept it and the job would complete instead of failing.
        QFile file(localFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("ok");
    }

    struct Case
    {
        const char *label;
        // Changes the adapter after its defaults are set, so a row names only what differs.
        std::function<void(ScriptedAdapter &)> script;
        QString expected; // a prefix when it ends in ": "
    };
    // Not a CloudSTTError, so the engine puts the failed step in front: "Request build failed:
    // disk on fire" or "Poll request build failed: disk on fire".
    const auto plainError = [] { throw std::runtime_error("disk on fire"); };
    const Case cases[] = {
        {"polled to completion", [](ScriptedAdapter &) {}, QString()},
        {"request build throws", [&](ScriptedAdapter &a) { a.onBuild = plainError; },
         QStringLiteral("Scripted: Request build failed: disk on fire")},
        {"request build throws its own error",
         [](ScriptedAdapter &a) {
             // The counterpart to plainError: a CloudSTTError brings its own text, which is passed
             // on without the words "Request build failed".
             a.onBuild = [] { throw CloudSTTError::responseDecoding(QStringLiteral("own words")); };
         },
         QStringLiteral("Scripted: own words")},
        {"answer is not HTTP",
         [&](ScriptedAdapter &a) { a.submitURL = server.url(QStringLiteral("/submit-not-http")); },
         QStringLiteral("Scripted: URLError 399: The server's answer is not HTTP.")},
        // Only HTTP is spoken: an address of a local file reads nothing.
        {"address is a local file", [&](ScriptedAdapter &a) { a.submitURL = QUrl::fromLocalFile(localFile); },
         QStringLiteral("Scripted: URLError 301: Protocol \"file\" is unknown.")},
        {"decode throws",
         [](ScriptedAdapter &a) {
             // The return type must be spelled out. A lambda that only throws is deduced to return
             // void and would not fit onDecode.
             a.onDecode = [](const QByteArray &) -> CloudSTTPollOrCompleted { throw std::runtime_error("bad bytes"); };
         },
         QStringLiteral("Scripted: Decode failed: bad bytes")},
        {"pending without polling", [](ScriptedAdapter &a) { a.polling = false; },
         QStringLiteral("Scripted: Adapter returned .pending but did not opt into polling")},
        {"poll build throws", [&](ScriptedAdapter &a) { a.onBuildPoll = plainError; },
         QStringLiteral("Scripted: Poll request build failed: disk on fire")},
        {"poll answer is not HTTP", [&](ScriptedAdapter &a) { a.pollURL = server.url(QStringLiteral("/poll-not-http")); },
         QStringLiteral("Scripted: URLError 399: The server's answer is not HTTP.")},
        {"poll decode throws",
         [&](ScriptedAdapter &a) {
             a.pollURL = server.url(QStringLiteral("/poll-garbage"));
             a.onDecode = [](const QByteArray &body) -> CloudSTTPollOrCompleted {
                 // The submission still has to be answered as pending. If this decoder threw at
                 // once, the job would end in "Decode failed" and never reach the poll.
                 if (body == "pending")
                     return CloudSTTPollOrCompleted::pending(QStringLiteral("job"));
                 throw std::runtime_error("poll bytes");
             };
         },
         QStringLiteral("Scripted: Poll decode failed: poll bytes")},
        {"poll answered 401", [&](ScriptedAdapter &a) { a.pollURL = server.url(QStringLiteral("/poll-401")); },
         QStringLiteral("Scripted: expired")},
        {"poll host refuses", [&](ScriptedAdapter &a) { a.pollURL = QUrl(QStringLiteral("http://127.0.0.1:1/poll")); },
         QStringLiteral("Scripted: Network unavailable \u2014 try again or pick a local engine")},
    };

    // One session is shared by all rows, while adapter, credential store and engine are made anew
    // for each, so no script carries over.
    const auto session = std::make_shared<HttpSession>(HttpSession::Configuration{});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        auto adapter = std::make_shared<ScriptedAdapter>();
        adapter->submitURL = server.url(QStringLiteral("/submit"));
        adapter->pollURL = server.url(QStringLiteral("/poll"));
        // Has to come after the default addresses, which would otherwise overwrite the row's own.
        c.script(*adapter);
        CloudSTTEngine engine(adapter, CredentialKey(QStringLiteral("scripted")),
                              std::make_shared<FakeKeychainCredentialStore>(), session);
        // The text file serves as the recording because the scripted adapter ignores the audio
        // address. The 20 seconds bound a job that never ends.
        const auto events = runTask(drain(engine.transcribe(QUrl::fromLocalFile(localFile), std::nullopt)), 20s);
        // Two events at least, so that the first and the last are not the same one and both can be
        // read.
        ASSERT_GE(events.size(), 2);
        EXPECT_EQ(events.first(), TranscriptionEvent::started());
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(events.last().as<TranscriptionEvent::Completed>()) << describe(events.last()).toStdString();
        } else {
            // A failed job reports exactly its start and its failure, with nothing between or
            // after. For a completed job the number of events is left open.
            EXPECT_EQ(events.size(), 2);
            EXPECT_EQ(events.last(), TranscriptionEvent::failed(c.expected));
        }
    }
}
