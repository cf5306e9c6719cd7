/*
 * Accepts client connections on loopback, reads one request head from each, records it, and then
 * either answers with an error or connects to the target and passes bytes both ways. A Tunnel
 * holds the state of one connection and moves from collecting the head, through waiting for the
 * upstream, to piping. It all runs on signals in the caller's event loop, so a test has to process
 * events, as waitForRequests() does, for anything to move.
 */
#include "support/HttpTestProxy.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QPointer>
#include <QTcpSocket>

#include <memory>
#include <utility>

namespace Corvane::Testing {

namespace {

// Limit on what is buffered while the blank line that ends a head has not arrived.
constexpr qsizetype kMaxHeadBytes = 64 * 1024;

} // namespace

// One client connection: its request head, then the bytes it exchanges with
// the server. Owned by the client socket (deleted with it).
struct HttpTestProxy::Tunnel : QObject
{
    // Both are QPointers, so they turn null when a socket is deleted, and the handlers test them
    // before use.
    QPointer<QTcpSocket> client;
    QPointer<QTcpSocket> upstream;
    QByteArray pending; // client bytes read before the upstream connected
    bool headRead = false;
    bool connected = false; // the upstream connection was made

    void closeBoth()
    {
        for (QTcpSocket *socket : {client.data(), upstream.data()}) {
            if (socket && socket->state() != QAbstractSocket::UnconnectedState)
                socket->disconnectFromHost();
        }
    }

    // Replies with an empty body and ends the connection. The status line comes without the
    // "HTTP/1.1 " prefix, as in "403 Forbidden".
    void answer(const QByteArray &statusLine)
    {
        // A proxy that asks for credentials says which scheme it takes.
        const QByteArray challenge = statusLine.startsWith("407") ? "Proxy-Authenticate: Basic realm=\"test\"\r\n" : "";
        client->write("HTTP/1.1 " + statusLine + "\r\n" + challenge + "Content-Length: 0\r\nConnection: close\r\n\r\n");
        // disconnectFromHost() sends what is still queued before it closes; abort() would lose the
        // answer.
        client->disconnectFromHost();
    }

    // Call this only once the upstream is connected, as both sockets must exist for connect(). A
    // close on either side is passed to the other.
    void pipe()
    {
        connect(client, &QTcpSocket::readyRead, this, [this] {
            if (upstream)
                upstream->write(client->readAll());
        });
        connect(upstream, &QTcpSocket::readyRead, this, [this] {
            if (client)
                client->write(upstream->readAll());
        });
        connect(upstream, &QTcpSocket::disconnected, this, [this] {
            if (client) {
                // Takes what the server sent just before closing, so the end of a response is not
                // lost.
                client->write(upstream->readAll());
                client->disconnectFromHost();
            }
        });
        connect(client, &QTcpSocket::disconnected, this, [this] {
            if (upstream)
                upstream->disconnectFromHost();
        });
    }
};

HttpTestProxy::HttpTestProxy(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &HttpTestProxy::onNewConnection);
}

HttpTestProxy::~HttpTestProxy() = default;

bool HttpTestProxy::listen()
{
    // No port is given, so the system picks a free one; port() and url() are meaningful only after
    // this succeeds.
    return m_server.listen(QHostAddress::LocalHost);
}

quint16 HttpTestProxy::port() const
{
    return m_server.serverPort();
}

QUrl HttpTestProxy::url() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port()));
}

void HttpTestProxy::refuseWith(std::optional<QByteArray> statusLine)
{
    m_refusal = std::move(statusLine);
}

bool HttpTestProxy::waitForRequests(int count, std::chrono::milliseconds timeout)
{
    QDeadlineTimer deadline(timeout);
    // The proxy lives on this event loop, so sleeping here would stop the very requests being
    // waited for. The count is of all requests recorded so far, not of new ones.
    while (m_requests.size() < count && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return m_requests.size() >= count;
}

void HttpTestProxy::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        auto *tunnel = new Tunnel;
        // Ownership runs from client socket to tunnel to upstream socket, so deleting the client
        // on disconnect frees all three.
        tunnel->setParent(socket);
        tunnel->client = socket;
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, tunnel, [this, tunnel] {
            // Bytes that arrive between the head and the upstream connection stay in the client
            // socket's own buffer; the connected handler reads them from there.
            if (tunnel->headRead)
                return;
            tunnel->pending += tunnel->client->readAll();
            const qsizetype end = tunnel->pending.indexOf("\r\n\r\n");
            if (end < 0) {
                if (tunnel->pending.size() > kMaxHeadBytes)
                    tunnel->answer("431 Request Header Fields Too Large");
                return;
            }
            tunnel->headRead = true;
            const QByteArray head = tunnel->pending.left(end);
            const QByteArray rest = tunnel->pending.mid(end + 4);
            // Splitting on '\n' leaves a '\r' at the end of each line, which the trim removes.
            QList<QByteArray> lines = head.split('\n');
            for (QByteArray &line : lines)
                line = line.trimmed();
            const QList<QByteArray> requestLine = lines.takeFirst().split(' ');
            if (requestLine.size() != 3) {
                tunnel->answer("400 Bad Request");
                return;
            }
            ProxiedRequest request{requestLine.at(0), requestLine.at(1), {}};
            QList<QByteArray> forwarded;
            for (const QByteArray &line : std::as_const(lines)) {
                // The two proxy headers are meant for this hop: credentials are recorded and not
                // forwarded, and Proxy-Connection is dropped. Other lines go on as they came,
                // apart from the trimming.
                const QByteArray name = line.left(line.indexOf(':')).trimmed().toLower();
                if (name == "proxy-authorization")
                    request.proxyAuthorization = line.mid(line.indexOf(':') + 1).trimmed();
                else if (name != "proxy-connection")
                    forwarded.append(line);
            }
            // Recorded before any refusal, so a test can also inspect requests answered with 407
            // or 403.
            m_requests.append(request);
            if (m_refusal) {
                tunnel->answer(*m_refusal);
                return;
            }

            const bool connectMethod = request.method == "CONNECT";
            const QUrl target = connectMethod ? QUrl(QStringLiteral("tcp://") + QString::fromLatin1(request.target))
                                              : QUrl(QString::fromLatin1(request.target));
            // QHostAddress parses literal addresses and looks nothing up, so "localhost" gives a
            // null address and is refused. A URL without an explicit port has port -1 and is
            // refused as well.
            const QHostAddress address(target.host());
            if (!target.isValid() || target.port() <= 0 || address.isNull() || !address.isLoopback()) {
                tunnel->answer("403 Forbidden");
                return;
            }
            auto *upstream = new QTcpSocket(tunnel);
            // Without this the socket would follow the application proxy, which may be this very
            // object.
            upstream->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
            tunnel->upstream = upstream;
            QByteArray opening;
            if (connectMethod) {
                tunnel->pending = rest;
            } else {
                QByteArray path = target.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
                if (!path.startsWith('/'))
                    path.prepend('/');
                opening = request.method + ' ' + path + ' ' + requestLine.at(2) + "\r\n";
                for (const QByteArray &line : std::as_const(forwarded))
                    opening += line + "\r\n";
                opening += "\r\n";
                tunnel->pending = opening + rest;
            }
            // The order matters: the 200 goes to the client first, then the held bytes go to the
            // server, then those waiting in the client socket, and only then are the handlers
            // joined. Data already waiting raises no new readyRead, so pipe() alone would leave it
            // there.
            connect(upstream, &QTcpSocket::connected, tunnel, [tunnel, connectMethod] {
                tunnel->connected = true;
                if (connectMethod)
                    tunnel->client->write("HTTP/1.1 200 Connection established\r\n\r\n");
                tunnel->upstream->write(std::exchange(tunnel->pending, {}));
                tunnel->upstream->write(tunnel->client->readAll());
                tunnel->pipe();
            });
            connect(upstream, &QTcpSocket::errorOccurred, tunnel, [tunnel] {
                // A server that could not be reached; once connected, a close is passed on as one.
                if (!tunnel->connected && tunnel->client)
                    tunnel->answer("502 Bad Gateway");
            });
            upstream->connectToHost(address, quint16(target.port()));
        });
    }
}

} // namespace Corvane::Testing

#include "moc_HttpTestProxy.cpp"
