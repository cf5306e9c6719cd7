/*
 * Runs one HTTP/1.1 exchange over a socket of its own as a state machine in m_stage. start()
 * checks the request and connects; a Tunnel route through an http proxy first passes through
 * openTunnel() and readTunnelAnswer(), then send() writes the request and readHead() parses the
 * answer up to its empty line. Body bytes stay in the socket until the owner calls takeBody(),
 * which undoes the framing. The signal progressed tells the owner to look again, activity that
 * bytes moved. Done and Failed are final, and reaching either aborts the socket if there is one.
 */
#include "Platform/Http/HttpStreamConnection.h"

#include <QSslSocket>
#include <QTcpSocket>

#include <algorithm>

namespace Corvane {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Failures are reported with QNetworkReply codes, so socket errors are translated; the three TLS
// errors become one.
QNetworkReply::NetworkError replyError(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return QNetworkReply::ConnectionRefusedError;
    case QAbstractSocket::RemoteHostClosedError:
        return QNetworkReply::RemoteHostClosedError;
    case QAbstractSocket::HostNotFoundError:
        return QNetworkReply::HostNotFoundError;
    case QAbstractSocket::SocketTimeoutError:
        return QNetworkReply::TimeoutError;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return QNetworkReply::SslHandshakeFailedError;
    case QAbstractSocket::ProxyAuthenticationRequiredError:
        return QNetworkReply::ProxyAuthenticationRequiredError;
    case QAbstractSocket::ProxyConnectionRefusedError:
        return QNetworkReply::ProxyConnectionRefusedError;
    case QAbstractSocket::ProxyConnectionClosedError:
        return QNetworkReply::ProxyConnectionClosedError;
    case QAbstractSocket::ProxyConnectionTimeoutError:
        return QNetworkReply::ProxyTimeoutError;
    case QAbstractSocket::ProxyNotFoundError:
        return QNetworkReply::ProxyNotFoundError;
    case QAbstractSocket::ProxyProtocolError:
        return QNetworkReply::UnknownProxyError;
    default:
        return QNetworkReply::UnknownNetworkError;
    }
}

// Header names we write ourselves: the connection's framing is ours.
bool isOwnHeader(const QByteArray &name)
{
    // send() drops these without an error when a request sets them: a "Connection: keep-alive"
    // from the caller gives way to our "Connection: close".
    for (const char *own :
         {"host", "content-length", "transfer-encoding", "connection", "accept-encoding", "proxy-authorization"}) {
        if (name.compare(own, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool breaksLine(const QByteArray &text)
{
    return text.contains('\r') || text.contains('\n');
}

// A chunk size: hex digits, then optional extensions after ';'.
std::optional<qint64> chunkSize(const QByteArray &line)
{
    QByteArray digits = line;
    if (const qsizetype semicolon = digits.indexOf(';'); semicolon >= 0)
        digits.truncate(semicolon);
    digits = digits.trimmed();
    // Fifteen hex digits stay within qint64.
    if (digits.isEmpty() || digits.size() > 15)
        return std::nullopt;
    qint64 size = 0;
    for (const char c : digits) {
        int value = -1;
        if (c >= '0' && c <= '9')
            value = c - '0';
        else if (c >= 'a' && c <= 'f')
            value = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            value = c - 'A' + 10;
        if (value < 0)
            return std::nullopt;
        size = size * 16 + value;
    }
    return size;
}

// Folds repeated headers the way a network reply does, so the stream shows
// the same headers it always showed.
QList<QPair<QByteArray, QByteArray>> folded(const QList<QPair<QByteArray, QByteArray>> &lines)
{
    // A repeated header moves to the place and spelling of its last line: "A: 1", "B: 2", "a: 3"
    // become "B: 2", "a: 1, 3".
    QList<QPair<QByteArray, QByteArray>> headers;
    for (const auto &[name, value] : lines) {
        QByteArray combined;
        const auto same = [&name](const auto &entry) { return entry.first.compare(name, Qt::CaseInsensitive) == 0; };
        if (const auto it = std::find_if(headers.cbegin(), headers.cend(), same); it != headers.cend()) {
            // Cookies may contain commas themselves, so they are joined by a line break instead.
            combined = it->second + (name.compare("set-cookie", Qt::CaseInsensitive) == 0 ? "\n" : ", ");
            headers.removeIf(same);
        }
        headers.append({name, combined + value});
    }
    return headers;
}

} // namespace

HttpStreamConnection::HttpStreamConnection(QObject *parent)
    : QObject(parent)
{
}

HttpStreamConnection::~HttpStreamConnection()
{
    if (m_socket) {
        // abort() can emit disconnected at once, and its slot must not run on an object being
        // destroyed.
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

// Runs once per object. Failures found before the socket exists set the stage and m_failure but
// emit nothing, so the caller has to look for them when start() returns.
void HttpStreamConnection::start(const HttpRequest &request, const HttpProxyRoute &route)
{
    if (m_stage != Stage::Connecting || m_socket)
        return; // started before, or aborted before it began
    m_request = request;
    m_route = route;
    const QUrl &url = request.url;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        fail(QNetworkReply::ProtocolUnknownError, QStringLiteral("Protocol \"%1\" is unknown.").arg(url.scheme()));
        return;
    }
    if (!url.isValid() || url.host().isEmpty()) {
        fail(QNetworkReply::ProtocolUnknownError, QStringLiteral("The address is not valid."));
        return;
    }
    // send() copies these texts into the head as they are, where a line break would end the header
    // early and begin another one.
    if (breaksLine(request.method)
        || std::any_of(request.headers.cbegin(), request.headers.cend(),
                       [](const auto &header) { return breaksLine(header.first) || breaksLine(header.second); })) {
        fail(QNetworkReply::ProtocolInvalidOperationError, QStringLiteral("A request header contains a line break."));
        return;
    }
    const bool secure = scheme == QLatin1String("https");
    if (secure && !QSslSocket::supportsSsl()) {
        fail(QNetworkReply::SslHandshakeFailedError, QStringLiteral("TLS is not available on this system."));
        return;
    }

    QSslSocket *tls = secure ? new QSslSocket(this) : nullptr;
    m_socket = tls ? tls : new QTcpSocket(this);
    // With a full buffer the socket stops taking bytes from the network, so a slow reader slows
    // the sender instead of filling memory.
    m_socket->setReadBufferSize(kReadBufferBytes);
    // The route is the only proxy choice: the socket never asks for one of its
    // own. A tunnel through an http proxy is opened here, not by the socket.
    const bool httpTunnel =
        route.kind() == HttpProxyRoute::Kind::Tunnel && route.proxy().type() == QNetworkProxy::HttpProxy;
    // Only a SOCKS5 tunnel is left to the socket. For an http proxy, tunnel or forward, the socket
    // connects to the proxy as to any other host.
    m_socket->setProxy(route.kind() == HttpProxyRoute::Kind::Tunnel && !httpTunnel
                           ? route.proxy()
                           : QNetworkProxy(QNetworkProxy::NoProxy));
    // encrypted comes both after connectToHostEncrypted() and after a handshake started inside a
    // tunnel, so TLS needs this one link to send(); connected would be too early.
    if (tls)
        connect(tls, &QSslSocket::encrypted, this, &HttpStreamConnection::send);
    if (httpTunnel)
        connect(m_socket, &QTcpSocket::connected, this, &HttpStreamConnection::openTunnel);
    else if (!tls)
        connect(m_socket, &QTcpSocket::connected, this, &HttpStreamConnection::send);
    // Head and tunnel lines are parsed as they come; body bytes are only announced, and takeBody()
    // fetches them when the owner wants them.
    connect(m_socket, &QTcpSocket::readyRead, this, [this] {
        Q_EMIT activity();
        if (m_stage == Stage::Tunnel)
            readTunnelAnswer();
        else if (m_stage == Stage::Head)
            readHead();
        else
            Q_EMIT progressed();
    });
    // Bytes moving out count when they reach the network: a TLS socket takes
    // a whole request body into its encryption at once (bytesWritten), then
    // sends it on as the connection takes it (encryptedBytesWritten).
    if (tls)
        connect(tls, &QSslSocket::encryptedBytesWritten, this, &HttpStreamConnection::activity);
    else
        connect(m_socket, &QTcpSocket::bytesWritten, this, &HttpStreamConnection::activity);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &HttpStreamConnection::onSocketError);
    connect(m_socket, &QTcpSocket::disconnected, this, &HttpStreamConnection::onClosed);

    const auto port = quint16(url.port(secure ? 443 : 80));
    if (httpTunnel || route.kind() == HttpProxyRoute::Kind::Forward)
        m_socket->connectToHost(route.proxy().hostName(), route.proxy().port());
    else if (tls)
        tls->connectToHostEncrypted(url.host(), port);
    else
        m_socket->connectToHost(url.host(), port);
}

void HttpStreamConnection::openTunnel()
{
    if (m_stage != Stage::Connecting)
        return;
    m_stage = Stage::Tunnel;
    const QUrl &url = m_request.url;
    const bool secure = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    // host() returns an IPv6 address without brackets, but the authority needs them, and CONNECT
    // needs the port even when it is the default: "::1" becomes "[::1]:443".
    QByteArray authority = url.host(QUrl::FullyEncoded).toLatin1();
    if (authority.contains(':'))
        authority = '[' + authority + ']';
    authority += ':' + QByteArray::number(url.port(secure ? 443 : 80));
    QByteArray head = "CONNECT " + authority + " HTTP/1.1\r\nHost: " + authority + "\r\n";
    if (!m_route.authorization().isEmpty())
        head += "Proxy-Authorization: " + m_route.authorization() + "\r\n";
    head += "\r\n";
    m_socket->write(head);
}

// Reads the proxy's answer line by line: an empty m_reading means a status line is due, a filled
// one means headers until the empty line. A line not yet complete stays in the socket, and the
// next readyRead continues here.
void HttpStreamConnection::readTunnelAnswer()
{
    while (m_stage == Stage::Tunnel) {
        const auto line = takeLine(m_headBudget, QStringLiteral("The proxy's answer to the tunnel request is too long."));
        if (!line)
            break;
        if (!m_reading) {
            if (!takeStatusLine(*line))
                break;
            continue;
        }
        if (!line->isEmpty())
            continue; // the proxy's headers tell us nothing we use
        const int status = m_reading->status;
        m_reading.reset();
        if (status >= 100 && status < 200)
            continue;
        if (status < 200 || status > 299) {
            fail(status == 407 ? QNetworkReply::ProxyAuthenticationRequiredError
                               : QNetworkReply::ProxyConnectionRefusedError,
                 QStringLiteral("The proxy refused the connection (HTTP %1).").arg(status));
            break;
        }
        // The tunnel stands: the exchange with the server begins, over TLS.
        m_headBudget = kMaxHeadBytes;
        // send() accepts only the Connecting stage, so the stage steps back for the handshake and
        // the request.
        m_stage = Stage::Connecting;
        auto *tls = qobject_cast<QSslSocket *>(m_socket);
        if (!tls) {
            send();
            return;
        }
        // The socket is connected to the proxy, so without this the certificate would be checked
        // against the proxy's name.
        tls->setPeerVerifyName(m_request.url.host());
        tls->startClientEncryption();
        return;
    }
    if (m_stage == Stage::Tunnel && m_closed)
        fail(QNetworkReply::ProxyConnectionClosedError,
             QStringLiteral("The proxy closed the connection before the tunnel stood."));
    if (m_stage == Stage::Failed)
        Q_EMIT progressed();
}

void HttpStreamConnection::send()
{
    if (m_stage != Stage::Connecting)
        return;
    m_stage = Stage::Head;
    const QUrl &url = m_request.url;
    QByteArray target = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (!target.startsWith('/'))
        target.prepend('/');
    const bool forward = m_route.kind() == HttpProxyRoute::Kind::Forward;
    // A forward proxy takes the whole address; user info never leaves here.
    if (forward)
        target =
            url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveFragment | QUrl::RemovePath | QUrl::RemoveQuery).toEncoded()
            + target;
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    const bool secure = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    // The default port stays out of Host: https with 443 gives "example.org", with 8443
    // "example.org:8443".
    if (url.port() != -1 && url.port() != (secure ? 443 : 80))
        host += ':' + QByteArray::number(url.port());

    QByteArray head = m_request.method + ' ' + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    for (const auto &[name, value] : m_request.headers) {
        if (!isOwnHeader(name))
            head += name + ": " + value + "\r\n";
    }
    if (forward && !m_route.authorization().isEmpty())
        head += "Proxy-Authorization: " + m_route.authorization() + "\r\n";
    // The same default a network reply sends; some services refuse requests without one.
    if (!m_request.hasHeader("User-Agent"))
        head += "User-Agent: Mozilla/5.0\r\n";
    // The body is passed on as it comes, never decoded: ask for it as is.
    head += "Accept-Encoding: identity\r\nConnection: close\r\n";
    // An empty POST, PUT or PATCH still announces "Content-Length: 0"; a GET without a body sends
    // no such line.
    if (!m_request.body.isEmpty() || m_request.method == "POST" || m_request.method == "PUT"
        || m_request.method == "PATCH")
        head += "Content-Length: " + QByteArray::number(m_request.body.size()) + "\r\n";
    head += "\r\n";
    m_socket->write(head);
    m_socket->write(m_request.body);
    // The answer may already be waiting.
    readHead();
}

// Takes one line without its ending, or nothing. Nothing means either that the line is not
// complete yet and stays in the socket, or that fail() was called; callers tell them apart by
// m_stage. The budget shrinks by the line's full length, ending included, so lines taken on the
// same budget share one limit.
std::optional<QByteArray> HttpStreamConnection::takeLine(qsizetype &budget, const QString &tooLong)
{
    if (!m_socket->canReadLine()) {
        if (m_socket->bytesAvailable() >= budget)
            fail(QNetworkReply::ProtocolFailure, tooLong);
        return std::nullopt;
    }
    // readLine(0) would read without a limit, so a spent budget has to be caught here; the empty
    // line then fails the check below.
    QByteArray line = budget > 0 ? m_socket->readLine(budget) : QByteArray();
    budget -= line.size();
    if (!line.endsWith('\n')) {
        fail(QNetworkReply::ProtocolFailure, tooLong);
        return std::nullopt;
    }
    line.chop(line.endsWith("\r\n") ? 2 : 1);
    return line;
}

// Parses buffered lines until the stage leaves Head or a line is incomplete. send() calls it
// directly, readyRead and onClosed() later; progressed is emitted when the head is ready or has
// failed.
void HttpStreamConnection::readHead()
{
    while (m_stage == Stage::Head) {
        const auto line = takeLine(m_headBudget, QStringLiteral("The answer's headers are too long."));
        if (!line)
            break;
        if (!m_reading) {
            if (!takeStatusLine(*line))
                break;
            continue;
        }
        if (!line->isEmpty()) {
            if (!takeHeaderLine(*line))
                break;
            continue;
        }
        // An interim answer (100 Continue) comes before the real one.
        if (m_reading->status >= 100 && m_reading->status < 200 && m_reading->status != 101) {
            // The header budget is not renewed here, so interim answers count against the same
            // limit as the real one.
            m_reading.reset();
            m_lines.clear();
            continue;
        }
        beginBody();
    }
    if (m_stage == Stage::Head && m_closed)
        fail(QNetworkReply::RemoteHostClosedError,
             QStringLiteral("The server closed the connection before its answer's headers were complete."));
    if (m_stage != Stage::Head)
        Q_EMIT progressed();
}

// In "HTTP/1.1 200 OK" the status digits stand at positions 9 to 11. Filling m_reading also tells
// the reading loops that headers come next.
bool HttpStreamConnection::takeStatusLine(const QByteArray &line)
{
    // HTTP/1.x SP 3DIGIT [SP reason]
    const bool valid = line.size() >= 12 && line.startsWith("HTTP/1.") && isDigit(line[7]) && line[8] == ' '
        && isDigit(line[9]) && isDigit(line[10]) && isDigit(line[11]) && (line.size() == 12 || line[12] == ' ');
    if (!valid) {
        fail(QNetworkReply::ProtocolFailure, QStringLiteral("The server's answer is not HTTP."));
        return false;
    }
    m_reading = Head{line.mid(9, 3).toInt(), {}};
    return true;
}

// The line must not be empty, because front() needs a byte; readHead() filters the empty line out.
// The first colon splits name from value, so "X-A: b:c" has the value "b:c".
bool HttpStreamConnection::takeHeaderLine(const QByteArray &line)
{
    if (line.front() == ' ' || line.front() == '\t') {
        // A folded line continues the previous header.
        if (m_lines.isEmpty()) {
            fail(QNetworkReply::ProtocolFailure, QStringLiteral("The answer has a malformed header line."));
            return false;
        }
        m_lines.last().second += ' ' + line.trimmed();
        return true;
    }
    const qsizetype colon = line.indexOf(':');
    const QByteArray name = line.left(colon).trimmed();
    if (colon <= 0 || name.isEmpty() || name.contains(' ') || name.contains('\t')) {
        fail(QNetworkReply::ProtocolFailure, QStringLiteral("The answer has a malformed header line."));
        return false;
    }
    m_lines.append({name, line.mid(colon + 1).trimmed()});
    return true;
}

void HttpStreamConnection::beginBody()
{
    // The head is published only with a body it can frame.
    Stage stage = Stage::CloseBody;
    const int status = m_reading->status;
    // These answers have no body whatever their headers say, so a Content-Length here is not even
    // read.
    if (m_request.method == "HEAD" || status == 204 || status == 304) {
        stage = Stage::Done;
    } else {
        QByteArray transferCodings;
        std::optional<qint64> length;
        for (const auto &[name, value] : std::as_const(m_lines)) {
            if (name.compare("transfer-encoding", Qt::CaseInsensitive) == 0) {
                transferCodings += ',' + value;
            } else if (name.compare("content-length", Qt::CaseInsensitive) == 0) {
                // Repeats (or a list) are fine as long as they agree.
                for (const QByteArray &item : value.split(',')) {
                    const QByteArray text = item.trimmed();
                    // Eighteen digits fit in qint64. "5, 5" passes as 5, while "5, 6" fails on the
                    // second item.
                    bool ok = !text.isEmpty() && text.size() <= 18 && std::all_of(text.cbegin(), text.cend(), isDigit);
                    const qint64 parsed = ok ? text.toLongLong(&ok) : 0;
                    if (!ok || (length && *length != parsed)) {
                        fail(QNetworkReply::ProtocolFailure,
                             QStringLiteral("The answer has an invalid Content-Length."));
                        return;
                    }
                    length = parsed;
                }
            }
        }
        // Transfer-Encoding wins over Content-Length, though an invalid length has already failed
        // above. For "gzip, chunked" only the chunks are undone; the gzip bytes pass through.
        if (!transferCodings.isEmpty()) {
            // Chunked when it is the last coding; otherwise the body runs to the close.
            const QByteArray last = transferCodings.split(',').constLast().trimmed().toLower();
            stage = last == "chunked" ? Stage::ChunkSize : Stage::CloseBody;
        } else if (length) {
            m_remaining = *length;
            stage = *length == 0 ? Stage::Done : Stage::LengthBody;
        }
    }
    m_reading->headers = folded(m_lines);
    m_head = std::exchange(m_reading, std::nullopt);
    m_stage = stage;
    if (m_stage == Stage::Done)
        m_socket->abort();
}

// Returns up to limit body bytes that are already buffered, without waiting.
// "5\r\nhello\r\n0\r\n\r\n" goes through ChunkSize, ChunkData, ChunkDataEnd, ChunkSize, Trailers
// and Done and gives "hello"; with a limit of 3 the first call gives "hel" and m_remaining keeps 2
// for the next. An empty result can mean no bytes yet, the end or a failure, which the stage tells
// apart.
QByteArray HttpStreamConnection::takeBody(qsizetype limit)
{
    QByteArray out;
    const auto readUpTo = [&](qint64 most) {
        const qint64 count = std::min({most, qint64(limit - out.size()), m_socket->bytesAvailable()});
        if (count > 0)
            out += m_socket->read(count);
        return count;
    };
    bool more = true;
    while (more && out.size() < limit) {
        switch (m_stage) {
        case Stage::LengthBody:
        case Stage::ChunkData: {
            const qint64 count = readUpTo(m_remaining);
            m_remaining -= count;
            // m_remaining is above zero on entry, because a length or chunk size of 0 never leads
            // to these stages; reaching zero therefore means the frame is complete.
            if (m_remaining == 0)
                m_stage = m_stage == Stage::ChunkData ? Stage::ChunkDataEnd : Stage::Done;
            more = count > 0;
            break;
        }
        case Stage::CloseBody:
            more = readUpTo(limit) > 0;
            break;
        case Stage::ChunkSize: {
            const auto line = takeLine(m_chunkLineBudget,
                                       QStringLiteral("The answer has a chunk-size line without end."));
            if (!line) {
                more = false;
                break;
            }
            // Each chunk line gets a fresh budget once the previous one is whole.
            m_chunkLineBudget = kMaxChunkLineBytes;
            const auto size = chunkSize(*line);
            if (!size) {
                fail(QNetworkReply::ProtocolFailure, QStringLiteral("The answer has an invalid chunk size."));
                break;
            }
            m_remaining = *size;
            m_stage = *size == 0 ? Stage::Trailers : Stage::ChunkData;
            break;
        }
        // The line ending after the data is not counted in the chunk size and must stand alone;
        // other text here means that size and data disagree.
        case Stage::ChunkDataEnd: {
            const auto line = takeLine(m_chunkLineBudget, QStringLiteral("The answer has an invalid chunk."));
            if (!line) {
                more = false;
                break;
            }
            m_chunkLineBudget = kMaxChunkLineBytes;
            if (!line->isEmpty())
                fail(QNetworkReply::ProtocolFailure, QStringLiteral("The answer has an invalid chunk."));
            else
                m_stage = Stage::ChunkSize;
            break;
        }
        case Stage::Trailers: {
            // The budget is not renewed between trailers, so all of them together share one limit;
            // their content is dropped.
            const auto line = takeLine(m_chunkLineBudget, QStringLiteral("The answer's trailers are too long."));
            if (!line)
                more = false;
            else if (line->isEmpty())
                m_stage = Stage::Done;
            break;
        }
        case Stage::Connecting:
        case Stage::Tunnel:
        case Stage::Head:
        case Stage::Done:
        case Stage::Failed:
            more = false;
            break;
        }
    }
    if (m_stage == Stage::Done) {
        m_socket->abort();
    } else if (m_stage != Stage::Failed && m_closed && m_socket->bytesAvailable() == 0) {
        // Only a body framed by the close is complete now. Otherwise bytes are missing: 100
        // announced and 60 received leaves m_remaining at 40.
        if (m_stage == Stage::CloseBody)
            m_stage = Stage::Done;
        else
            fail(QNetworkReply::RemoteHostClosedError,
                 QStringLiteral("The connection closed before the answer was complete."));
    }
    return out;
}

// Emits no progressed itself. Called before start(), it leaves the stage at Failed, and start()
// then does nothing.
void HttpStreamConnection::abort()
{
    fail(QNetworkReply::OperationCanceledError, QStringLiteral("The exchange was aborted."));
}

void HttpStreamConnection::onSocketError()
{
    const auto error = m_socket->error();
    // A close by the server may be the regular end of a body, so onClosed() judges it by the
    // stage.
    if (error == QAbstractSocket::RemoteHostClosedError) {
        onClosed();
        return;
    }
    if (m_stage == Stage::Done || m_stage == Stage::Failed)
        return;
    fail(replyError(error), m_socket->errorString());
    Q_EMIT progressed();
}

// Can be reached twice for one close, through errorOccurred and disconnected; m_closed lets only
// the first through. It is set before the read calls below, because they use it to tell a missing
// line from a late one.
void HttpStreamConnection::onClosed()
{
    if (m_closed || m_stage == Stage::Done || m_stage == Stage::Failed)
        return;
    m_closed = true;
    if (m_stage == Stage::Connecting) {
        fail(QNetworkReply::RemoteHostClosedError,
             QStringLiteral("The server closed the connection without answering."));
        Q_EMIT progressed();
    } else if (m_stage == Stage::Tunnel) {
        readTunnelAnswer();
    } else if (m_stage == Stage::Head) {
        readHead();
    } else {
        // The reader drains what is buffered, then sees the end.
        Q_EMIT progressed();
    }
}

// The first failure stays, and a finished exchange can no longer fail. progressed is left to the
// callers that run as slots.
void HttpStreamConnection::fail(QNetworkReply::NetworkError code, QString message)
{
    if (m_stage == Stage::Failed || m_stage == Stage::Done)
        return;
    // Set before abort(), which can emit disconnected at once: onClosed() then finds Failed and
    // returns.
    m_stage = Stage::Failed;
    m_failure = Failure{code, std::move(message)};
    if (m_socket)
        m_socket->abort();
}

} // namespace Corvane

#include "moc_HttpStreamConnection.cpp"
