// The cloud engine end to end: real HTTP exchanges with loopback stubs that
// answer in each service's documented shape, real speech from espeak-ng.
#include "CloudTestSupport.h"

#include "Platform/Credentials/FakeKeychainCredentialStore.h"
#include "Platform/Credentials/KeychainError.h"
#include "Platform/Credentials/RealKeychainCredentialStore.h"
#include "Platform/Logging/Logger.h"
#include "Transcription/Cloud/CloudSTTEngine.h"
#include "Platform/Http/HttpSession.h"
#include "Transcription/Cloud/CustomWhisperServerAdapter.h"
#include "Transcription/Cloud/DeepgramNovaAdapter.h"
#include "Transcription/Cloud/ElevenLabsScribeAdapter.h"
#include "Transcription/Cloud/GroqAdapter.h"
#include "Transcription/Cloud/OpenAIWhisperAdapter.h"
#include "support/LogCapture.h"
#include "support/HttpTestServer.h"
#include "support/RunTask.h"
#include "support/SpeechFixture.h"
#include "support/TempDir.h"
#include "support/WavWriter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QRegularExpression>
#include <QTcpServer>
#include <QUuid>

#include <algorithm>
#include <functional>

using namespace Corvane;
using namespace Corvane::CloudTest;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

using Events = QList<TranscriptionEvent>;

QCoro::Task<Events> allEvents(TranscriptionEventStream events)
{
    Events all;
    while (auto event = co_await events.next())
        all.append(std::move(*event));
    co_return all;
}

Events runJob(CloudSTTEngine &engine, const QUrl &audio, std::optional<QString> language = {})
{
    return runTask(allEvents(engine.transcribe(audio, language)), 30s);
}

HttpReply answer(const QByteArray &body, int status = 200)
{
    return HttpReply::json(body, status);
}

Events failedWith(const QString &text)
{
    return {TranscriptionEvent::started(), TranscriptionEvent::failed(text)};
}

std::shared_ptr<FakeKeychainCredentialStore> keychainWith(const CredentialKey &key, const QString &value)
{
    return std::make_shared<FakeKeychainCredentialStore>(FakeKeychainCredentialStore::Storage{{key, value}});
}

// A keychain whose every read fails, as a locked or absent Secret Service does.
class FailingKeychain final : public KeychainCredentialStore
{
public:
    QCoro::Task<void> write(QString, CredentialKey) override { co_return; }
    QCoro::Task<std::optional<QString>> retrieve(CredentialKey) override
    {
        throw KeychainError::osStatus(-128);
        co_return std::nullopt;
    }
    QCoro::Task<void> remove(CredentialKey) override { co_return; }
    QCoro::Task<QList<CredentialKey>> keys() override { co_return {}; }
};

// The file espeak-ng made, with its bytes for comparison.
struct SpokenFile
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("hello test.wav"));
    QByteArray bytes;

    bool make()
    {
        if (!speakToWav(QStringLiteral("hello from the test"), path))
            return false;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        bytes = file.readAll();
        return !bytes.isEmpty();
    }
    QUrl url() const { return QUrl::fromLocalFile(path); }
};

const QByteArray kOpenAIAnswer = R"({"task":"transcribe","language":"english","duration":1.9,
  "text":" Hello from the test.","segments":[
   {"id":0,"seek":0,"start":0.0,"end":0.8,"text":" Hello","tokens":[50364,2425],"temperature":0.0,
    "avg_logprob":-0.25,"compression_ratio":0.6,"no_speech_prob":0.01},
   {"id":1,"seek":0,"start":0.8,"end":1.9,"text":" from the test.","tokens":[490,264,1500,13],"temperature":0.0,
    "avg_logprob":-0.3,"compression_ratio":0.7,"no_speech_prob":0.02}]})";

const QByteArray kElevenLabsAnswer = R"({"language_code":"en","language_probability":0.98,
  "text":"Hello from the test.","words":[
   {"text":"Hello","start":0.05,"end":0.4,"type":"word","logprob":-0.1},
   {"text":" ","start":0.4,"end":0.95,"type":"spacing","logprob":0.0},
   {"text":"from","start":0.95,"end":1.1,"type":"word","logprob":-0.1},
   {"text":" ","start":1.1,"end":1.12,"type":"spacing","logprob":0.0},
   {"text":"the","start":1.12,"end":1.2,"type":"word","logprob":-0.1},
   {"text":" ","start":1.2,"end":1.22,"type":"spacing","logprob":0.0},
   {"text":"test.","start":1.22,"end":1.6,"type":"word","logprob":-0.1}]})";

const QByteArray kDeepgramAnswer = R"({"metadata":{"transaction_key":"deprecated","request_id":"6b9c6a52",
  "sha256":"00","created":"2026-12-13T10:00:00.000Z","duration":1.9,"channels":1,"models":["30089e05"],
  "language":"en"},
  "results":{"channels":[{"alternatives":[{"transcript":"hello from the test","confidence":0.99,"words":[
   {"word":"hello","start":0.05,"end":0.4,"confidence":0.99,"punctuated_word":"Hello"},
   {"word":"from","start":0.95,"end":1.1,"confidence":0.98,"punctuated_word":"from"},
   {"word":"the","start":1.12,"end":1.2,"confidence":0.99,"punctuated_word":"the"},
   {"word":"test","start":1.22,"end":1.6,"confidence":0.97,"punctuated_word":"test."}]}]}]}})";

// One part of a form as the service must receive it.
struct ExpectedPart
{
    QByteArray name;
    std::optional<QByteArray> filename; // set for a file part
    QByteArray contentType;
    QByteArray data;
};

// The body a multipart/form-data reader expects, written out by hand.
QByteArray formBytes(const QByteArray &boundary, const QList<ExpectedPart> &parts)
{
    QByteArray body;
    for (const ExpectedPart &part : parts) {
        body += "--" + boundary + "\r\n";
        body += "Content-Disposition: form-data; name=\"" + part.name + "\"";
        if (part.filename)
            body += "; filename=\"" + *part.filename + "\"\r\nContent-Type: " + part.contentType;
        body += "\r\n\r\n" + part.data + "\r\n";
    }
    return body + "--" + boundary + "--\r\n";
}

// The request's headers without those the HTTP stack adds on its own,
// lower-cased and in name order.
QList<std::pair<QByteArray, QByteArray>> serviceHeaders(const RecordedRequest &request)
{
    static const QList<QByteArray> transport{
        "host", "content-length", "connection", "accept-encoding", "accept-language", "user-agent"};
    QList<std::pair<QByteArray, QByteArray>> headers;
    for (const auto &[name, value] : request.headers) {
        if (!transport.contains(name.toLower()))
            headers.append({name.toLower(), value});
    }
    std::sort(headers.begin(), headers.end());
    return headers;
}

class CloudSTTEngineTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server.listen()); }

    std::shared_ptr<HttpSession> session = std::make_shared<HttpSession>(HttpSession::Configuration{});
    HttpTestServer server;
};

} // namespace

// Each service: the exact request on the wire and the exact events.
TEST_F(CloudSTTEngineTest, EveryServiceTranscribesASpokenFile)
{
    SpokenFile audio;
    ASSERT_TRUE(audio.make());

    struct Case
    {
        const char *label;
        std::shared_ptr<const CloudSTTProviderAdapter> adapter;
        CredentialKey key;
        QString secret;
        QString path;
        QString query;
        QByteArray answer;
        // The headers the service reads (transport headers left out), in name
        // order; a multipart Content-Type is checked against the body.
        QList<std::pair<QByteArray, QByteArray>> headers;
        // The form's parts, or none when the body is the raw file.
        std::optional<QList<ExpectedPart>> form;
        TranscriptionResultDTO expected;
    };

    const auto openAIForm = [&audio](const QByteArray &model) {
        return QList<ExpectedPart>{{"file", "hello test.wav", "audio/wav", audio.bytes},
                                   {"model", {}, {}, model},
                                   {"response_format", {}, {}, "verbose_json"},
                                   {"language", {}, {}, "en"}};
    };
    const TranscriptionSegmentList whisperSegments{{0.0, 0.8, QStringLiteral(" Hello")},
                                                   {0.8, 1.9, QStringLiteral(" from the test.")}};
    const TranscriptionSegmentList wordSegments{{0.05, 0.4, QStringLiteral("Hello")},
                                                {0.95, 1.6, QStringLiteral("from the test.")}};

    const Case cases[] = {
        {"openai",
         std::make_shared<OpenAIWhisperAdapter>(QStringLiteral("openai"), QStringLiteral("openai:whisper-1"), 0.006,
                                                server.url(QStringLiteral("/v1/audio/transcriptions")),
                                                QStringLiteral("whisper-1")),
         CredentialKey::cloudSTTOpenAI,
         QStringLiteral("sk-test-openai"),
         QStringLiteral("/v1/audio/transcriptions"),
         QString(),
         kOpenAIAnswer,
         {{"authorization", "Bearer sk-test-openai"}, {"content-type", {}}},
         openAIForm("whisper-1"),
         {QStringLiteral("english"), QStringLiteral("openai:whisper-1"), whisperSegments}},
        {"groq",
         std::make_shared<GroqAdapter>(server.url(QStringLiteral("/openai/v1/audio/transcriptions"))),
         CredentialKey::cloudSTTGroq,
         QStringLiteral("gsk_test"),
         QStringLiteral("/openai/v1/audio/transcriptions"),
         QString(),
         kOpenAIAnswer,
         {{"authorization", "Bearer gsk_test"}, {"content-type", {}}},
         openAIForm("whisper-large-v3"),
         {QStringLiteral("english"), QStringLiteral("groq:whisper-large-v3"), whisperSegments}},
        {"custom server",
         std::make_shared<CustomWhisperServerAdapter>(
             *CustomWhisperServerAdapter::fromBaseURLString(server.url(QStringLiteral("/")).toString())),
         CredentialKey::cloudSTTCustomServer,
         QStringLiteral("local-key"),
         QStringLiteral("/v1/audio/transcriptions"),
         QString(),
         kOpenAIAnswer,
         {{"authorization", "Bearer local-key"}, {"content-type", {}}},
         openAIForm("whisper-1"),
         {QStringLiteral("english"), QStringLiteral("custom-server:whisper"), whisperSegments}},
        {"elevenlabs",
         std::make_shared<ElevenLabsScribeAdapter>(server.url(QStringLiteral("/v1/speech-to-text"))),
         CredentialKey::cloudSTTElevenLabs,
         QStringLiteral("xi-test"),
         QStringLiteral("/v1/speech-to-text"),
         QString(),
         kElevenLabsAnswer,
         {{"content-type", {}}, {"xi-api-key", "xi-test"}},
         QList<ExpectedPart>{{"file", "hello test.wav", "audio/wav", audio.bytes},
                             {"model_id", {}, {}, "scribe_v1"},
                             {"language_code", {}, {}, "en"}},
         {QStringLiteral("en"), QStringLiteral("elevenlabs:scribe_v1"), wordSegments}},
        {"deepgram",
         std::make_shared<DeepgramNovaAdapter>(server.url(QStringLiteral("/v1/listen?model=nova-2&punctuate=true"))),
         CredentialKey::cloudSTTDeepgram,
         QStringLiteral("dg-test"),
         QStringLiteral("/v1/listen"),
         QStringLiteral("model=nova-2&punctuate=true&language=en"),
         kDeepgramAnswer,
         {{"authorization", "Token dg-test"}, {"content-type", "audio/wav"}},
         std::nullopt,
         {QStringLiteral("en"), QStringLiteral("deepgram:nova-2"), wordSegments}},
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        server.clearRoutes();
        const int before = server.requestCount();
        server.route("POST", c.path, HttpReply::json(c.answer));
        CloudSTTEngine engine(c.adapter, c.key, keychainWith(c.key, c.secret), session);

        const Events events = runJob(engine, audio.url(), QStringLiteral("en"));

        Events expected{TranscriptionEvent::started()};
        for (const auto &segment : c.expected.segments)
            expected.append(TranscriptionEvent::segmentEmitted(segment));
        expected.append(TranscriptionEvent::completed(c.expected));
        EXPECT_EQ(events, expected);

        ASSERT_EQ(server.requestCount(), before + 1);
        const RecordedRequest request = server.requests().last();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, c.path);
        EXPECT_EQ(request.query.toString(QUrl::FullyEncoded), c.query);

        auto headers = serviceHeaders(request);
        if (c.form) {
            // The boundary is fresh for every request: read it from the
            // header, then the body must be exactly the form around it.
            const QByteArray contentType = request.header("content-type");
            const QByteArray prefix = "multipart/form-data; boundary=";
            ASSERT_TRUE(contentType.startsWith(prefix)) << contentType.toStdString();
            const QByteArray boundary = contentType.mid(prefix.size());
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^corvane-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"))
                            .match(QString::fromLatin1(boundary))
                            .hasMatch())
                << boundary.toStdString();
            EXPECT_EQ(request.body, formBytes(boundary, *c.form));
            for (auto &header : headers) {
                if (header.first == "content-type")
                    header.second = {};
            }
        } else {
            EXPECT_EQ(request.body, audio.bytes);
        }
        EXPECT_EQ(headers, c.headers);
    }
}

// One table of what the network can do to a job, all shown as one failed event.
TEST_F(CloudSTTEngineTest, StatusAndTransportOutcomes)
{
    const TempAudioFile audio(QStringLiteral("memo.m4a"), m4aBytes());
    const QString path = QStringLiteral("/v1/audio/transcriptions");
    const QString unavailable = QStringLiteral("Openai: Network unavailable \u2014 try again or pick a local engine");

    // A port nobody listens on any more.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 refusedPort = closed.serverPort();
    closed.close();

    struct Case
    {
        const char *label;
        std::optional<HttpReply> reply; // none: the refused port
        QString expected;
        bool startsWith = false;
    };
    const Case cases[] = {
        {"401", answer(R"({"error":{"message":"Incorrect API key provided","type":"invalid_request_error"}})", 401),
         QStringLiteral("Openai: Incorrect API key provided")},
        {"429", answer(R"({"error":{"message":"Rate limit reached for requests"}})", 429),
         QStringLiteral("Openai: Rate limit reached for requests")},
        {"499", HttpReply::text(499, "client closed"), QStringLiteral("Openai: HTTP 499")},
        {"500", answer(R"({"error":{"message":"The server had an error"}})", 500),
         QStringLiteral("Openai: The server had an error")},
        {"503 html", HttpReply::raw(503, "<html>down</html>", "text/html"), QStringLiteral("Openai: HTTP 503")},
        // A redirect is an answer: the key is never sent on to the new address.
        {"302",
         HttpReply::raw(302, "", "").withHeader("Location", server.url(QStringLiteral("/elsewhere")).toEncoded()),
         QStringLiteral("Openai: HTTP 302")},
        {"refused port", std::nullopt, unavailable},
        {"stalled server", HttpReply::hang(), unavailable},
        {"connection dropped", HttpReply::drop(), unavailable},
        // Headers and a whole-looking JSON arrive, then the connection is cut
        // before the body's end: a lost connection, never a transcript.
        {"connection cut mid-answer",
         HttpReply::events({R"({"text":" Hello","segments":[{"start":0,"end":1,"text":" Hello"}]})"}, 50ms)
             .dropAfterChunks(),
         unavailable},
        {"garbage body", HttpReply::raw(200, "\x89PNG garbage", "image/png"),
         QStringLiteral("Openai: OpenAI verbose_json decode failed: "), true},
        {"success without text", answer(R"({"segments":[]})"),
         QStringLiteral("Openai: OpenAI verbose_json decode failed: "), true},
        // Hostile answers fail with a short, clear text.
        {"error object with a success status", answer(R"({"error":{"message":"You exceeded your quota"}})"),
         QStringLiteral("Openai: OpenAI verbose_json decode failed: the answer holds no transcript: "
                        "You exceeded your quota")},
        {"time of 1e308", answer(R"({"text":"","segments":[{"start":1e308,"end":1e308,"text":" Hi"}]})"),
         QStringLiteral("Openai: OpenAI verbose_json decode failed: segments[0].start: "), true},
        {"long error message",
         answer(QByteArray(R"({"error":{"message":")") + QByteArray(200 * 1024, 'x') + "\"}}", 400),
         QStringLiteral("Openai: ") + QString(500, QLatin1Char('x')) + QChar(0x2026)},
        {"5 MB error message",
         answer(QByteArray(R"({"error":{"message":")") + QByteArray(5 * 1024 * 1024, 'x') + "\"}}", 400),
         QStringLiteral("Openai: HTTP 400")},
    };

    // Short limits so the stalled server is given up on quickly.
    const auto quickSession = std::make_shared<HttpSession>(HttpSession::Configuration{30s, 1500ms});
    server.route("*", QStringLiteral("/elsewhere"), HttpReply::json(kOpenAIAnswer));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const int before = server.requestCount();
        QUrl endpoint = server.url(path);
        if (c.reply)
            server.route("POST", path, *c.reply);
        else
            endpoint.setPort(refusedPort);
        CloudSTTEngine engine(std::make_shared<OpenAIWhisperAdapter>(QStringLiteral("openai"),
                                                                     QStringLiteral("openai:whisper-1"), 0.006,
                                                                     endpoint, QStringLiteral("whisper-1")),
                              CredentialKey::cloudSTTOpenAI,
                              keychainWith(CredentialKey::cloudSTTOpenAI, QStringLiteral("sk-1")), quickSession);
        const Events events = runJob(engine, audio.url());
        ASSERT_EQ(events.size(), 2) << describe(events.value(0)).toStdString();
        EXPECT_EQ(events[0], TranscriptionEvent::started());
        const auto *failed = events[1].as<TranscriptionEvent::Failed>();
        ASSERT_TRUE(failed) << describe(events[1]).toStdString();
        if (c.startsWith) {
            EXPECT_TRUE(failed->message.startsWith(c.expected)) << failed->message.toStdString();
            EXPECT_GT(failed->message.size(), c.expected.size());
        } else {
            EXPECT_EQ(failed->message, c.expected);
        }
        // Nothing is retried or followed. (Qt itself may resend once when a
        // reused keep-alive connection closes before any answer byte.)
        const int sent = server.requestCount() - before;
        if (c.reply && c.reply->mode() == HttpReply::Mode::Drop) {
            EXPECT_GE(sent, 1);
            EXPECT_LE(sent, 2);
        } else {
            EXPECT_EQ(sent, c.reply ? 1 : 0);
        }
    }
}

TEST_F(CloudSTTEngineTest, KeyProblemsFailBeforeAnythingIsSent)
{
    const TempAudioFile audio(QStringLiteral("memo.m4a"), m4aBytes());
    server.route("POST", QStringLiteral("/v1/audio/transcriptions"), HttpReply::json(kOpenAIAnswer));
    const auto openai = std::make_shared<OpenAIWhisperAdapter>(
        QStringLiteral("openai"), QStringLiteral("openai:whisper-1"), 0.006,
        server.url(QStringLiteral("/v1/audio/transcriptions")), QStringLiteral("whisper-1"));
    const auto custom = std::make_shared<CustomWhisperServerAdapter>(
        *CustomWhisperServerAdapter::fromBaseURLString(server.url(QStringLiteral("/")).toString()));

    struct Case
    {
        const char *label;
        std::shared_ptr<const CloudSTTProviderAdapter> adapter;
        std::shared_ptr<KeychainCredentialStore> keychain;
        QString expected;
    };
    const Case cases[] = {
        {"no key stored", openai, std::make_shared<FakeKeychainCredentialStore>(),
         QStringLiteral("Openai: No API key configured")},
        {"empty key stored", openai, keychainWith(CredentialKey::cloudSTTOpenAI, QString()),
         QStringLiteral("Openai: No API key configured")},
        {"keychain fails", openai, std::make_shared<FailingKeychain>(),
         QStringLiteral("Openai: The API key could not be read from the keychain (osStatus(-128))")},
        // Even a service that needs no key stops when the keychain fails.
        {"keychain fails, key optional", custom, std::make_shared<FailingKeychain>(),
         QStringLiteral("Custom-Server: The API key could not be read from the keychain (osStatus(-128))")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        CloudSTTEngine engine(c.adapter, CredentialKey::cloudSTTOpenAI, c.keychain, session);
        EXPECT_EQ(runJob(engine, audio.url()), failedWith(c.expected));
    }
    EXPECT_EQ(server.requestCount(), 0);

    // A service whose key is optional runs without one and sends no Authorization.
    CloudSTTEngine keyless(custom, CredentialKey::cloudSTTCustomServer, std::make_shared<FakeKeychainCredentialStore>(),
                           session);
    const Events events = runJob(keyless, audio.url());
    ASSERT_FALSE(events.isEmpty());
    EXPECT_TRUE(events.last().as<TranscriptionEvent::Completed>()) << describe(events.last()).toStdString();
    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_FALSE(server.requests().first().hasHeader("authorization"));
}

TEST_F(CloudSTTEngineTest, AnAnswerWithoutSegmentsCompletesEmpty)
{
    const TempAudioFile audio(QStringLiteral("silence.wav"), wavBytes());
    server.route("POST", QStringLiteral("/v1/listen"),
                 answer(R"({"metadata":{"language":"de"},"results":{"channels":[]}})"));
    CloudSTTEngine engine(std::make_shared<DeepgramNovaAdapter>(server.url(QStringLiteral("/v1/listen"))),
                          CredentialKey::cloudSTTDeepgram,
                          keychainWith(CredentialKey::cloudSTTDeepgram, QStringLiteral("k")), session);
    EXPECT_EQ(runJob(engine, audio.url()),
              (Events{TranscriptionEvent::started(),
                      TranscriptionEvent::completed({QStringLiteral("de"), QStringLiteral("deepgram:nova-2"), {}})}));
}

// A success status with the service's error object, or with an answer that
// has no result object, fails the job with the service's text; only the
// result object with no words (silence) completes empty.
TEST_F(CloudSTTEngineTest, AnswersOfTheWrongShapeFailWithTheServiceText)
{
    const TempAudioFile audio(QStringLiteral("memo.wav"), wavBytes());
    struct Case
    {
        const char *label;
        bool deepgram; // else ElevenLabs
        QByteArray body;
        std::optional<QString> failure; // none: completed without segments
    };
    const Case cases[] = {
        {"deepgram error object", true, R"({"err_code":"Bad Request","err_msg":"corrupt or unsupported data"})",
         QStringLiteral("Deepgram: Deepgram response decode failed: the answer holds no transcript: "
                        "corrupt or unsupported data")},
        {"deepgram answer without results", true, R"({"metadata":{"request_id":"r"}})",
         QStringLiteral("Deepgram: Deepgram response decode failed: the answer holds no transcript")},
        {"deepgram silence", true, R"({"results":{"channels":[{"alternatives":[{"transcript":"","words":[]}]}]}})",
         std::nullopt},
        {"elevenlabs error object", false, R"({"detail":{"status":"quota_exceeded","message":"Quota exceeded"}})",
         QStringLiteral("Elevenlabs: ElevenLabs response decode failed: the answer holds no transcript: "
                        "Quota exceeded")},
        {"elevenlabs empty object", false, "{}",
         QStringLiteral("Elevenlabs: ElevenLabs response decode failed: the answer holds no transcript")},
        {"elevenlabs silence", false, R"({"language_code":"en","text":"","words":[]})", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = c.deepgram ? QStringLiteral("/v1/listen") : QStringLiteral("/v1/speech-to-text");
        server.route("POST", path, answer(c.body));
        std::shared_ptr<CloudSTTProviderAdapter> adapter;
        if (c.deepgram)
            adapter = std::make_shared<DeepgramNovaAdapter>(server.url(path));
        else
            adapter = std::make_shared<ElevenLabsScribeAdapter>(server.url(path));
        const CredentialKey key = c.deepgram ? CredentialKey::cloudSTTDeepgram : CredentialKey::cloudSTTElevenLabs;
        CloudSTTEngine engine(adapter, key, keychainWith(key, QStringLiteral("k")), session);
        const Events events = runJob(engine, audio.url());
        if (c.failure) {
            EXPECT_EQ(events, failedWith(*c.failure));
        } else {
            ASSERT_EQ(events.size(), 2);
            const auto *completed = events.last().as<TranscriptionEvent::Completed>();
            ASSERT_TRUE(completed) << describe(events.last()).toStdString();
            EXPECT_TRUE(completed->result.segments.isEmpty());
        }
    }
}

// Over every service: an answer whose text came without its timed list is
// that text, never "completed, 0 segments"; an answer of another shape fails;
// only silence completes empty.
TEST_F(CloudSTTEngineTest, EveryServiceKeepsTheTextOfAnAnswerWithoutTimingsAndRefusesOtherShapes)
{
    const TempAudioFile audio(QStringLiteral("memo.wav"), wavBytes());
    struct Service
    {
        const char *label;
        CredentialKey key;
        std::function<std::shared_ptr<const CloudSTTProviderAdapter>(const QUrl &)> adapter;
        QByteArray untimed; // the text "hello from the test" without its timed entries
        QByteArray silence;
    };
    const auto openai = [](const QUrl &url) {
        return std::make_shared<OpenAIWhisperAdapter>(QStringLiteral("openai"), QStringLiteral("openai:whisper-1"),
                                                      0.006, url, QStringLiteral("whisper-1"));
    };
    const QByteArray whisperUntimed = R"({"task":"transcribe","language":"english","text":" hello from the test"})";
    const QByteArray whisperSilence = R"({"task":"transcribe","language":"english","text":"","segments":[]})";
    const Service services[] = {
        {"openai", CredentialKey::cloudSTTOpenAI, openai, whisperUntimed, whisperSilence},
        {"groq", CredentialKey::cloudSTTGroq, [](const QUrl &url) { return std::make_shared<GroqAdapter>(url); },
         whisperUntimed, whisperSilence},
        {"custom server", CredentialKey::cloudSTTCustomServer,
         [](const QUrl &url) { return std::make_shared<CustomWhisperServerAdapter>(url, false, std::nullopt); },
         whisperUntimed, whisperSilence},
        {"elevenlabs", CredentialKey::cloudSTTElevenLabs,
         [](const QUrl &url) { return std::make_shared<ElevenLabsScribeAdapter>(url); },
         R"({"language_code":"en","language_probability":0.98,"text":"hello from the test"})",
         R"({"language_code":"en","text":"","words":[]})"},
        {"deepgram", CredentialKey::cloudSTTDeepgram,
         [](const QUrl &url) { return std::make_shared<DeepgramNovaAdapter>(url); },
         R"({"metadata":{"request_id":"r","duration":1.9},
             "results":{"channels":[{"alternatives":[{"transcript":"hello from the test","confidence":0.9}]}]}})",
         R"({"results":{"channels":[{"alternatives":[{"transcript":"","words":[]}]}]}})"},
    };
    const QByteArray otherShapes[] = {R"(["hello from the test"])", R"({"status":"ok","result":"hello from the test"})",
                                      "hello from the test"};
    for (const Service &service : services) {
        SCOPED_TRACE(service.label);
        const QString path = QStringLiteral("/stt");
        const auto run = [&](const QByteArray &body) {
            server.route("POST", path, answer(body));
            CloudSTTEngine engine(service.adapter(server.url(path)), service.key,
                                  keychainWith(service.key, QStringLiteral("k")), session);
            return runJob(engine, audio.url());
        };

        const Events untimed = run(service.untimed);
        ASSERT_FALSE(untimed.isEmpty());
        const auto *heard = untimed.last().as<TranscriptionEvent::Completed>();
        ASSERT_TRUE(heard) << describe(untimed.last()).toStdString();
        ASSERT_EQ(heard->result.segments.size(), 1);
        EXPECT_EQ(heard->result.segments.first().text, QStringLiteral("hello from the test"));

        for (const QByteArray &body : otherShapes) {
            SCOPED_TRACE(body.toStdString());
            const Events refused = run(body);
            ASSERT_EQ(refused.size(), 2);
            EXPECT_TRUE(refused.last().as<TranscriptionEvent::Failed>()) << describe(refused.last()).toStdString();
        }

        const Events quiet = run(service.silence);
        ASSERT_EQ(quiet.size(), 2);
        const auto *silence = quiet.last().as<TranscriptionEvent::Completed>();
        ASSERT_TRUE(silence) << describe(quiet.last()).toStdString();
        EXPECT_TRUE(silence->result.segments.isEmpty());
    }
}

// A file cut short of the length it declares is refused before anything is
// sent, with the lengths; one that only broke off inside its last frame (a
// stream without a declared length) is sent as it is and the result says it
// ended early, never a silent partial success. A whole file carries no warning.
TEST_F(CloudSTTEngineTest, AFileCutShortFailsOrCompletesWithAWarning)
{
    TempDir dir;
    const QString whole = dir.filePath(QStringLiteral("tone.wav"));
    ASSERT_TRUE(writeWav(whole, sineTone(4.0, 16000), 16000));
    const QString stream = dir.filePath(QStringLiteral("tone.aac"));
    ASSERT_TRUE(runTool(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"),
                                                   whole, QStringLiteral("-c:a"), QStringLiteral("aac"),
                                                   QStringLiteral("-f"), QStringLiteral("adts"), stream}));
    const auto cutHalf = [&](const QString &path) {
        QFile in(path);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        return dir.writeFile(QStringLiteral("cut-") + QFileInfo(path).fileName(), bytes.left(bytes.size() / 2 + 1));
    };
    const QString cutDeclared = cutHalf(whole);
    const QString cutStream = cutHalf(stream);

    server.route("POST", QStringLiteral("/v1/listen"), answer(kDeepgramAnswer));
    CloudSTTEngine engine(std::make_shared<DeepgramNovaAdapter>(server.url(QStringLiteral("/v1/listen"))),
                          CredentialKey::cloudSTTDeepgram,
                          keychainWith(CredentialKey::cloudSTTDeepgram, QStringLiteral("k")), session);

    const Events refused = runJob(engine, QUrl::fromLocalFile(cutDeclared));
    ASSERT_EQ(refused.size(), 2);
    const auto *failed = refused.last().as<TranscriptionEvent::Failed>();
    ASSERT_TRUE(failed) << describe(refused.last()).toStdString();
    EXPECT_TRUE(failed->message.startsWith(QStringLiteral("Deepgram: The audio file ends early: only ")))
        << failed->message.toStdString();
    EXPECT_TRUE(failed->message.endsWith(QStringLiteral(" of its 4.0 s could be read."))) << failed->message.toStdString();
    EXPECT_EQ(server.requestCount(), 0) << "nothing is sent for a file cut short";

    for (const auto &[path, warned] : {std::pair{whole, false}, std::pair{cutStream, true}}) {
        SCOPED_TRACE(path.toStdString());
        const Events events = runJob(engine, QUrl::fromLocalFile(path));
        ASSERT_FALSE(events.isEmpty());
        const auto *completed = events.last().as<TranscriptionEvent::Completed>();
        ASSERT_TRUE(completed) << describe(events.last()).toStdString();
        EXPECT_FALSE(completed->result.segments.isEmpty());
        EXPECT_EQ(completed->result.warning.has_value(), warned);
        if (warned) {
            EXPECT_TRUE(completed->result.warning->startsWith(QStringLiteral("The audio file ends early")))
                << completed->result.warning->toStdString();
        }
    }
    ASSERT_EQ(server.requestCount(), 2);
    QFile sent(cutStream);
    ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
    EXPECT_EQ(server.requests().last().body, sent.readAll()) << "the file is sent as it is";
}

TEST_F(CloudSTTEngineTest, UnreadableAudioFileFailsWithItsName)
{
    QTemporaryDir dir;
    CloudSTTEngine engine(std::make_shared<GroqAdapter>(server.url(QStringLiteral("/x"))), CredentialKey::cloudSTTGroq,
                          keychainWith(CredentialKey::cloudSTTGroq, QStringLiteral("k")), session);
    const Events events = runJob(engine, QUrl::fromLocalFile(dir.filePath(QStringLiteral("lost.m4a"))));
    ASSERT_EQ(events.size(), 2);
    const auto *failed = events[1].as<TranscriptionEvent::Failed>();
    ASSERT_TRUE(failed);
    EXPECT_TRUE(failed->message.startsWith(QStringLiteral("Groq: Failed to read audio file at lost.m4a: ")))
        << failed->message.toStdString();
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(CloudSTTEngineTest, CustomServerJobIsPolledUntilDone)
{
    const TempAudioFile audio(QStringLiteral("memo.m4a"), m4aBytes());
    const QUrl endpoint = server.url(QStringLiteral("/v1/audio/transcriptions"));
    const auto engineFor = [&](bool polling, std::optional<CloudSTTPollPolicy> policy) {
        return CloudSTTEngine(std::make_shared<CustomWhisperServerAdapter>(endpoint, polling, policy),
                              CredentialKey::cloudSTTCustomServer,
                              keychainWith(CredentialKey::cloudSTTCustomServer, QStringLiteral("k")), session);
    };
    const QByteArray queued = R"({"job_id":"j1","status":"Queued"})";
    // A later answer naming another job does not move the polling there.
    const QByteArray running = R"({"job_id":"j2","status":"running"})";
    const QByteArray done = R"({"job_id":"j1","status":"DONE","text":"hi","language":"en",
                               "segments":[{"start":0,"end":1,"text":"hi"}]})";
    const TranscriptionResultDTO result{
        QStringLiteral("en"), QStringLiteral("custom-server:whisper"), {{0, 1, QStringLiteral("hi")}}};

    struct Case
    {
        const char *label;
        bool polling;
        std::optional<CloudSTTPollPolicy> policy;
        std::vector<HttpReply> pollReplies;
        Events expected;
        int expectedPolls;
        QByteArray submission = {}; // empty: the queued job j1
    };
    const Case cases[] = {
        {"queued, running, done",
         true,
         CloudSTTPollPolicy{0ms, 30s},
         {HttpReply::json(running), HttpReply::json(done)},
         {TranscriptionEvent::started(), TranscriptionEvent::segmentEmitted(result.segments[0]),
          TranscriptionEvent::completed(result)},
         2},
        {"max duration 0 gives up before polling",
         true,
         CloudSTTPollPolicy{0ms, 0ms},
         {HttpReply::json(done)},
         failedWith(
             QStringLiteral("Custom-Server: Provider transcription exceeded timeout \u2014 retry or split the file")),
         0},
        {"deadline passes while pending",
         true,
         CloudSTTPollPolicy{50ms, 300ms},
         {HttpReply::json(running)},
         failedWith(
             QStringLiteral("Custom-Server: Provider transcription exceeded timeout \u2014 retry or split the file")),
         -1},
        {"poll answered with 500",
         true,
         CloudSTTPollPolicy{0ms, 30s},
         {answer(R"({"detail":"worker crashed"})", 500)},
         failedWith(QStringLiteral("Custom-Server: worker crashed")),
         1},
        {"poll answer is garbage", true, CloudSTTPollPolicy{0ms, 30s}, {HttpReply::text(200, "nope")}, {}, 1},
        {"pending without a policy",
         true,
         std::nullopt,
         {HttpReply::json(done)},
         failedWith(QStringLiteral("Custom-Server: Adapter returned .pending but did not opt into polling")),
         0},
        // The server's job id never walks the server's paths.
        {"job id with a path",
         true,
         CloudSTTPollPolicy{0ms, 30s},
         {HttpReply::json(done)},
         failedWith(QStringLiteral("Custom-Server: The server's job id is not usable in a poll address")),
         0,
         R"({"job_id":"../../admin","status":"queued"})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        server.clearRoutes();
        const int before = server.requestCount();
        server.route("POST", QStringLiteral("/v1/audio/transcriptions"),
                     HttpReply::json(c.submission.isEmpty() ? queued : c.submission));
        server.routeSequence("GET", QStringLiteral("/v1/jobs/j1"), c.pollReplies);
        CloudSTTEngine engine = engineFor(c.polling, c.policy);
        const Events events = runJob(engine, audio.url());
        if (c.expected.isEmpty()) {
            ASSERT_EQ(events.size(), 2);
            const auto *failed = events[1].as<TranscriptionEvent::Failed>();
            ASSERT_TRUE(failed);
            EXPECT_TRUE(
                failed->message.startsWith(QStringLiteral("Custom-Server: OpenAI verbose_json decode failed: ")))
                << failed->message.toStdString();
        } else {
            EXPECT_EQ(events, c.expected);
        }
        const auto requests = server.requests().mid(before);
        const int polls = int(requests.size()) - 1;
        if (c.expectedPolls >= 0)
            EXPECT_EQ(polls, c.expectedPolls);
        else
            EXPECT_GE(polls, 1);
        for (int i = 1; i < requests.size(); ++i) {
            EXPECT_EQ(requests[i].method, "GET");
            EXPECT_EQ(requests[i].path, QStringLiteral("/v1/jobs/j1"));
            EXPECT_EQ(requests[i].header("authorization"), "Bearer k");
        }
    }
}

TEST_F(CloudSTTEngineTest, AConsumerThatStopsListeningCancelsTheJobSilently)
{
    const TempAudioFile audio(QStringLiteral("memo.m4a"), m4aBytes());
    struct Case
    {
        const char *label;
        std::optional<CloudSTTPollPolicy> policy;
        HttpReply submission;
    };
    const Case cases[] = {
        {"while the submission is in flight", std::nullopt, HttpReply::hang()},
        {"while sleeping between polls", CloudSTTPollPolicy{60s, 600s}, answer(R"({"job_id":"j9"})")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        LogCapture logs(LogCapture::Reveal::everything);
        server.clearRoutes();
        server.route("POST", QStringLiteral("/v1/audio/transcriptions"), c.submission);
        CloudSTTEngine engine(
            std::make_shared<CustomWhisperServerAdapter>(server.url(QStringLiteral("/v1/audio/transcriptions")),
                                                         c.policy.has_value(), c.policy),
            CredentialKey::cloudSTTCustomServer, std::make_shared<FakeKeychainCredentialStore>(), session);
        const int before = server.requestCount();
        TranscriptionEventStream events = engine.transcribe(audio.url(), std::nullopt);
        EXPECT_EQ(runTask(events.next(), 5s), TranscriptionEvent::started());
        ASSERT_TRUE(server.waitForRequests(before + 1));
        spinFor(100ms); // the job is now waiting on the server or on its sleep

        CancellationSource stop;
        auto pending = events.next(stop.token());
        stop.cancel();
        EXPECT_FALSE(runTask(std::move(pending), 5s).has_value());

        ASSERT_TRUE(waitUntil([&] { return events.isFinished(); }, 5s));
        EXPECT_EQ(events.bufferedCount(), 0u) << "no terminal event after a cancel";
        EXPECT_TRUE(waitUntil([&] { return server.openConnectionCount() == 0 || c.policy; }, 5s));
        EXPECT_EQ(server.requestCount(), before + 1);
        EXPECT_TRUE(logs.lines().filter(QStringLiteral("Cloud transcription failed")).isEmpty());
        if (!c.policy) {
            EXPECT_EQ(logs.lines().filter(QStringLiteral("Cloud transcription cancelled before response")).size(), 1)
                << logs.lines().join('\n').toStdString();
        }
    }
}

// Jobs on one engine do not wait for each other: both requests are out
// while the service is still working on the first.
TEST_F(CloudSTTEngineTest, JobsOnOneEngineRunSideBySide)
{
    const TempAudioFile first(QStringLiteral("first.m4a"), m4aBytes());
    const TempAudioFile second(QStringLiteral("second.wav"), wavBytes());
    server.route("POST", QStringLiteral("/v1/audio/transcriptions"), HttpReply::json(kOpenAIAnswer).delayed(2s));
    CloudSTTEngine engine(std::make_shared<OpenAIWhisperAdapter>(
                              QStringLiteral("openai"), QStringLiteral("openai:whisper-1"), 0.006,
                              server.url(QStringLiteral("/v1/audio/transcriptions")), QStringLiteral("whisper-1")),
                          CredentialKey::cloudSTTOpenAI,
                          keychainWith(CredentialKey::cloudSTTOpenAI, QStringLiteral("k")), session);
    TranscriptionEventStream a = engine.transcribe(first.url(), std::nullopt);
    TranscriptionEventStream b = engine.transcribe(second.url(), QStringLiteral("de"));
    ASSERT_TRUE(server.waitForRequests(2, 1500ms)) << "the second job waited for the first";

    for (TranscriptionEventStream *events : {&a, &b}) {
        const Events all = runTask(allEvents(*events), 10s);
        ASSERT_EQ(all.size(), 4);
        EXPECT_TRUE(all.last().as<TranscriptionEvent::Completed>()) << describe(all.last()).toStdString();
    }
    // Each job sent its own file.
    QList<QByteArray> sent;
    for (const RecordedRequest &request : server.requests()) {
        const auto parts = parseMultipart(request.header("content-type"), request.body);
        ASSERT_TRUE(parts);
        sent.append((*parts)[0].filename.value_or(QByteArray()) + ' ' + (*parts)[0].data.left(4));
    }
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent,
              (QList<QByteArray>{QByteArray("first.m4a ") + m4aBytes().left(4),
                                 QByteArray("second.wav ") + wavBytes().left(4)}));
}

TEST_F(CloudSTTEngineTest, JobOfAnEngineGoneBeforeItBeganEndsWithoutEvents)
{
    const TempAudioFile audio(QStringLiteral("memo.m4a"), m4aBytes());
    TranscriptionEventStream events;
    {
        CloudSTTEngine engine(std::make_shared<OpenAIWhisperAdapter>(), CredentialKey::cloudSTTOpenAI,
                              keychainWith(CredentialKey::cloudSTTOpenAI, QStringLiteral("k")), session);
        events = engine.transcribe(audio.url(), std::nullopt);
    }
    EXPECT_TRUE(runTask(allEvents(events), 5s).isEmpty());
}

// Each way of sending a key (Bearer, Token, xi-api-key), with a service that
// echoes the key back in its error text, and with one that succeeds.
TEST_F(CloudSTTEngineTest, NoKeyEverReachesALogLineOrTheUser)
{
    const TempAudioFile audio(QStringLiteral("memo.m4a"), m4aBytes());
    struct Case
    {
        const char *label;
        std::function<std::shared_ptr<const CloudSTTProviderAdapter>(const QUrl &)> adapter;
        QString key;
        QByteArray keyHeader;     // the header that carries it
        QByteArray errorTemplate; // %1: the key the service received
        QString failure;
        QByteArray success;
    };
    const Case cases[] = {
        {"openai",
         [](const QUrl &url) {
             return std::make_shared<OpenAIWhisperAdapter>(QStringLiteral("openai"), QStringLiteral("openai:whisper-1"),
                                                           0.006, url, QStringLiteral("whisper-1"));
         },
         QStringLiteral("sk-live-SECRET-0123456789"), "authorization",
         R"({"error":{"message":"Incorrect API key provided: %1"}})",
         QStringLiteral("Openai: Incorrect API key provided: <redacted>"), kOpenAIAnswer},
        {"custom server",
         [](const QUrl &url) { return std::make_shared<CustomWhisperServerAdapter>(url, false, std::nullopt); },
         QStringLiteral("local-SECRET-key"), "authorization", R"({"detail":"rejected %1"})",
         QStringLiteral("Custom-Server: rejected <redacted>"), kOpenAIAnswer},
        {"elevenlabs", [](const QUrl &url) { return std::make_shared<ElevenLabsScribeAdapter>(url); },
         QStringLiteral("xi-SECRET-0123456789"), "xi-api-key",
         R"({"detail":{"status":"invalid_api_key","message":"Invalid API key %1"}})",
         QStringLiteral("Elevenlabs: Invalid API key <redacted>"), kElevenLabsAnswer},
        {"deepgram", [](const QUrl &url) { return std::make_shared<DeepgramNovaAdapter>(url); },
         QStringLiteral("dg-SECRET-0123456789"), "authorization", R"({"err_msg":"Invalid credentials %1"})",
         QStringLiteral("Deepgram: Invalid credentials <redacted>"), kDeepgramAnswer},
    };

    LogCapture logs(LogCapture::Reveal::everything);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        server.clearRoutes();
        server.route("POST", QStringLiteral("/reject"), [&c](const RecordedRequest &request) {
            const QByteArray sent = request.header(c.keyHeader);
            const QByteArray key = sent.mid(sent.lastIndexOf(' ') + 1); // without "Bearer " or "Token "
            return answer(QString::fromUtf8(c.errorTemplate).arg(QString::fromUtf8(key)).toUtf8(), 401);
        });
        server.route("POST", QStringLiteral("/accept"), HttpReply::json(c.success));
        for (const QString &path : {QStringLiteral("/reject"), QStringLiteral("/accept")}) {
            CloudSTTEngine engine(c.adapter(server.url(path)), CredentialKey::cloudSTTOpenAI,
                                  keychainWith(CredentialKey::cloudSTTOpenAI, c.key), session);
            const Events events = runJob(engine, audio.url());
            ASSERT_FALSE(events.isEmpty());
            EXPECT_TRUE(server.requests().last().header(c.keyHeader).contains(c.key.toUtf8()));
            for (const TranscriptionEvent &event : events)
                EXPECT_FALSE(describe(event).contains(c.key)) << describe(event).toStdString();
            if (path == QStringLiteral("/reject"))
                EXPECT_EQ(events.last(), TranscriptionEvent::failed(c.failure));
            else
                EXPECT_TRUE(events.last().as<TranscriptionEvent::Completed>()) << describe(events.last()).toStdString();
        }
    }
    const QStringList lines = logs.lines();
    EXPECT_EQ(lines.filter(QStringLiteral("Begin cloud transcription via")).size(), 8)
        << lines.join('\n').toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("Cloud transcription failed")).size(), 4) << lines.join('\n').toStdString();
    for (const QString &line : lines) {
        for (const Case &c : cases)
            EXPECT_FALSE(line.contains(c.key)) << line.toStdString();
        for (const char *word : {"authorization", "bearer", "xi-api-key", "token "})
            EXPECT_FALSE(line.contains(QLatin1String(word), Qt::CaseInsensitive)) << line.toStdString();
    }
}

// The key comes from the desktop's Secret Service (started by the test script).
TEST_F(CloudSTTEngineTest, ReadsItsKeyFromTheSecretService)
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "no D-Bus session with a Secret Service (run through scripts/test.sh)";
    const TempAudioFile audio(QStringLiteral("memo.m4a"), m4aBytes());
    server.route("POST", QStringLiteral("/v1/audio/transcriptions"), HttpReply::json(kOpenAIAnswer));

    LogCapture logs(LogCapture::Reveal::everything);
    const QString serviceName = QStringLiteral("corvane-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    auto keychain = std::make_shared<RealKeychainCredentialStore>(serviceName);
    runTask(keychain->write(QStringLiteral("sk-from-secret-service"), CredentialKey::cloudSTTOpenAI), 20s);

    CloudSTTEngine engine(std::make_shared<OpenAIWhisperAdapter>(
                              QStringLiteral("openai"), QStringLiteral("openai:whisper-1"), 0.006,
                              server.url(QStringLiteral("/v1/audio/transcriptions")), QStringLiteral("whisper-1")),
                          CredentialKey::cloudSTTOpenAI, keychain, session);
    const Events events = runJob(engine, audio.url());
    runTask(keychain->remove(CredentialKey::cloudSTTOpenAI), 20s);

    ASSERT_FALSE(events.isEmpty());
    EXPECT_TRUE(events.last().as<TranscriptionEvent::Completed>()) << describe(events.last()).toStdString();
    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_EQ(server.requests().first().header("authorization"), "Bearer sk-from-secret-service");
    // Neither the store nor the engine logs the key it handled.
    for (const QString &line : logs.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("sk-from-secret-service"))) << line.toStdString();
}
