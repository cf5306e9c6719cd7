// The shared HTTP session against a loopback server: time limits, cancels,
// redirects, the answer-size cap and what an answer carries.
#include "Platform/Http/HttpSession.h"
#include "support/HttpTestServer.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

#include <QTimer>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

TEST(HttpSession, TimeoutsAndCancelsAreToldApart)
{
    HttpTestServer server;
    ASSERT_TRUE(server.listen());
    server.route("GET", QStringLiteral("/hang"), HttpReply::hang());
    server.route("GET", QStringLiteral("/slow"), HttpReply::text(200, "late").delayed(1500ms));
    server.route("GET", QStringLiteral("/moved"), HttpReply::raw(301, "", "").withHeader("Location", "/hang"));

    HttpSession session(HttpSession::Configuration{400ms, 30s});
    const auto get = [&](const QString &path, std::chrono::milliseconds timeout = 0ms) {
        HttpRequest request;
        request.url = server.url(path);
        request.timeout = timeout;
        return request;
    };

    // The idle limit of the session, then a longer one of the request itself.
    try {
        runTask(session.send(get(QStringLiteral("/hang"))), 10s);
        ADD_FAILURE() << "a hanging server answered";
    } catch (const HttpTransportError &error) {
        EXPECT_TRUE(error.timedOut());
        EXPECT_EQ(error.kind(), ErrorKind::networkTimeout);
    }
    const HttpResponse slow = runTask(session.send(get(QStringLiteral("/slow"), 5s)), 10s);
    EXPECT_EQ(slow.status, 200);
    EXPECT_EQ(slow.body, "late");

    // A redirect comes back as the answer.
    const HttpResponse moved = runTask(session.send(get(QStringLiteral("/moved"))), 10s);
    EXPECT_EQ(moved.status, 301);
    EXPECT_EQ(server.requests(QStringLiteral("/hang")).size(), 1);

    // A cancel is not a timeout.
    CancellationSource cancel;
    QTimer::singleShot(100ms, [&] { cancel.cancel(); });
    EXPECT_THROW(runTask(session.send(get(QStringLiteral("/hang"), 30s), cancel.token()), 10s), CancelledError);

    // The whole exchange has its own limit, however lively the connection.
    HttpSession strict(HttpSession::Configuration{30s, 300ms});
    try {
        runTask(strict.send(get(QStringLiteral("/slow"), 30s)), 10s);
        ADD_FAILURE() << "the resource limit did not apply";
    } catch (const HttpTransportError &error) {
        EXPECT_TRUE(error.timedOut());
    }
}

TEST(HttpSession, AnAnswerOverTheSizeLimitIsCutOffAndFails)
{
    HttpTestServer server;
    ASSERT_TRUE(server.listen());
    server.route("GET", QStringLiteral("/big"), HttpReply::text(200, QByteArray(256 * 1024, 'x')));
    server.route("GET", QStringLiteral("/small"), HttpReply::text(200, "fits"));

    HttpSession session(HttpSession::Configuration{30s, 30s, 64 * 1024});
    HttpRequest request;
    request.url = server.url(QStringLiteral("/small"));
    EXPECT_EQ(runTask(session.send(request), 10s).body, "fits");
    request.url = server.url(QStringLiteral("/big"));
    try {
        runTask(session.send(request), 10s);
        ADD_FAILURE() << "an oversized answer was kept";
    } catch (const HttpTransportError &error) {
        EXPECT_FALSE(error.timedOut());
        EXPECT_EQ(error.code(), QNetworkReply::UnknownContentError);
        EXPECT_EQ(error.description(), QStringLiteral("The answer is larger than 65536 bytes."));
    }
}

TEST(HttpSession, AnswersCarryTheirHeadersAndLogsNeverTheQuery)
{
    HttpTestServer server;
    ASSERT_TRUE(server.listen());
    server.route("GET", QStringLiteral("/limited"), HttpReply::text(429, "slow down").withHeader("Retry-After", "7"));

    HttpSession session(HttpSession::Configuration{});
    HttpRequest request;
    request.url = server.url(QStringLiteral("/limited"));
    const HttpResponse response = runTask(session.send(request), 10s);
    EXPECT_EQ(response.status, 429);
    EXPECT_EQ(response.header("retry-after"), "7");
    EXPECT_TRUE(response.header("X-Absent").isNull());

    request.url = QUrl(QStringLiteral("https://user:secret@api.example.com:8443/v1/models?key=abc#frag"));
    EXPECT_EQ(request.loggableUrl(), QStringLiteral("https://api.example.com:8443/v1/models"));
}

TEST(HttpSession, MethodsCarryTheirBodiesAndACutAnswerFails)
{
    HttpTestServer server;
    ASSERT_TRUE(server.listen());
    server.route("PUT", QStringLiteral("/items/1"),
                 HttpReply::json(QByteArray(R"({"ok":true})")).withHeader("X-A", "1"));
    server.route("DELETE", QStringLiteral("/items/1"), HttpReply::raw(204, "", ""));
    server.route("GET", QStringLiteral("/cut"),
                 HttpReply::trickle(QByteArray(4096, 'x'), 1024, 10ms).dropAfterChunks());

    HttpSession session(HttpSession::Configuration{5s, 30s});
    HttpRequest put;
    put.url = server.url(QStringLiteral("/items/1"));
    put.method = "PUT";
    put.setHeader("Content-Type", "application/json");
    put.body = R"({"name":"a"})";
    const HttpResponse updated = runTask(session.send(put), 10s);
    EXPECT_EQ(updated.status, 200);
    EXPECT_EQ(updated.body, R"({"ok":true})");
    EXPECT_EQ(updated.header("x-a"), "1");

    HttpRequest remove;
    remove.url = put.url;
    remove.method = "DELETE";
    const HttpResponse removed = runTask(session.send(remove), 10s);
    EXPECT_EQ(removed.status, 204);
    EXPECT_TRUE(removed.body.isEmpty());

    const QList<RecordedRequest> requests = server.requests(QStringLiteral("/items/1"));
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests.at(0).method, "PUT");
    EXPECT_EQ(requests.at(0).body, R"({"name":"a"})");
    EXPECT_EQ(requests.at(1).method, "DELETE");

    // Fewer bytes than announced: no shorter answer.
    HttpRequest cut;
    cut.url = server.url(QStringLiteral("/cut"));
    try {
        runTask(session.send(cut), 10s);
        ADD_FAILURE() << "a cut answer was returned";
    } catch (const HttpTransportError &error) {
        EXPECT_EQ(error.code(), QNetworkReply::RemoteHostClosedError);
        EXPECT_FALSE(error.timedOut());
    }
}
