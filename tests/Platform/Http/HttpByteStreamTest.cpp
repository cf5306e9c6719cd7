// Streamed answers of the shared HTTP session against a loopback server: the
// body arrives piece by piece, and a body that does not complete (cut, stalled,
// too large, cancelled) is an error, never a shorter body.
#include "LoopbackCertificate.h"
#include "Platform/Http/HttpSession.h"
#include "support/HttpTestServer.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

#include <QCoroTimer>
#include <QSslConfiguration>
#include <QSslServer>
#include <QTimer>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

HttpRequest post(const QUrl &url, std::chrono::milliseconds timeout = 0ms)
{
    HttpRequest request;
    request.url = url;
    request.method = "POST";
    request.body = R"({"stream":true})";
    request.setHeader("Accept", "text/event-stream");
    request.timeout = timeout;
    return request;
}

// Reads the whole body; returns its pieces.
QCoro::Task<QList<QByteArray>> readAll(HttpSession &session, HttpRequest request, CancellationToken token = {})
{
    auto opening = session.openStream(std::move(request), token);
    HttpByteStream stream = co_await std::move(opening);
    QList<QByteArray> pieces;
    while (true) {
        auto next = stream.next();
        std::optional<QByteArray> piece = co_await std::move(next);
        if (!piece)
            break;
        pieces.append(*piece);
    }
    co_return pieces;
}

// The bytes in pieces of `size`, so that lines and chunks split across reads.
std::vector<QByteArray> cut(const QByteArray &bytes, qsizetype size)
{
    std::vector<QByteArray> pieces;
    for (qsizetype i = 0; i < bytes.size(); i += size)
        pieces.push_back(bytes.mid(i, size));
    return pieces;
}

struct Outcome
{
    std::optional<int> status;
    QByteArray xHeader;
    QByteArray body;
    std::optional<QNetworkReply::NetworkError> error;
};

// Reads the whole answer, or how it failed.
QCoro::Task<Outcome> outcomeOf(HttpSession &session, HttpRequest request)
{
    Outcome outcome;
    try {
        auto opening = session.openStream(std::move(request));
        HttpByteStream stream = co_await std::move(opening);
        outcome.status = stream.status();
        outcome.xHeader = stream.header("x-a");
        while (true) {
            auto next = stream.next();
            std::optional<QByteArray> piece = co_await std::move(next);
            if (!piece)
                break;
            outcome.body += *piece;
        }
    } catch (const HttpTransportError &error) {
        outcome.error = error.code();
    }
    co_return outcome;
}

} // namespace

TEST(HttpByteStream, AnswersAreFramedAndMalformedOnesFail)
{
    const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    struct Case
    {
        const char *name;
        std::vector<QByteArray> pieces;
        std::optional<int> status;
        QByteArray body;
        std::optional<QNetworkReply::NetworkError> error;
        QByteArray xHeader = {};
    };
    const std::vector<Case> cases{
        {"content length, repeated headers folded",
         {"HTTP/1.1 200 OK\r\nContent-Length: 11\r\nX-A: 1\r\nx-a: 2\r\n\r\nhello", " world", "ignored"},
         200,
         "hello world",
         std::nullopt,
         "1, 2"},
        {"chunked in odd pieces, with extensions and trailers",
         cut(chunked + "7;name=value\r\ndata: o\r\n4\r\nne\n\n\r\n0\r\nX-Trailer: t\r\n\r\n", 3), 200, "data: one\n\n",
         std::nullopt},
        {"interim answer first",
         {"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 2\r\n\r\nok"},
         201,
         "ok",
         std::nullopt},
        {"until close", {"HTTP/1.0 200 OK\r\n\r\npart one, ", "part two"}, 200, "part one, part two", std::nullopt},
        {"error status with a body",
         {"HTTP/1.1 503 Service Unavailable\r\nContent-Length: 4\r\n\r\nbusy"},
         503,
         "busy",
         std::nullopt},
        {"not HTTP", {"220 mail.example.com ESMTP ready\r\n"}, std::nullopt, "", QNetworkReply::ProtocolFailure},
        {"malformed header line",
         {"HTTP/1.1 200 OK\r\nno colon here\r\n\r\n"},
         std::nullopt,
         "",
         QNetworkReply::ProtocolFailure},
        {"headers over the cap",
         {"HTTP/1.1 200 OK\r\nX-Big: " + QByteArray(70 * 1024, 'a') + "\r\n\r\n"},
         std::nullopt,
         "",
         QNetworkReply::ProtocolFailure},
        {"conflicting lengths",
         {"HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\nabcd"},
         std::nullopt,
         "",
         QNetworkReply::ProtocolFailure},
        {"bad chunk size", {chunked + "zz\r\nabc\r\n0\r\n\r\n"}, 200, "", QNetworkReply::ProtocolFailure},
        {"chunk without its line end",
         {chunked + "3\r\nabcX\r\n0\r\n\r\n"},
         200,
         "abc",
         QNetworkReply::ProtocolFailure},
        {"chunk-size line without end",
         {chunked + "5;" + QByteArray(8 * 1024, 'x')},
         200,
         "",
         QNetworkReply::ProtocolFailure},
        {"body ends early",
         {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n", "only this"},
         200,
         "only this",
         QNetworkReply::RemoteHostClosedError},
        {"chunked body ends early", {chunked + "a\r\n01234"}, 200, "01234", QNetworkReply::RemoteHostClosedError},
        {"closed before answering", {}, std::nullopt, "", QNetworkReply::RemoteHostClosedError},
    };

    HttpTestServer server;
    ASSERT_TRUE(server.listen());
    HttpSession session(HttpSession::Configuration{5s, 30s});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.route("POST", QStringLiteral("/answer"), HttpReply::wire(c.pieces, 20ms));
        const Outcome outcome = runTask(outcomeOf(session, post(server.url(QStringLiteral("/answer")))), 10s);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.body, c.body);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(outcome.xHeader, c.xHeader);
    }
    // The request went out as an exchange of its own, asking for the body as is.
    const RecordedRequest request = server.requests().at(0);
    EXPECT_EQ(request.header("accept-encoding"), "identity");
    EXPECT_EQ(request.header("connection"), "close");
    EXPECT_EQ(request.header("host"), QByteArray("127.0.0.1:") + QByteArray::number(server.port()));
    EXPECT_EQ(request.body, R"({"stream":true})");
}

TEST(HttpByteStream, PiecesArriveAsTheyAreSent)
{
    HttpTestServer server;
    ASSERT_TRUE(server.listen());
    const std::vector<QByteArray> chunks{"data: one\r\n\r\n", "data: two\r\n\r\n", "data: three\r\n\r\n"};
    server.route("POST", QStringLiteral("/events"), HttpReply::events(chunks, 150ms));

    HttpSession session(HttpSession::Configuration{5s, 30s});
    const QList<QByteArray> pieces = runTask(readAll(session, post(server.url(QStringLiteral("/events")))), 10s);
    // Spaced out by the server, they come as separate pieces, in order.
    ASSERT_GE(pieces.size(), 3);
    EXPECT_EQ(pieces.first(), chunks[0]);
    EXPECT_EQ(pieces.join(), chunks[0] + chunks[1] + chunks[2]);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().at(0).header("accept"), "text/event-stream");
    EXPECT_EQ(server.requests().at(0).body, R"({"stream":true})");
}

TEST(HttpByteStream, StatusAndHeadersComeFirst)
{
    HttpTestServer server;
    ASSERT_TRUE(server.listen());
    server.route("POST", QStringLiteral("/limited"),
                 HttpReply::json(QByteArray(R"({"error":"slow down"})"), 429).withHeader("Retry-After", "3"));

    HttpSession session(HttpSession::Configuration{5s, 30s});
    const auto check = [&]() -> QCoro::Task<void> {
        auto opening = session.openStream(post(server.url(QStringLiteral("/limited"))));
        HttpByteStream stream = co_await std::move(opening);
        EXPECT_EQ(stream.status(), 429);
        EXPECT_EQ(stream.header("retry-after"), "3");
        QByteArray body;
        while (true) {
            auto next = stream.next();
            std::optional<QByteArray> piece = co_await std::move(next);
            if (!piece)
                break;
            body += *piece;
        }
        EXPECT_EQ(body, R"({"error":"slow down"})");
    };
    runTask(check(), 10s);
}

TEST(HttpByteStream, IncompleteBodiesFail)
{
    HttpTestServer server;
    ASSERT_TRUE(server.listen());
    server.route("POST", QStringLiteral("/cut"),
                 HttpReply::events({"data: a\n\n", "data: b\n\n"}, 20ms).dropAfterChunks());
    server.route("POST", QStringLiteral("/stall"), HttpReply::events({"data: a\n\n", "data: b\n\n"}, 1500ms));
    server.route("POST", QStringLiteral("/hang"), HttpReply::hang());
    server.route("POST", QStringLiteral("/big"), HttpReply::events({QByteArray(600, 'x'), QByteArray(600, 'y')}, 20ms));

    HttpSession session(HttpSession::Configuration{400ms, 30s, 1000});
    struct Case
    {
        const char *path;
        bool timedOut;
    };
    for (const Case c : {Case{"/cut", false}, Case{"/stall", true}, Case{"/hang", true}, Case{"/big", false}}) {
        SCOPED_TRACE(c.path);
        try {
            runTask(readAll(session, post(server.url(QString::fromUtf8(c.path)))), 10s);
            ADD_FAILURE() << "an incomplete body read as complete";
        } catch (const HttpTransportError &error) {
            EXPECT_EQ(error.timedOut(), c.timedOut) << error.description().toStdString();
            if (QByteArray(c.path) == "/big") {
                EXPECT_EQ(error.description(), QStringLiteral("The answer is larger than 1000 bytes."));
            }
        }
    }
}

TEST(HttpByteStream, CancellingStopsTheExchange)
{
    HttpTestServer server;
    ASSERT_TRUE(server.listen());
    server.route("POST", QStringLiteral("/slow"), HttpReply::events({"data: a\n\n", "data: b\n\n"}, 2s));

    HttpSession session(HttpSession::Configuration{30s, 60s});
    CancellationSource cancel;
    QTimer::singleShot(200ms, [&] { cancel.cancel(); });
    EXPECT_THROW(runTask(readAll(session, post(server.url(QStringLiteral("/slow"))), cancel.token()), 10s),
                 CancelledError);

    // Also once the body has begun.
    CancellationSource later;
    const auto cancelAfterFirstPiece = [&]() -> QCoro::Task<void> {
        auto opening = session.openStream(post(server.url(QStringLiteral("/slow"))), later.token());
        HttpByteStream stream = co_await std::move(opening);
        auto first = stream.next();
        EXPECT_EQ(co_await std::move(first), QByteArray("data: a\n\n"));
        later.cancel();
        auto second = stream.next();
        co_await std::move(second);
    };
    EXPECT_THROW(runTask(cancelAfterFirstPiece(), 10s), CancelledError);

    // Dropping an open stream closes its connection.
    const auto openAndDrop = [&]() -> QCoro::Task<void> {
        auto opening = session.openStream(post(server.url(QStringLiteral("/slow"))));
        HttpByteStream stream = co_await std::move(opening);
        EXPECT_EQ(stream.status(), 200);
    };
    runTask(openAndDrop(), 10s);
    const auto settle = []() -> QCoro::Task<void> {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(200);
        co_await timer;
    };
    runTask(settle(), 5s);
    EXPECT_EQ(server.openConnectionCount(), 0);
}

TEST(HttpByteStream, NoServerIsATransportError)
{
    QUrl url;
    {
        HttpTestServer server;
        ASSERT_TRUE(server.listen());
        url = server.url(QStringLiteral("/gone"));
    }
    HttpSession session(HttpSession::Configuration{2s, 5s});
    try {
        runTask(readAll(session, post(url)), 10s);
        ADD_FAILURE() << "no server, yet an answer";
    } catch (const HttpTransportError &error) {
        EXPECT_EQ(error.code(), QNetworkReply::ConnectionRefusedError);
    }
}

TEST(HttpByteStream, AnUntrustedCertificateIsRefused)
{
    // Right name, but no authority vouches for it.
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS backend";
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(loopbackCertificate());
    configuration.setPrivateKey(loopbackKey());
    QSslServer server;
    server.setSslConfiguration(configuration);
    int accepted = 0;
    QObject::connect(&server, &QSslServer::pendingConnectionAvailable, &server, [&] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            ++accepted;
            socket->abort();
        }
    });
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));

    HttpSession session(HttpSession::Configuration{5s, 30s});
    HttpRequest request = post(QUrl(QStringLiteral("https://127.0.0.1:%1/events").arg(server.serverPort())));
    const Outcome outcome = runTask(outcomeOf(session, request), 10s);
    EXPECT_EQ(outcome.error, QNetworkReply::SslHandshakeFailedError);
    EXPECT_FALSE(outcome.status);
    EXPECT_EQ(accepted, 0); // the handshake never completed
}
