// The system proxy for every exchange: which route an address takes under the
// desktop's proxy environment, and exchanges carried by a loopback proxy
// (plain http forwarded, https tunnelled with CONNECT).
#include "LoopbackCertificate.h"
#include "Platform/Http/HttpProxyRoute.h"
#include "Platform/Http/HttpSession.h"
#include "support/HttpTestProxy.h"
#include "support/HttpTestServer.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QtEndian>
#include <QTcpSocket>

#include <map>
#include <memory>
#include <optional>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// Sets the proxy environment for one test and puts the old one back.
class ProxyEnvironment
{
public:
    using Values = std::map<QByteArray, QByteArray>;

    explicit ProxyEnvironment(const Values &values)
    {
        for (const char *name : kNames) {
            if (qEnvironmentVariableIsSet(name))
                m_saved[name] = qgetenv(name);
            qunsetenv(name);
        }
        for (const auto &[name, value] : values)
            qputenv(name.constData(), value);
    }
    ~ProxyEnvironment()
    {
        for (const char *name : kNames) {
            qunsetenv(name);
            if (const auto it = m_saved.find(name); it != m_saved.end())
                qputenv(name, it->second);
        }
    }
    ProxyEnvironment(const ProxyEnvironment &) = delete;
    ProxyEnvironment &operator=(const ProxyEnvironment &) = delete;

private:
    static constexpr const char *kNames[] = {"http_proxy", "https_proxy", "all_proxy", "no_proxy",
                                             "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "NO_PROXY"};
    Values m_saved;
};

HttpRequest get(const QUrl &url)
{
    HttpRequest request;
    request.url = url;
    return request;
}

HttpSession::Configuration throughProxy()
{
    HttpSession::Configuration configuration{5s, 30s};
    configuration.loopback = HttpProxyRoute::Loopback::ThroughProxy;
    return configuration;
}

} // namespace

TEST(HttpProxyRoute, FollowsTheProxyEnvironment)
{
    using Kind = HttpProxyRoute::Kind;
    struct Case
    {
        const char *label;
        ProxyEnvironment::Values environment;
        QString url;
        Kind kind;
        QString proxyHost; // of a proxied route
        quint16 proxyPort = 0;
        QNetworkProxy::ProxyType proxyType = QNetworkProxy::HttpProxy;
    };
    const Case cases[] = {
        {"no proxy set", {}, QStringLiteral("http://hub.example.org/a"), Kind::Direct, {}},
        {"http through the http proxy",
         {{"http_proxy", "http://proxy.example.org:3128"}},
         QStringLiteral("http://hub.example.org/a"),
         Kind::Forward,
         QStringLiteral("proxy.example.org"),
         3128},
        {"https tunnelled through the https proxy",
         {{"http_proxy", "http://plain.example.org:3128"}, {"https_proxy", "http://secure.example.org:8443"}},
         QStringLiteral("https://api.example.org/v1"),
         Kind::Tunnel,
         QStringLiteral("secure.example.org"),
         8443},
        {"a host no_proxy names goes straight",
         {{"https_proxy", "http://secure.example.org:8443"}, {"no_proxy", "api.example.org,.internal"}},
         QStringLiteral("https://api.example.org/v1"),
         Kind::Direct,
         {}},
        {"a domain no_proxy names goes straight",
         {{"http_proxy", "http://proxy.example.org:3128"}, {"no_proxy", "example.com,.internal"}},
         QStringLiteral("http://speech.internal/v1"),
         Kind::Direct,
         {}},
        {"loopback addresses never go through a proxy",
         {{"http_proxy", "http://proxy.example.org:3128"}},
         QStringLiteral("http://127.0.0.1:11434/api/chat"),
         Kind::Direct,
         {}},
        {"nor does localhost",
         {{"http_proxy", "http://proxy.example.org:3128"}},
         QStringLiteral("http://localhost:8080/v1"),
         Kind::Direct,
         {}},
        {"nor the IPv6 loopback",
         {{"https_proxy", "http://proxy.example.org:3128"}},
         QStringLiteral("https://[::1]:8443/v1"),
         Kind::Direct,
         {}},
        {"nor localhost written with its final dot",
         {{"http_proxy", "http://proxy.example.org:3128"}},
         QStringLiteral("http://localhost.:8080/v1"),
         Kind::Direct,
         {}},
        {"all_proxy carries what no scheme's variable names",
         {{"all_proxy", "http://every.example.org:3128"}},
         QStringLiteral("https://api.example.org/v1"),
         Kind::Tunnel,
         QStringLiteral("every.example.org"),
         3128},
        {"ALL_PROXY in capitals, a SOCKS5 proxy",
         {{"ALL_PROXY", "socks5h://socks.example.org:1081"}},
         QStringLiteral("http://hub.example.org/a"),
         Kind::Tunnel,
         QStringLiteral("socks.example.org"),
         1081,
         QNetworkProxy::Socks5Proxy},
        {"a scheme's own variable wins over all_proxy",
         {{"all_proxy", "socks5://socks.example.org:1081"}, {"HTTPS_PROXY", "secure.example.org:8443"}},
         QStringLiteral("https://api.example.org/v1"),
         Kind::Tunnel,
         QStringLiteral("secure.example.org"),
         8443},
        {"a proxy without a port is on 1080",
         {{"http_proxy", "proxy.example.org"}},
         QStringLiteral("http://hub.example.org/a"),
         Kind::Forward,
         QStringLiteral("proxy.example.org"),
         1080},
        {"no_proxy=* sends every address straight",
         {{"all_proxy", "http://every.example.org:3128"}, {"no_proxy", "*"}},
         QStringLiteral("https://api.example.org/v1"),
         Kind::Direct,
         {}},
        {"NO_PROXY in capitals, with a port and a final dot",
         {{"http_proxy", "http://proxy.example.org:3128"}, {"NO_PROXY", "other.org, hub.example.org.:80"}},
         QStringLiteral("http://hub.example.org/a"),
         Kind::Direct,
         {}},
        {"a no_proxy port limits the entry to that port",
         {{"http_proxy", "http://proxy.example.org:3128"}, {"no_proxy", "hub.example.org:8080"}},
         QStringLiteral("http://hub.example.org/a"),
         Kind::Forward,
         QStringLiteral("proxy.example.org"),
         3128},
        {"a no_proxy address range",
         {{"http_proxy", "http://proxy.example.org:3128"}, {"no_proxy", "192.168.0.0/16"}},
         QStringLiteral("http://192.168.4.2/a"),
         Kind::Direct,
         {}},
        {"no_proxy matches on a name's boundary only",
         {{"http_proxy", "http://proxy.example.org:3128"}, {"no_proxy", "example.org"}},
         QStringLiteral("http://badexample.org/a"),
         Kind::Forward,
         QStringLiteral("proxy.example.org"),
         3128},
        {"only http_proxy set: https goes straight",
         {{"http_proxy", "http://proxy.example.org:3128"}},
         QStringLiteral("https://api.example.org/v1"),
         Kind::Direct,
         {}},
        {"a proxy of a kind we cannot speak is not used",
         {{"https_proxy", "socks4://old.example.org:1080"}},
         QStringLiteral("https://api.example.org/v1"),
         Kind::Direct,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const ProxyEnvironment environment(c.environment);
        const HttpProxyRoute route = HttpProxyRoute::forUrl(QUrl(c.url));
        EXPECT_EQ(route.kind(), c.kind);
        if (c.kind != Kind::Direct) {
            EXPECT_EQ(route.proxy().type(), c.proxyType);
            EXPECT_EQ(route.proxy().hostName(), c.proxyHost);
            EXPECT_EQ(route.proxy().port(), c.proxyPort);
        }
    }
}

TEST(HttpProxyRoute, LoopbackGoesThroughTheProxyOnlyWhenATestAsks)
{
    const ProxyEnvironment environment(ProxyEnvironment::Values{{"http_proxy", "http://127.0.0.1:3128"}});
    const QUrl local(QStringLiteral("http://127.0.0.1:9000/x"));
    EXPECT_EQ(HttpProxyRoute::forUrl(local).kind(), HttpProxyRoute::Kind::Direct);
    EXPECT_EQ(HttpProxyRoute::forUrl(local, HttpProxyRoute::Loopback::ThroughProxy).kind(),
              HttpProxyRoute::Kind::Forward);
    EXPECT_TRUE(HttpProxyRoute::isLoopback(QUrl(QStringLiteral("http://api.localhost/"))));
    EXPECT_TRUE(HttpProxyRoute::isLoopback(QUrl(QStringLiteral("http://127.8.9.1/"))));
    EXPECT_FALSE(HttpProxyRoute::isLoopback(QUrl(QStringLiteral("http://localhost.example.org/"))));
    EXPECT_FALSE(HttpProxyRoute::isLoopback(QUrl(QStringLiteral("http://10.0.0.1/"))));
}

TEST(HttpProxy, PlainHttpIsForwardedWithTheProxyCredentials)
{
    HttpTestServer server;
    ASSERT_TRUE(server.listen());
    server.route("POST", QStringLiteral("/v1/items"), HttpReply::json(QByteArrayLiteral(R"({"ok":true})")));
    HttpTestProxy proxy;
    ASSERT_TRUE(proxy.listen());
    QUrl proxyUrl = proxy.url();
    proxyUrl.setUserName(QStringLiteral("ann"));
    proxyUrl.setPassword(QStringLiteral("s3cret"));
    const ProxyEnvironment environment(ProxyEnvironment::Values{{"http_proxy", proxyUrl.toEncoded()}});

    HttpSession session(throughProxy());
    HttpRequest request = get(server.url(QStringLiteral("/v1/items?limit=2")));
    request.method = "POST";
    request.body = "{\"a\":1}";
    const HttpResponse response = runTask(session.send(request), 10s);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, R"({"ok":true})");

    ASSERT_EQ(proxy.requests().size(), 1);
    EXPECT_EQ(proxy.requests().at(0).method, "POST");
    EXPECT_EQ(proxy.requests().at(0).target, server.url(QStringLiteral("/v1/items?limit=2")).toEncoded());
    EXPECT_EQ(proxy.requests().at(0).proxyAuthorization, "Basic " + QByteArray("ann:s3cret").toBase64());
    // The server sees an ordinary request, and never the proxy's credentials.
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().at(0).target, "/v1/items?limit=2");
    EXPECT_EQ(server.requests().at(0).body, "{\"a\":1}");
    EXPECT_FALSE(server.requests().at(0).hasHeader("proxy-authorization"));
}

TEST(HttpProxy, LoopbackServersAreReachedWithoutTheProxy)
{
    HttpTestServer server;
    ASSERT_TRUE(server.listen());
    server.route("GET", QStringLiteral("/ping"), HttpReply::text(200, "pong"));
    HttpTestProxy proxy;
    ASSERT_TRUE(proxy.listen());
    const ProxyEnvironment environment(
        ProxyEnvironment::Values{{"http_proxy", proxy.url().toEncoded()}, {"all_proxy", proxy.url().toEncoded()}});

    HttpSession session(HttpSession::Configuration{5s, 30s});
    EXPECT_EQ(runTask(session.send(get(server.url(QStringLiteral("/ping")))), 10s).body, "pong");
    EXPECT_TRUE(proxy.requests().isEmpty());
}

TEST(HttpProxy, HttpsIsTunnelledWithConnect)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS backend";
    // A TLS server the test trusts, answering one request and closing.
    QSslConfiguration serverConfiguration = QSslConfiguration::defaultConfiguration();
    serverConfiguration.setLocalCertificate(loopbackCertificate());
    serverConfiguration.setPrivateKey(loopbackKey());
    QSslServer server;
    server.setSslConfiguration(serverConfiguration);
    QByteArray received;
    QObject::connect(&server, &QSslServer::pendingConnectionAvailable, &server, [&] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [&received, socket] {
                received += socket->readAll();
                if (received.contains("\r\n\r\n")) {
                    socket->write("HTTP/1.1 200 OK\r\nContent-Length: 6\r\nConnection: close\r\n\r\nsecret");
                    socket->disconnectFromHost();
                }
            });
        }
    });
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = saved;
    trusting.addCaCertificate(loopbackCertificate());
    QSslConfiguration::setDefaultConfiguration(trusting);
    struct Restore
    {
        QSslConfiguration configuration;
        ~Restore() { QSslConfiguration::setDefaultConfiguration(configuration); }
    } restore{saved};

    HttpTestProxy proxy;
    ASSERT_TRUE(proxy.listen());
    const ProxyEnvironment environment(ProxyEnvironment::Values{{"https_proxy", proxy.url().toEncoded()}});
    HttpSession session(throughProxy());
    HttpRequest request = get(QUrl(QStringLiteral("https://127.0.0.1:%1/v1/key").arg(server.serverPort())));
    request.setHeader("Authorization", "Bearer sk-never-seen-by-the-proxy");
    const HttpResponse response = runTask(session.send(request), 10s);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "secret");

    ASSERT_EQ(proxy.requests().size(), 1);
    EXPECT_EQ(proxy.requests().at(0).method, "CONNECT");
    EXPECT_EQ(proxy.requests().at(0).target, QByteArray("127.0.0.1:") + QByteArray::number(server.serverPort()));
    EXPECT_TRUE(received.startsWith("GET /v1/key HTTP/1.1\r\n")) << received.left(80).toStdString();
    EXPECT_TRUE(received.contains("Bearer sk-never-seen-by-the-proxy"));
}

TEST(HttpProxy, AProxyThatRefusesIsAClearFailure)
{
    HttpTestProxy proxy;
    ASSERT_TRUE(proxy.listen());
    proxy.refuseWith(QByteArray("407 Proxy Authentication Required"));
    const ProxyEnvironment environment(
        ProxyEnvironment::Values{{"http_proxy", proxy.url().toEncoded()}, {"https_proxy", proxy.url().toEncoded()}});
    HttpSession session(throughProxy());

    // A forward request's refusal is the proxy's answer.
    const HttpResponse forwarded = runTask(session.send(get(QUrl(QStringLiteral("http://127.0.0.1:9/x")))), 10s);
    EXPECT_EQ(forwarded.status, 407);

    // A tunnel that is refused never carries the request.
    try {
        runTask(session.send(get(QUrl(QStringLiteral("https://127.0.0.1:9/x")))), 10s);
        ADD_FAILURE() << "a refused tunnel answered";
    } catch (const HttpTransportError &error) {
        EXPECT_EQ(error.code(), QNetworkReply::ProxyAuthenticationRequiredError) << error.what();
    }
    EXPECT_EQ(proxy.requests().size(), 2);
}

// A proxy that answers CONNECT with headers that never end: the client stops
// reading at its head bound and fails clearly, instead of keeping every line.
TEST(HttpProxy, ATunnelAnswerWithoutEndIsCutOffAtTheHeadBound)
{
    constexpr qint64 kMostSent = 64 * 1024 * 1024;
    QTcpServer proxy;
    ASSERT_TRUE(proxy.listen(QHostAddress::LocalHost));
    qint64 sent = 0;
    bool clientClosed = false;
    QTcpSocket *peer = nullptr;
    const QByteArray filler = "X-Filler: " + QByteArray(1000, 'a') + "\r\n";
    const auto feed = [&] {
        while (peer && peer->state() == QAbstractSocket::ConnectedState && peer->bytesToWrite() < 256 * 1024
               && sent < kMostSent) {
            QByteArray block;
            while (block.size() < 64 * 1024)
                block += filler;
            sent += peer->write(block);
        }
    };
    QObject::connect(&proxy, &QTcpServer::newConnection, &proxy, [&] {
        peer = proxy.nextPendingConnection();
        QObject::connect(peer, &QTcpSocket::disconnected, &proxy, [&] { clientClosed = true; });
        QObject::connect(peer, &QTcpSocket::bytesWritten, &proxy, feed);
        QObject::connect(peer, &QTcpSocket::readyRead, &proxy, [&] {
            if (!peer->readAll().contains("\r\n\r\n") || sent > 0)
                return;
            sent += peer->write("HTTP/1.1 200 Connection established\r\n");
            feed();
        });
    });
    QUrl proxyUrl(QStringLiteral("http://127.0.0.1"));
    proxyUrl.setPort(proxy.serverPort());
    const ProxyEnvironment environment(ProxyEnvironment::Values{{"https_proxy", proxyUrl.toEncoded()}});
    HttpSession session(throughProxy());
    try {
        runTask(session.send(get(QUrl(QStringLiteral("https://127.0.0.1:9/x")))), 30s);
        ADD_FAILURE() << "a tunnel whose answer never ended answered";
    } catch (const HttpTransportError &error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("too long"))) << error.what();
    }
    EXPECT_TRUE(waitUntil([&] { return clientClosed; }, 10s));
    // The head bound and the socket buffers, not the proxy's whole stream.
    EXPECT_LT(sent, 8 * 1024 * 1024);
}

namespace {

// A SOCKS5 proxy on 127.0.0.1 for one test: no authentication, CONNECT to a
// loopback address (as an IPv4 address or the name "localhost"), then the
// bytes passed both ways. It records each target it was asked for.
class LoopbackSocks5 : public QObject
{
public:
    bool listen()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *client = m_server.nextPendingConnection())
                serve(client);
        });
        return m_server.listen(QHostAddress::LocalHost);
    }
    QByteArray url(const char *scheme) const
    {
        return QByteArray(scheme) + "://127.0.0.1:" + QByteArray::number(m_server.serverPort());
    }
    QStringList targets;

private:
    void serve(QTcpSocket *client)
    {
        auto buffer = std::make_shared<QByteArray>();
        auto stage = std::make_shared<int>(0); // 0 greeting, 1 request, 2 piping
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        connect(client, &QTcpSocket::readyRead, client, [this, client, buffer, stage] {
            if (*stage == 2)
                return;
            *buffer += client->readAll();
            if (*stage == 0) {
                if (buffer->size() < 2 || buffer->size() < 2 + quint8(buffer->at(1)))
                    return;
                buffer->remove(0, 2 + quint8(buffer->at(1)));
                client->write(QByteArray("\x05\x00", 2));
                *stage = 1;
            }
            if (*stage != 1 || buffer->size() < 5)
                return;
            QString host;
            qsizetype portAt = 0;
            if (buffer->at(3) == 0x01 && buffer->size() >= 10) {
                host = QHostAddress(qFromBigEndian<quint32>(buffer->constData() + 4)).toString();
                portAt = 8;
            } else if (buffer->at(3) == 0x03 && buffer->size() >= 7 + quint8(buffer->at(4))) {
                host = QString::fromLatin1(buffer->mid(5, quint8(buffer->at(4))));
                portAt = 5 + quint8(buffer->at(4));
            } else {
                return;
            }
            const quint16 port = qFromBigEndian<quint16>(buffer->constData() + portAt);
            buffer->remove(0, portAt + 2);
            targets << QStringLiteral("%1:%2").arg(host).arg(port);
            const QHostAddress address = host == QLatin1String("localhost") ? QHostAddress::LocalHost : QHostAddress(host);
            if (address.isNull() || !address.isLoopback()) {
                client->write(QByteArray("\x05\x02\x00\x01\0\0\0\0\0\0", 10));
                client->disconnectFromHost();
                return;
            }
            *stage = 2;
            auto *upstream = new QTcpSocket(client);
            upstream->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
            connect(upstream, &QTcpSocket::connected, client, [client, upstream, buffer] {
                client->write(QByteArray("\x05\x00\x00\x01\x7f\0\0\x01\0\0", 10));
                upstream->write(*buffer);
                upstream->write(client->readAll());
            });
            connect(client, &QTcpSocket::readyRead, upstream, [client, upstream] { upstream->write(client->readAll()); });
            connect(upstream, &QTcpSocket::readyRead, client, [client, upstream] { client->write(upstream->readAll()); });
            connect(upstream, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
            upstream->connectToHost(address, port);
        });
    }

    QTcpServer m_server;
};

} // namespace

// all_proxy naming a SOCKS5 proxy carries plain http too, the name resolved
// by the proxy.
TEST(HttpProxy, AllProxyNamingSocksCarriesTheExchange)
{
    HttpTestServer server;
    ASSERT_TRUE(server.listen());
    server.route("GET", QStringLiteral("/ping"), HttpReply::text(200, "pong"));
    LoopbackSocks5 socks;
    ASSERT_TRUE(socks.listen());
    const ProxyEnvironment environment(ProxyEnvironment::Values{{"ALL_PROXY", socks.url("socks5h")}});
    HttpSession session(throughProxy());
    const QUrl target(QStringLiteral("http://localhost:%1/ping").arg(server.port()));
    const HttpResponse response = runTask(session.send(get(target)), 10s);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "pong");
    EXPECT_EQ(socks.targets, QStringList{QStringLiteral("localhost:%1").arg(server.port())});
}
