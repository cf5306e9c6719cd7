#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for tests of the app's network clients.
// It records every request as it arrived and answers per route with JSON, raw
// bytes, server-sent events streamed in timed chunks, a slow answer, a hang
// (never answers) or a dropped connection. Built on QTcpServer so that every
// mode, including streaming and broken connections, speaks real HTTP/1.1
// (keep-alive, chunked transfer encoding, Content-Length and chunked request bodies).
//
//   HttpTestServer server;
//   ASSERT_TRUE(server.listen());
//   server.route("POST", "/v1/chat", HttpReply::json(R"({"ok":true})"));
//   server.route("GET", "/events", HttpReply::events({"data: a\n\n", "data: b\n\n"}, 50ms));
//   ... client talks to server.url("/v1/chat") ...
//   EXPECT_EQ(server.requests().at(0).header("authorization"), "Bearer k");

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QUrl>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QTcpSocket;

namespace Corvane::Testing {

using namespace std::chrono_literals;

struct RecordedRequest
{
    QByteArray method;
    QByteArray target; // as sent: "/v1/items?limit=2"
    QString path;      // decoded path without the query: "/v1/items"
    QUrlQuery query;
    QList<std::pair<QByteArray, QByteArray>> headers; // in order, names as sent
    QByteArray body;                                  // de-chunked

    // First header with this name (case-insensitive); empty when absent.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
    // The body parsed as JSON (throws nlohmann::json::parse_error when it is not).
    nlohmann::ordered_json json() const;
};

// What a route answers.
class HttpReply
{
public:
    enum class Mode { Full, Events, Hang, Drop, Wire };

    // A complete answer. Content-Length is set; headers may add to it.
    static HttpReply json(const QByteArray &body, int status = 200);
    static HttpReply json(const nlohmann::ordered_json &body, int status = 200);
    static HttpReply raw(int status, const QByteArray &body,
                         const QByteArray &contentType = QByteArrayLiteral("application/octet-stream"));
    static HttpReply text(int status, const QByteArray &body);

    // Status 200 "text/event-stream", chunked: each chunk written as one HTTP
    // chunk, `delay` before each. The connection then stays usable, or is cut
    // after the last chunk with dropAfterChunks.
    static HttpReply events(std::vector<QByteArray> chunks, std::chrono::milliseconds delay = 0ms);
    // Status 200 "application/x-ndjson", chunked like events(): a stream of
    // JSON lines (each chunk usually one line ending in "\n").
    static HttpReply ndjson(std::vector<QByteArray> lines, std::chrono::milliseconds delay = 0ms);
    // A body of known length (Content-Length set) sent in pieces of
    // `pieceSize` bytes, `delay` before each, as a slow download. With
    // dropAfterChunks the connection is cut before the last piece, so the
    // client gets fewer bytes than announced.
    static HttpReply trickle(const QByteArray &body, int pieceSize, std::chrono::milliseconds delay,
                             const QByteArray &contentType = QByteArrayLiteral("application/octet-stream"));

    // Writes these bytes exactly as given (status line, headers and framing
    // are the caller's: malformed answers included), one piece after another
    // with `delay` before each, then closes the connection.
    static HttpReply wire(std::vector<QByteArray> pieces, std::chrono::milliseconds delay = 0ms);

    // Never answers (the connection stays open until the client gives up).
    static HttpReply hang();
    // Reads the request, then closes the connection without a byte of answer.
    static HttpReply drop();

    // Modifiers.
    HttpReply &withHeader(const QByteArray &name, const QByteArray &value);
    HttpReply &delayed(std::chrono::milliseconds delay); // a slow answer: waits before the status line
    HttpReply &dropAfterChunks(bool drop = true);        // events: cut instead of the final chunk
    HttpReply &closeConnection(bool close = true);       // send "Connection: close" and close after

    Mode mode() const { return m_mode; }
    int status() const { return m_status; }
    const QByteArray &body() const { return m_body; }

private:
    friend class HttpTestServer;
    Mode m_mode = Mode::Full;
    int m_status = 200;
    QByteArray m_body;
    QList<std::pair<QByteArray, QByteArray>> m_headers;
    std::vector<QByteArray> m_chunks;
    std::chrono::milliseconds m_delay{0};
    std::chrono::milliseconds m_chunkDelay{0};
    bool m_dropAfterChunks = false;
    bool m_close = false;
    bool m_lengthKnown = false; // trickle: raw pieces under Content-Length, no chunk framing
};

class HttpTestServer : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<HttpReply(const RecordedRequest &)>;

    explicit HttpTestServer(QObject *parent = nullptr);
    ~HttpTestServer() override;

    // Listens on 127.0.0.1 at a free port (or `port`).
    [[nodiscard]] bool listen(quint16 port = 0);
    // Takes no more connections (a server gone down); those open go on.
    // listen() with the port it had takes them again there.
    void stopListening();
    quint16 port() const;
    // http://127.0.0.1:<port><path>
    QUrl url(const QString &pathAndQuery = QStringLiteral("/")) const;

    // Answers every request with this method (or "*" for any) and exact path.
    void route(const QByteArray &method, const QString &path, HttpReply reply);
    void route(const QByteArray &method, const QString &path, Handler handler);
    // Answers every request with this method (or "*") whose path starts with
    // `pathPrefix`: a stub of a whole API ("/v1/") in one handler. Routes
    // added later win over earlier ones.
    void routePrefix(const QByteArray &method, const QString &pathPrefix, Handler handler);
    // Answers the next requests in turn; the last reply repeats.
    void routeSequence(const QByteArray &method, const QString &path, std::vector<HttpReply> replies);
    void clearRoutes();

    // Unmatched requests get 404 {"error":"not found"}.

    QList<RecordedRequest> requests() const { return m_requests; }
    QList<RecordedRequest> requests(const QString &path) const;
    int requestCount() const { return int(m_requests.size()); }
    // Processes events until `count` requests arrived; false on timeout.
    bool waitForRequests(int count, std::chrono::milliseconds timeout = 5s);

    // Connections currently open (a client that gave up on a hang closes its own).
    int openConnectionCount() const;

Q_SIGNALS:
    void requestReceived(const Corvane::Testing::RecordedRequest &request);

private:
    struct Connection;
    struct Route;
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void process(const std::shared_ptr<Connection> &connection);
    void answer(const std::shared_ptr<Connection> &connection, const RecordedRequest &request);
    void sendReply(const std::shared_ptr<Connection> &connection, HttpReply reply);
    void sendWire(const std::shared_ptr<Connection> &connection, const HttpReply &reply);
    HttpReply replyFor(const RecordedRequest &request);

    QTcpServer m_server;
    std::vector<std::shared_ptr<Route>> m_routes;
    QHash<QTcpSocket *, std::shared_ptr<Connection>> m_connections;
    QList<RecordedRequest> m_requests;
};

} // namespace Corvane::Testing
