/*
 * Catches outgoing connections by standing in as the process's proxy, both in the environment and
 * in Qt's application-wide proxy factory. The constructor installs both and the destructor takes
 * them back, so code under test has to run in between. Requests reach note() either from the local
 * listener, which reads the target off the request line, or from the Recorder, which is asked
 * before a socket connects. Both add to one list guarded by a mutex.
 */
#include "support/ConnectionAttempts.h"

#include <QMutexLocker>
#include <QNetworkProxyFactory>
#include <QTcpSocket>
#include <QUrl>

namespace Corvane::Testing {

namespace {

// Both spellings are set, since HTTP clients differ in which one they read. The bypass lists are
// cleared as well, or a host named there would be contacted directly.
constexpr const char *kProxyVariables[] = {"http_proxy", "https_proxy", "all_proxy",
                                           "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"};
constexpr const char *kBypassVariables[] = {"no_proxy", "NO_PROXY"};

// "host:port" of a proxy request line's target: "host:443" for a CONNECT,
// "http://host:8080/path" for a forward request.
QString targetOf(const QByteArray &requestLine)
{
    const QList<QByteArray> parts = requestLine.trimmed().split(' ');
    // A line without a target is recorded as it came, so a malformed request still shows up in the
    // list.
    if (parts.size() < 2)
        return QString::fromLatin1(requestLine.trimmed());
    if (parts.at(0) == "CONNECT")
        return QString::fromLatin1(parts.at(1));
    const QUrl url = QUrl::fromEncoded(parts.at(1));
    const int port = url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
    return url.host() + QLatin1Char(':') + QString::number(port);
}

} // namespace

class ConnectionAttempts::Recorder : public QNetworkProxyFactory
{
public:
    explicit Recorder(ConnectionAttempts &owner)
        : m_owner(owner)
    {
    }
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override
    {
        // Other kinds of query, such as those for UDP sockets, are not recorded, but they get the
        // same dead proxy as an answer.
        if (query.queryType() == QNetworkProxyQuery::TcpSocket || query.queryType() == QNetworkProxyQuery::UrlRequest)
            m_owner.note(query.peerHostName() + QLatin1Char(':') + QString::number(query.peerPort()));
        return {QNetworkProxy(QNetworkProxy::Socks5Proxy, QStringLiteral("127.0.0.1"), m_owner.m_closedPort)};
    }

private:
    ConnectionAttempts &m_owner;
};

ConnectionAttempts::ConnectionAttempts()
{
    // A port nothing listens on: taken, then given back.
    QTcpServer probe;
    // If no port can be taken, m_closedPort keeps the value it has in the header.
    if (probe.listen(QHostAddress::LocalHost))
        m_closedPort = probe.serverPort();
    probe.close();

    QObject::connect(&m_proxy, &QTcpServer::newConnection, &m_proxy, [this] { onProxyConnection(); });
    const bool listening = m_proxy.listen(QHostAddress::LocalHost);
    // Without a listener the variables point at the closed port: requests still fail, but their
    // targets are not recorded.
    const QByteArray proxyUrl = "http://127.0.0.1:" + QByteArray::number(listening ? m_proxy.serverPort() : m_closedPort);
    for (const char *name : kProxyVariables) {
        // nullopt marks a variable that was not set, as opposed to one set to an empty value, so
        // the destructor can put back either state. Saving has to come before qputenv.
        m_savedEnvironment.append({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
        qputenv(name, proxyUrl);
    }
    for (const char *name : kBypassVariables) {
        m_savedEnvironment.append({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
        qunsetenv(name);
    }
    // Qt takes ownership of the factory. The Recorder keeps a reference to this object, so it must
    // be gone before the members it uses are.
    QNetworkProxyFactory::setApplicationProxyFactory(new Recorder(*this));
}

ConnectionAttempts::~ConnectionAttempts()
{
    // Deletes the Recorder and returns Qt to no application proxy; a factory that was set before
    // this object is not brought back.
    QNetworkProxyFactory::setApplicationProxyFactory(nullptr);
    for (const auto &[name, value] : std::as_const(m_savedEnvironment)) {
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
}

QStringList ConnectionAttempts::hosts() const
{
    // Qt may query the proxy factory from whichever thread opens a socket, so reading the list
    // needs the lock too. The caller gets a copy.
    QMutexLocker lock(&m_mutex);
    return m_hosts;
}

void ConnectionAttempts::note(const QString &hostAndPort)
{
    QMutexLocker lock(&m_mutex);
    m_hosts << hostAndPort;
}

void ConnectionAttempts::onProxyConnection()
{
    while (QTcpSocket *socket = m_proxy.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            // The request line can arrive in pieces. Until a whole line is there the slot just
            // returns, and the next readyRead tries again.
            if (!socket->canReadLine())
                return;
            note(targetOf(socket->readLine()));
            socket->abort();
            socket->deleteLater();
        });
    }
}

} // namespace Corvane::Testing
