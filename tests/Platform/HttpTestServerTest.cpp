#include "Platform/NetworkErrorKind.h"

#include "support/HttpTestServer.h"
#include "support/RunTask.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

class HttpTestServerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server.listen()); }

    std::unique_ptr<QNetworkReply> get(const QString &path, int timeoutMs = 0)
    {
        QNetworkRequest request(server.url(path));
        if (timeoutMs > 0)
            request.setTransferTimeout(timeoutMs);
        return std::unique_ptr<QNetworkReply>(network.get(request));
    }

    static bool finish(QNetworkReply *reply)
    {
        return waitUntil([reply] { return reply->isFinished(); }, 10s);
    }

    // Sends raw bytes on a fresh connection and returns everything the server answers
    // until it closes or `wait` passes.
    QByteArray rawExchange(const QByteArray &bytes, std::chrono::milliseconds wait = 1s)
    {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), server.port());
        // The server runs on this thread, so wait by running the event loop.
        EXPECT_TRUE(waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 2s));
        socket.write(bytes);
        QByteArray answer;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < wait.count() && socket.state() == QAbstractSocket::ConnectedState) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            answer += socket.readAll();
        }
        return answer + socket.readAll();
    }

    HttpTestServer server;
    QNetworkAccessManager network;
};

} // namespace

TEST_F(HttpTestServerTest, RecordsRequestsAndAnswersJson)
{
    server.route("POST", QStringLiteral("/v1/chat"), HttpReply::json(nlohmann::ordered_json{{"ok", true}}, 201));
    QNetworkRequest request(server.url(QStringLiteral("/v1/chat?model=a%20b&n=2")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("Authorization", "Bearer k");
    std::unique_ptr<QNetworkReply> reply(network.post(request, QByteArray(R"({"prompt":"hi"})")));
    ASSERT_TRUE(finish(reply.get()));

    EXPECT_EQ(reply->error(), QNetworkReply::NoError);
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 201);
    EXPECT_EQ(reply->readAll(), QByteArray(R"({"ok":true})"));

    ASSERT_EQ(server.requestCount(), 1);
    const RecordedRequest recorded = server.requests().first();
    EXPECT_EQ(recorded.method, QByteArray("POST"));
    EXPECT_EQ(recorded.path, QStringLiteral("/v1/chat"));
    EXPECT_EQ(recorded.target, QByteArray("/v1/chat?model=a%20b&n=2"));
    EXPECT_EQ(recorded.query.queryItemValue(QStringLiteral("model"), QUrl::FullyDecoded), QStringLiteral("a b"));
    EXPECT_EQ(recorded.header("authorization"), QByteArray("Bearer k"));
    EXPECT_EQ(recorded.json()["prompt"], "hi");
}

TEST_F(HttpTestServerTest, SequencesStatusesAndUnknownRoutes)
{
    server.routeSequence("GET", QStringLiteral("/item"),
                         {HttpReply::text(503, "busy"), HttpReply::raw(200, QByteArray("\x01\x02", 2))});
    const std::pair<int, QByteArray> expected[] = {
        {503, "busy"}, {200, QByteArray("\x01\x02", 2)}, {200, QByteArray("\x01\x02", 2)}};
    for (const auto &[status, body] : expected) {
        auto reply = get(QStringLiteral("/item"));
        ASSERT_TRUE(finish(reply.get()));
        EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
        EXPECT_EQ(reply->readAll(), body);
    }
    auto missing = get(QStringLiteral("/nowhere"));
    ASSERT_TRUE(finish(missing.get()));
    EXPECT_EQ(missing->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
    EXPECT_EQ(server.requests(QStringLiteral("/item")).size(), 3);
}

TEST_F(HttpTestServerTest, StreamsServerSentEventsInTimedChunks)
{
    server.route("GET", QStringLiteral("/events"),
                 HttpReply::events({"data: one\n\n", "data: two\n\n", "data: [DONE]\n\n"}, 60ms));
    auto reply = get(QStringLiteral("/events"));
    QList<QByteArray> reads;
    QObject::connect(reply.get(), &QNetworkReply::readyRead, [&] { reads.append(reply->readAll()); });
    ASSERT_TRUE(finish(reply.get()));
    reads.append(reply->readAll());
    EXPECT_EQ(reply->error(), QNetworkReply::NoError);
    EXPECT_EQ(reply->header(QNetworkRequest::ContentTypeHeader).toString(), QStringLiteral("text/event-stream"));
    EXPECT_EQ(reads.join(), QByteArray("data: one\n\ndata: two\n\ndata: [DONE]\n\n"));
    EXPECT_GE(std::count_if(reads.begin(), reads.end(), [](const QByteArray &b) { return !b.isEmpty(); }), 3);
}

TEST_F(HttpTestServerTest, StreamCutBeforeItsEndIsAnError)
{
    server.route("GET", QStringLiteral("/events"), HttpReply::events({"data: one\n\n"}, 10ms).dropAfterChunks());
    auto reply = get(QStringLiteral("/events"));
    ASSERT_TRUE(finish(reply.get()));
    EXPECT_NE(reply->error(), QNetworkReply::NoError);
}

TEST_F(HttpTestServerTest, TricklesASizedBodyAndCanCutItShort)
{
    const QByteArray body(1000, 'x');
    server.route("GET", QStringLiteral("/file"), HttpReply::trickle(body, 300, 20ms));
    server.route("GET", QStringLiteral("/cut"), HttpReply::trickle(body, 300, 20ms).dropAfterChunks());

    auto whole = get(QStringLiteral("/file"));
    QList<QByteArray> reads;
    QObject::connect(whole.get(), &QNetworkReply::readyRead, [&] { reads.append(whole->readAll()); });
    ASSERT_TRUE(finish(whole.get()));
    reads.append(whole->readAll());
    EXPECT_EQ(whole->error(), QNetworkReply::NoError);
    EXPECT_EQ(whole->header(QNetworkRequest::ContentLengthHeader).toLongLong(), 1000);
    EXPECT_EQ(reads.join(), body);
    EXPECT_GE(std::count_if(reads.begin(), reads.end(), [](const QByteArray &b) { return !b.isEmpty(); }), 2);

    auto cut = get(QStringLiteral("/cut"));
    ASSERT_TRUE(finish(cut.get()));
    EXPECT_NE(cut->error(), QNetworkReply::NoError);
}

TEST_F(HttpTestServerTest, SlowHangingAndDroppedAnswers)
{
    server.route("GET", QStringLiteral("/slow"), HttpReply::json(QByteArray("{}")).delayed(150ms));
    server.route("GET", QStringLiteral("/hang"), HttpReply::hang());
    server.route("GET", QStringLiteral("/drop"), HttpReply::drop());

    QElapsedTimer clock;
    clock.start();
    auto slow = get(QStringLiteral("/slow"));
    ASSERT_TRUE(finish(slow.get()));
    EXPECT_EQ(slow->error(), QNetworkReply::NoError);
    EXPECT_GE(clock.elapsed(), 140);

    auto hang = get(QStringLiteral("/hang"), 200);
    ASSERT_TRUE(finish(hang.get()));
    EXPECT_EQ(hang->error(), QNetworkReply::OperationCanceledError); // Qt reports its transfer timeout as a cancel

    auto dropped = get(QStringLiteral("/drop"));
    ASSERT_TRUE(finish(dropped.get()));
    EXPECT_EQ(dropped->error(), QNetworkReply::RemoteHostClosedError);
    EXPECT_EQ(errorKind(dropped->error()), ErrorKind::networkNoConnection);
}

TEST_F(HttpTestServerTest, SpeaksHttp11OnTheWire)
{
    server.route("*", QStringLiteral("/upload"),
                 [](const RecordedRequest &request) { return HttpReply::text(200, "got " + request.body); });
    // Chunked request body and two requests on one kept-alive connection.
    const QByteArray answer = rawExchange(
        "POST /upload HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
        "3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n"
        "PUT /upload HTTP/1.1\r\nHost: x\r\nContent-Length: 1\r\nConnection: close\r\n\r\nz",
        2s);
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 200 OK\r\n")) << answer.toStdString();
    EXPECT_TRUE(answer.contains("got abcde")) << answer.toStdString();
    EXPECT_TRUE(answer.contains("got z")) << answer.toStdString();
    ASSERT_EQ(server.requestCount(), 2);
    EXPECT_EQ(server.requests().at(1).method, QByteArray("PUT"));

    // Garbage gets a 400 and a closed connection.
    EXPECT_TRUE(rawExchange("NONSENSE\r\n\r\n").startsWith("HTTP/1.1 400"));
}
