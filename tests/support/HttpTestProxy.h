#pragma once

// A forward proxy on 127.0.0.1 for tests of the app's proxy use. It records
// every request it was asked to carry, then carries it: plain http in the
// forward form ("GET http://host:port/path"), sent on to the server with its
// target made relative again; anything else through a CONNECT tunnel whose
// bytes it passes both ways unread. It only ever connects to loopback
// addresses: any other target is refused with 403 and recorded, so a test can
// never reach off this machine.
//
//   HttpTestProxy proxy;
//   ASSERT_TRUE(proxy.listen());
//   qputenv("http_proxy", proxy.url().toEncoded());
//   ... client talks to the server ...
//   EXPECT_EQ(proxy.requests().at(0).target, server.url("/x").toEncoded());

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

#include <chrono>
#include <optional>

namespace Corvane::Testing {

struct ProxiedRequest
{
    QByteArray method;             // "GET", "POST", "CONNECT"
    QByteArray target;             // "http://127.0.0.1:4711/v1/x" or, for CONNECT, "127.0.0.1:4712"
    QByteArray proxyAuthorization; // as sent, empty when absent
};

class HttpTestProxy : public QObject
{
    Q_OBJECT

public:
    explicit HttpTestProxy(QObject *parent = nullptr);
    ~HttpTestProxy() override;

    [[nodiscard]] bool listen();
    quint16 port() const;
    // http://127.0.0.1:<port>, as http_proxy names it.
    QUrl url() const;

    // Answers every request with this status line (e.g. "407 Proxy
    // Authentication Required") instead of carrying it; nullopt carries again.
    void refuseWith(std::optional<QByteArray> statusLine);

    QList<ProxiedRequest> requests() const { return m_requests; }
    // Processes events until `count` requests were asked for; false on timeout.
    bool waitForRequests(int count, std::chrono::milliseconds timeout = std::chrono::seconds(5));

private:
    struct Tunnel;
    void onNewConnection();

    QTcpServer m_server;
    QList<ProxiedRequest> m_requests;
    std::optional<QByteArray> m_refusal;
};

} // namespace Corvane::Testing
