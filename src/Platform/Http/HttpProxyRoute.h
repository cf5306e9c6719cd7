#pragma once

// How a request reaches its server: straight, or through the proxy the
// environment names for its address (http_proxy, https_proxy, all_proxy and
// no_proxy, as HttpProxyEnvironment reads them) or, when no proxy variable
// is set, the desktop's own proxy configuration (the system proxy factory).
//
// A loopback address never goes through a proxy: the server is on this
// machine, and a proxy elsewhere could not reach it anyway. Plain http goes
// to an http proxy as a forward request (the whole address as its target);
// https is tunnelled through it with CONNECT, so the proxy never sees the
// exchange itself; a SOCKS5 proxy carries either as a tunnel.

#include <QNetworkProxy>
#include <QUrl>

namespace Corvane {

class HttpProxyRoute
{
public:
    enum class Kind {
        Direct,  // a connection to the server itself
        Forward, // plain http sent to an http proxy
        Tunnel,  // a connection through the proxy to the server (CONNECT or SOCKS5)
    };

    // Whether loopback addresses skip the proxy. Only tests turn it off, so
    // that a loopback proxy can stand between a client and a loopback server.
    enum class Loopback { Direct, ThroughProxy };

    // The route for a request to `url`, from the system's proxy settings.
    static HttpProxyRoute forUrl(const QUrl &url, Loopback loopback = Loopback::Direct);
    // The route over one proxy the settings named (NoProxy or DefaultProxy
    // goes straight); a proxy type that cannot carry the request goes straight.
    static HttpProxyRoute through(const QNetworkProxy &proxy, const QUrl &url);

    // localhost, a name under .localhost (either with a final dot), or a
    // loopback address (127.0.0.0/8, ::1).
    static bool isLoopback(const QUrl &url);

    Kind kind() const { return m_kind; }
    // The proxy of a Forward or Tunnel route; NoProxy for Direct.
    const QNetworkProxy &proxy() const { return m_proxy; }

    // The Proxy-Authorization value for a forward request, empty when the
    // proxy named no user.
    QByteArray authorization() const;

private:
    HttpProxyRoute(Kind kind, QNetworkProxy proxy);

    Kind m_kind = Kind::Direct;
    QNetworkProxy m_proxy{QNetworkProxy::NoProxy};
};

} // namespace Corvane
