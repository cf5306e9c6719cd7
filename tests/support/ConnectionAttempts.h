#pragma once

// Records every TCP connection to another machine that the process begins
// while it lives, and lets none of them leave it. Two doors lead out:
// - the app's HTTP session routes by the proxy environment, so the
//   environment names a listener on this machine as the proxy for every
//   scheme; it notes the target of each request (a forward request's host or
//   a CONNECT's) and hangs up;
// - any other socket asks the application's proxy factory first (Qt asks no
//   factory for loopback addresses), so a factory of our own notes the
//   target and sends the socket to a closed local port.
// Either way the attempt fails at once. One at a time.
//
//   ConnectionAttempts attempts;
//   ... code that must not connect ...
//   EXPECT_TRUE(attempts.hosts().isEmpty());

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QStringList>
#include <QTcpServer>

#include <optional>
#include <utility>

namespace Corvane::Testing {

class ConnectionAttempts
{
public:
    ConnectionAttempts();
    ~ConnectionAttempts();

    ConnectionAttempts(const ConnectionAttempts &) = delete;
    ConnectionAttempts &operator=(const ConnectionAttempts &) = delete;

    // "host:port" of every client connection begun, in order.
    QStringList hosts() const;

private:
    class Recorder;
    void note(const QString &hostAndPort);
    void onProxyConnection();

    mutable QMutex m_mutex;
    QStringList m_hosts;
    quint16 m_closedPort = 9;
    QTcpServer m_proxy;
    QList<std::pair<QByteArray, std::optional<QByteArray>>> m_savedEnvironment;
};

} // namespace Corvane::Testing
