#pragma once

// Records every TCP connection to another machine that the process begins
// while it lives: each socket asks the application's proxy factory for a
// proxy before it resolves or connects (Qt asks no factory for loopback
// addresses), so a factory of our own sees the attempt (host and port) and
// sends it to a closed port on this machine instead: nothing leaves it, and
// the attempt fails at once. One at a time.
//
//   ConnectionAttempts attempts;
//   ... code that must not connect ...
//   EXPECT_TRUE(attempts.hosts().isEmpty());

#include <QMutex>
#include <QMutexLocker>
#include <QNetworkProxyFactory>
#include <QStringList>
#include <QTcpServer>

namespace Corvane::Testing {

class ConnectionAttempts
{
public:
    ConnectionAttempts()
    {
        // A port nothing listens on: taken, then given back.
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost))
            m_closedPort = probe.serverPort();
        probe.close();
        QNetworkProxyFactory::setApplicationProxyFactory(new Recorder(*this));
    }
    ~ConnectionAttempts() { QNetworkProxyFactory::setApplicationProxyFactory(nullptr); }

    ConnectionAttempts(const ConnectionAttempts &) = delete;
    ConnectionAttempts &operator=(const ConnectionAttempts &) = delete;

    // "host:port" of every client connection begun, in order.
    QStringList hosts() const
    {
        QMutexLocker lock(&m_mutex);
        return m_hosts;
    }

private:
    class Recorder : public QNetworkProxyFactory
    {
    public:
        explicit Recorder(ConnectionAttempts &owner)
            : m_owner(owner)
        {
        }
        QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override
        {
            if (query.queryType() == QNetworkProxyQuery::TcpSocket
                || query.queryType() == QNetworkProxyQuery::UrlRequest) {
                QMutexLocker lock(&m_owner.m_mutex);
                m_owner.m_hosts << query.peerHostName() + QLatin1Char(':') + QString::number(query.peerPort());
            }
            return {QNetworkProxy(QNetworkProxy::Socks5Proxy, QStringLiteral("127.0.0.1"), m_owner.m_closedPort)};
        }

    private:
        ConnectionAttempts &m_owner;
    };

    mutable QMutex m_mutex;
    QStringList m_hosts;
    quint16 m_closedPort = 9;
};

} // namespace Corvane::Testing
