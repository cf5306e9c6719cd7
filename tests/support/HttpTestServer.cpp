/*
 * Plays scripted HTTP replies to a client under test over loopback and records what was asked.
 * Bytes from a socket gather in its Connection buffer, process() cuts complete requests from it,
 * and answer() finds a route and sends its reply at once, late, in pieces or not at all. The busy
 * flag keeps replies on one connection in order: it is set before a reply starts and cleared when
 * the reply is done, which also restarts process() on bytes that came meanwhile. Timers and socket
 * signals drive it all, so the event loop has to run.
 */
#include "support/HttpTestServer.h"

#include "support/RunTask.h"

#include <algorithm>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

namespace Corvane::Testing {

// ---- recorded requests

QByteArray RecordedRequest::header(const QByteArray &name) const
{
    // The first match wins when a header is repeated. A missing header and an empty one both give
    // an empty value; hasHeader() tells them apart.
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &entry : headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Throws nlohmann's parse_error when the body is not valid JSON, an empty body included.
nlohmann::ordered_json RecordedRequest::json() const
{
    return nlohmann::ordered_json::parse(body.constBegin(), body.constEnd());
}

// ---- replies

HttpReply HttpReply::json(const QByteArray &body, int status)
{
    return raw(status, body, QByteArrayLiteral("application/json"));
}

HttpReply HttpReply::json(const nlohmann::ordered_json &body, int status)
{
    return json(QByteArray::fromStdString(body.dump()), status);
}

// An empty contentType sends no Content-Type header at all, for testing clients against a reply
// without one.
HttpReply HttpReply::raw(int status, const QByteArray &body, const QByteArray &contentType)
{
    HttpReply reply;
    reply.m_status = status;
    reply.m_body = body;
    if (!contentType.isEmpty())
        reply.m_headers.append({QByteArrayLiteral("Content-Type"), contentType});
    return reply;
}

HttpReply HttpReply::text(int status, const QByteArray &body)
{
    return raw(status, body, QByteArrayLiteral("text/plain; charset=utf-8"));
}

// The chunks are sent byte for byte, so the caller writes the event framing, such as "data: x" and
// the blank line after it. A chunk need not be a whole event, which lets a test split one across
// reads.
HttpReply HttpReply::events(std::vector<QByteArray> chunks, std::chrono::milliseconds delay)
{
    HttpReply reply;
    reply.m_mode = Mode::Events;
    reply.m_chunks = std::move(chunks);
    reply.m_chunkDelay = delay;
    reply.m_headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("text/event-stream")});
    reply.m_headers.append({QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-cache")});
    return reply;
}

// Uses the same sending path as events(). No newline is added, so each line has to bring its own.
HttpReply HttpReply::ndjson(std::vector<QByteArray> lines, std::chrono::milliseconds delay)
{
    HttpReply reply;
    reply.m_mode = Mode::Events;
    reply.m_chunks = std::move(lines);
    reply.m_chunkDelay = delay;
    reply.m_headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/x-ndjson")});
    return reply;
}

// Sends an ordinary body slowly, under a Content-Length. Ten bytes with a pieceSize of 4 go out as
// 4, 4 and 2.
HttpReply HttpReply::trickle(const QByteArray &body, int pieceSize, std::chrono::milliseconds delay,
                             const QByteArray &contentType)
{
    HttpReply reply;
    reply.m_mode = Mode::Events;
    reply.m_lengthKnown = true;
    reply.m_body = body;
    // A pieceSize of zero or less counts as 1; otherwise the loop would not advance.
    for (qsizetype i = 0; i < body.size(); i += std::max(1, pieceSize))
        reply.m_chunks.push_back(body.mid(i, std::max(1, pieceSize)));
    reply.m_chunkDelay = delay;
    reply.m_headers.append({QByteArrayLiteral("Content-Type"), contentType});
    return reply;
}

// The pieces are the whole response, status line and headers included, so a test can send
// malformed HTTP. A status, header or closeConnection() set on such a reply has no effect on what
// is sent.
HttpReply HttpReply::wire(std::vector<QByteArray> pieces, std::chrono::milliseconds delay)
{
    HttpReply reply;
    reply.m_mode = Mode::Wire;
    reply.m_chunks = std::move(pieces);
    reply.m_chunkDelay = delay;
    return reply;
}

HttpReply HttpReply::hang()
{
    HttpReply reply;
    reply.m_mode = Mode::Hang;
    return reply;
}

HttpReply HttpReply::drop()
{
    HttpReply reply;
    reply.m_mode = Mode::Drop;
    return reply;
}

// Appends without replacing: a Content-Type added to a json() reply goes out as a second header.
HttpReply &HttpReply::withHeader(const QByteArray &name, const QByteArray &value)
{
    m_headers.append({name, value});
    return *this;
}

// Time before the first byte of the reply, separate from the delay between chunks. Hanging and
// dropped replies ignore it.
HttpReply &HttpReply::delayed(std::chrono::milliseconds delay)
{
    m_delay = delay;
    return *this;
}

// Read only for replies sent in chunks, by events(), ndjson() and trickle(). The client sees the
// connection break off before the body is complete.
HttpReply &HttpReply::dropAfterChunks(bool drop)
{
    m_dropAfterChunks = drop;
    return *this;
}

HttpReply &HttpReply::closeConnection(bool close)
{
    m_close = close;
    return *this;
}

// ---- server

struct HttpTestServer::Connection
{
    // Timers may hold a Connection longer than its socket lives, so the pointer has to turn null
    // by itself.
    QPointer<QTcpSocket> socket;
    QByteArray buffer;
    bool busy = false; // answering (or hanging on) a request; later ones wait
};

struct HttpTestServer::Route
{
    QByteArray method;
    QString path;
    // A handler takes precedence over the sequence. The sequence shrinks as replies are used, down
    // to its last one, which stays.
    Handler handler;
    std::deque<HttpReply> sequence;
    bool prefix = false; // matches every path that starts with `path`
};

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 202:
        return "Accepted";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 304:
        return "Not Modified";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 409:
        return "Conflict";
    case 413:
        return "Payload Too Large";
    case 422:
        return "Unprocessable Entity";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    // Other codes still get a well-formed status line, as in "HTTP/1.1 418 Status".
    default:
        return "Status";
    }
}

// Incomplete means wait and parse again from the start of the buffer when more bytes arrive;
// Invalid means answer 400 and close.
enum class ParseResult { Incomplete, Complete, Invalid };

// Reads a chunked body starting at `from`; on success `end` is the index after it.
ParseResult readChunkedBody(const QByteArray &buffer, qsizetype from, QByteArray &body, qsizetype &end)
{
    qsizetype pos = from;
    body.clear();
    while (true) {
        // Traced from index 0 on "5\r\nhello\r\n0\r\n\r\n": the size line ends at 1, the data runs
        // from 3 to 8, the next size line starts at 10, and the empty trailer line at 13 gives an
        // end of 15.
        const qsizetype lineEnd = buffer.indexOf("\r\n", pos);
        if (lineEnd < 0)
            return ParseResult::Incomplete;
        QByteArray sizeText = buffer.mid(pos, lineEnd - pos);
        // A size line may carry extensions after a semicolon, as in "5;name=value"; only the size
        // counts.
        if (const qsizetype semicolon = sizeText.indexOf(';'); semicolon >= 0)
            sizeText.truncate(semicolon);
        bool ok = false;
        // Chunk sizes are hexadecimal, so "1a" means 26 bytes.
        const qsizetype size = sizeText.trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0)
            return ParseResult::Invalid;
        pos = lineEnd + 2;
        if (size == 0) {
            // Trailers until an empty line.
            while (true) {
                const qsizetype trailerEnd = buffer.indexOf("\r\n", pos);
                if (trailerEnd < 0)
                    return ParseResult::Incomplete;
                const bool empty = trailerEnd == pos;
                pos = trailerEnd + 2;
                if (empty) {
                    end = pos;
                    return ParseResult::Complete;
                }
            }
        }
        // The 2 is for the line break after the data, which has to be there before the chunk is
        // taken.
        if (buffer.size() < pos + size + 2)
            return ParseResult::Incomplete;
        body += buffer.mid(pos, size);
        pos += size + 2;
    }
}

ParseResult parseRequest(const QByteArray &buffer, RecordedRequest &request, qsizetype &consumed)
{
    // Nothing is kept between calls: the buffer is parsed afresh each time, and `consumed` is set
    // only when the result is Complete. The limit of 1 MiB applies to a head whose end has not
    // been found, not to the body.
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return buffer.size() > 1024 * 1024 ? ParseResult::Invalid : ParseResult::Incomplete;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1."))
        return ParseResult::Invalid;
    request = RecordedRequest{};
    request.method = requestLine[0];
    request.target = requestLine[1];
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return ParseResult::Invalid;
        request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    // The query is split off before decoding, so a "%3F" in the path stays part of it.
    // "/a%20b?x=1" gives the path "/a b" and the query "x=1", while `target` keeps the raw form.
    const qsizetype question = request.target.indexOf('?');
    const QByteArray rawPath = question < 0 ? request.target : request.target.left(question);
    request.path = QUrl::fromPercentEncoding(rawPath);
    if (question >= 0)
        request.query = QUrlQuery(QString::fromUtf8(request.target.mid(question + 1)));

    const qsizetype bodyStart = headerEnd + 4;
    // Chunked encoding is checked first, so a Content-Length beside it is ignored.
    if (request.header("Transfer-Encoding").toLower().contains("chunked")) {
        qsizetype end = 0;
        const ParseResult result = readChunkedBody(buffer, bodyStart, request.body, end);
        if (result == ParseResult::Complete)
            consumed = end;
        return result;
    }
    // With neither header the body is empty and the request ends at the blank line.
    qsizetype length = 0;
    if (request.hasHeader("Content-Length")) {
        bool ok = false;
        length = request.header("Content-Length").toLongLong(&ok);
        if (!ok || length < 0)
            return ParseResult::Invalid;
    }
    if (buffer.size() < bodyStart + length)
        return ParseResult::Incomplete;
    request.body = buffer.mid(bodyStart, length);
    // Bytes after this point belong to the next request on the connection and stay in the buffer.
    consumed = bodyStart + length;
    return ParseResult::Complete;
}

QByteArray statusAndHeaders(int status, const QList<std::pair<QByteArray, QByteArray>> &headers)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    for (const auto &[name, value] : headers)
        out += name + ": " + value + "\r\n";
    out += "\r\n";
    return out;
}

} // namespace

HttpTestServer::HttpTestServer(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &HttpTestServer::onNewConnection);
}

HttpTestServer::~HttpTestServer()
{
    m_server.close();
    for (const auto &connection : std::as_const(m_connections)) {
        if (connection->socket) {
            // Must come before abort(), which emits disconnected() at once: the handler would
            // remove the entry from m_connections while this loop walks over it.
            connection->socket->disconnect(this);
            connection->socket->abort();
        }
    }
}

bool HttpTestServer::listen(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

void HttpTestServer::stopListening()
{
    // Only new connections are turned away; open ones stay and are still answered. port() gives 0
    // from here on, so take any url() needed before this call.
    m_server.close();
}

quint16 HttpTestServer::port() const
{
    return m_server.serverPort();
}

QUrl HttpTestServer::url(const QString &pathAndQuery) const
{
    // The path is filled in last, so a "%20" in it is not mistaken for a placeholder. It should
    // start with a slash, as it follows the port directly.
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(pathAndQuery));
}

void HttpTestServer::route(const QByteArray &method, const QString &path, HttpReply reply)
{
    // A sequence of one: its last reply is never removed, so it answers any number of requests.
    routeSequence(method, path, {std::move(reply)});
}

void HttpTestServer::route(const QByteArray &method, const QString &path, Handler handler)
{
    auto route = std::make_shared<Route>();
    route->method = method;
    route->path = path;
    route->handler = std::move(handler);
    // Setting a route again replaces the old one, whatever kind it was. The new one goes to the
    // end of the list, where replyFor() looks first.
    std::erase_if(m_routes, [&](const auto &r) { return r->method == method && r->path == path; });
    m_routes.push_back(std::move(route));
}

// Removes no earlier route. As the newest match wins, an exact route has to be added after a
// prefix that covers it.
void HttpTestServer::routePrefix(const QByteArray &method, const QString &pathPrefix, Handler handler)
{
    auto route = std::make_shared<Route>();
    route->method = method;
    route->path = pathPrefix;
    route->handler = std::move(handler);
    route->prefix = true;
    m_routes.push_back(std::move(route));
}

// Replies are used in order and the last one repeats: with A and B, the requests get A, B, B and
// so on. An empty list makes a route that answers nothing, so the search moves on to older routes.
void HttpTestServer::routeSequence(const QByteArray &method, const QString &path, std::vector<HttpReply> replies)
{
    auto route = std::make_shared<Route>();
    route->method = method;
    route->path = path;
    route->sequence.assign(std::make_move_iterator(replies.begin()), std::make_move_iterator(replies.end()));
    std::erase_if(m_routes, [&](const auto &r) { return r->method == method && r->path == path; });
    m_routes.push_back(std::move(route));
}

void HttpTestServer::clearRoutes()
{
    // Later requests get the 404 from replyFor() until new routes are added. The recorded requests
    // are kept.
    m_routes.clear();
}

QList<RecordedRequest> HttpTestServer::requests(const QString &path) const
{
    QList<RecordedRequest> matching;
    for (const auto &request : m_requests) {
        // Compares the decoded path without its query, so "/x?a=1" and "/x?a=2" both match "/x".
        if (request.path == path)
            matching.append(request);
    }
    return matching;
}

bool HttpTestServer::waitForRequests(int count, std::chrono::milliseconds timeout)
{
    // Counts all requests recorded so far, on whatever path, so a second wait needs the running
    // total.
    return waitUntil([&] { return m_requests.size() >= count; }, timeout);
}

int HttpTestServer::openConnectionCount() const
{
    return int(m_connections.size());
}

void HttpTestServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        auto connection = std::make_shared<Connection>();
        connection->socket = socket;
        m_connections.insert(socket, connection);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        // The entry goes first, so a late onReadyRead() finds no connection and returns.
        // deleteLater() is needed because the socket is still emitting this signal.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_connections.remove(socket);
            socket->deleteLater();
        });
    }
}

void HttpTestServer::onReadyRead(QTcpSocket *socket)
{
    const auto connection = m_connections.value(socket);
    if (!connection)
        return;
    // Bytes are kept even while a reply is in progress. process() then returns at once, and the
    // end of that reply picks them up.
    connection->buffer += socket->readAll();
    process(connection);
}

// Handles as many complete requests as the buffer holds, stopping when one leaves the connection
// busy. Requests sent back to back are thus answered one after another.
void HttpTestServer::process(const std::shared_ptr<Connection> &connection)
{
    while (!connection->busy && connection->socket) {
        RecordedRequest request;
        qsizetype consumed = 0;
        const ParseResult result = parseRequest(connection->buffer, request, consumed);
        if (result == ParseResult::Incomplete)
            return;
        if (result == ParseResult::Invalid) {
            // An unreadable request is neither recorded nor routed; the client only gets this 400.
            connection->socket->write(statusAndHeaders(400, {{"Content-Length", "0"}, {"Connection", "close"}}));
            connection->socket->disconnectFromHost();
            return;
        }
        // The bytes have to go before answer() is called: a reply sent at once ends by calling
        // process() again on the same buffer, which would otherwise find the same request.
        connection->buffer.remove(0, consumed);
        // Recorded before the signal, so a slot connected to it already finds the request in the
        // list.
        m_requests.append(request);
        Q_EMIT requestReceived(request);
        answer(connection, request);
    }
}

HttpReply HttpTestServer::replyFor(const RecordedRequest &request)
{
    // Goes from the newest route to the oldest, so a test can override a general route by adding
    // another. The method "*" matches any method.
    for (auto it = m_routes.rbegin(); it != m_routes.rend(); ++it) {
        Route &route = **it;
        const bool pathMatches = route.prefix ? request.path.startsWith(route.path) : route.path == request.path;
        if ((route.method != "*" && route.method != request.method) || !pathMatches)
            continue;
        if (route.handler)
            return route.handler(request);
        // Removes a reply only while another follows it, which is what makes the last one repeat.
        if (route.sequence.size() > 1) {
            HttpReply next = route.sequence.front();
            route.sequence.pop_front();
            return next;
        }
        if (!route.sequence.empty())
            return route.sequence.front();
    }
    return HttpReply::json(QByteArrayLiteral(R"({"error":"not found"})"), 404);
}

void HttpTestServer::answer(const std::shared_ptr<Connection> &connection, const RecordedRequest &request)
{
    HttpReply reply = replyFor(request);
    if (request.header("Connection").toLower() == "close")
        reply.m_close = true;
    // Set before the early returns below, since it is also what ends the loop in process() after a
    // hang or a drop.
    connection->busy = true;
    if (reply.m_mode == HttpReply::Mode::Hang)
        return; // busy for good: the client has to give up
    if (reply.m_mode == HttpReply::Mode::Drop) {
        // The connection is cut without a single byte of an answer.
        connection->socket->abort();
        return;
    }
    if (reply.m_delay.count() > 0) {
        // With the socket as its context the timer dies with it, so a client that gives up early
        // gets no late reply.
        QTimer::singleShot(reply.m_delay, connection->socket.data(),
                           [this, connection, reply] { sendReply(connection, reply); });
    } else {
        sendReply(connection, std::move(reply));
    }
}

void HttpTestServer::sendReply(const std::shared_ptr<Connection> &connection, HttpReply reply)
{
    QTcpSocket *socket = connection->socket;
    if (!socket)
        return;
    auto headers = reply.m_headers;
    if (reply.m_close)
        headers.emplaceBack("Connection", "close");

    // Runs once the reply is written. A closing connection stays busy, so requests already in its
    // buffer are not answered; an open one is released and its buffer processed.
    auto finished = [this, connection, close = reply.m_close] {
        if (!connection->socket)
            return;
        if (close) {
            connection->socket->disconnectFromHost();
            return;
        }
        connection->busy = false;
        process(connection);
    };

    if (reply.m_mode == HttpReply::Mode::Wire) {
        sendWire(connection, reply);
        return;
    }

    if (reply.m_mode == HttpReply::Mode::Full) {
        headers.emplaceBack("Content-Length", QByteArray::number(reply.m_body.size()));
        socket->write(statusAndHeaders(reply.m_status, headers));
        socket->write(reply.m_body);
        socket->flush();
        finished();
        return;
    }

    // Server-sent events: one HTTP chunk per event chunk, each after its delay.
    // A trickled body goes out raw under its Content-Length instead.
    const bool raw = reply.m_lengthKnown;
    if (raw)
        headers.emplaceBack("Content-Length", QByteArray::number(reply.m_body.size()));
    else
        headers.emplaceBack("Transfer-Encoding", "chunked");
    // Status and headers go out at once, before the first chunk's delay, so a client can see the
    // response begin while the body is pending.
    socket->write(statusAndHeaders(reply.m_status, headers));
    socket->flush();
    auto chunks = std::make_shared<std::deque<QByteArray>>(reply.m_chunks.begin(), reply.m_chunks.end());
    const auto delay = reply.m_chunkDelay;
    const bool dropAtEnd = reply.m_dropAfterChunks;
    // The function holds only a weak pointer to itself, as a shared one would form a cycle and
    // never be freed. The pending timer holds the strong one, so the function lives as long as a
    // step is due.
    auto step = std::make_shared<std::function<void()>>();
    *step = [connection, chunks, delay, dropAtEnd, raw, finished,
             weakStep = std::weak_ptr<std::function<void()>>(step)] {
        QTcpSocket *s = connection->socket;
        if (!s)
            return;
        // A broken-off body with a known length must end short of it, so its last piece is held
        // back: pieces of 4, 4 and 2 bytes send 8 of the 10 promised. A chunked body may send all
        // its chunks, as the missing end marker shows the break.
        if (chunks->empty() || (raw && dropAtEnd && chunks->size() == 1)) {
            if (dropAtEnd) {
                // abort() discards unsent data, so what was written is pushed out first.
                s->flush();
                s->abort();
                return;
            }
            if (!raw) {
                s->write("0\r\n\r\n");
                s->flush();
            }
            finished();
            return;
        }
        const QByteArray chunk = chunks->front();
        chunks->pop_front();
        // An empty chunk is not written, because a chunk of size 0 would mark the end of the body.
        // It still uses up its turn, so it can serve as an extra pause.
        if (!chunk.isEmpty()) {
            s->write(raw ? chunk : QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
            s->flush();
        }
        // After the last chunk the next step follows without a delay, so the end of the body is
        // not held up.
        if (auto next = weakStep.lock())
            QTimer::singleShot(chunks->empty() ? std::chrono::milliseconds(0) : delay, s, [next] { (*next)(); });
    };
    // The timers hold the step function; the socket ends them when it goes.
    QTimer::singleShot(delay, socket, [step] { (*step)(); });
}

// Writes the pieces as they are and then closes the connection. The first goes out without the
// delay, which applies only between pieces. The connection stays busy to the end, so no further
// request on it is answered.
void HttpTestServer::sendWire(const std::shared_ptr<Connection> &connection, const HttpReply &reply)
{
    auto pieces = std::make_shared<std::deque<QByteArray>>(reply.m_chunks.begin(), reply.m_chunks.end());
    const auto delay = reply.m_chunkDelay;
    auto step = std::make_shared<std::function<void()>>();
    *step = [connection, pieces, delay, weakStep = std::weak_ptr<std::function<void()>>(step)] {
        QTcpSocket *s = connection->socket;
        if (!s)
            return;
        if (pieces->empty()) {
            // Pending bytes are still sent before the close, unlike with abort().
            s->disconnectFromHost();
            return;
        }
        s->write(pieces->front());
        s->flush();
        pieces->pop_front();
        if (auto next = weakStep.lock())
            QTimer::singleShot(pieces->empty() ? std::chrono::milliseconds(0) : delay, s, [next] { (*next)(); });
    };
    // The timers hold the step function; the socket ends them when it goes.
    QTimer::singleShot(0ms, connection->socket.data(), [step] { (*step)(); });
}

} // namespace Corvane::Testing

#include "moc_HttpTestServer.cpp"
