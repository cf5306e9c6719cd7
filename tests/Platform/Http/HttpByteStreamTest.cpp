// Streamed answers of the shared HTTP session against a loopback server: the
// body arrives piece by piece, and a body that does not complete (cut, stalled,
// too large, cancelled) is an error, never a shorter body.
#include "Platform/Http/HttpSession.h"
#include "support/HttpTestServer.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

#include <QCoroTimer>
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

} // namespace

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
