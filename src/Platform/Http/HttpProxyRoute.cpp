#include "Platform/Http/HttpProxyRoute.h"

#include "Platform/Http/HttpProxyEnvironment.h"

#include <QHostAddress>
#include <QNetworkProxyFactory>
#include <QNetworkProxyQuery>

namespace Corvane {

HttpProxyRoute::HttpProxyRoute(Kind kind, QNetworkProxy proxy)
    : m_kind(kind)
    , m_proxy(std::move(proxy))
{
}

bool HttpProxyRoute::isLoopback(const QUrl &url)
{
    // "localhost." is the same name written fully qualified.
    QString host = url.host().toLower();
    while (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    if (host == QLatin1String("localhost") || host.endsWith(QLatin1String(".localhost")))
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

HttpProxyRoute HttpProxyRoute::through(const QNetworkProxy &proxy, const QUrl &url)
{
    const bool secure = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    switch (proxy.type()) {
    case QNetworkProxy::HttpProxy:
        return HttpProxyRoute(secure ? Kind::Tunnel : Kind::Forward, proxy);
    case QNetworkProxy::Socks5Proxy:
        return HttpProxyRoute(Kind::Tunnel, proxy);
    case QNetworkProxy::NoProxy:
    case QNetworkProxy::DefaultProxy:
    case QNetworkProxy::HttpCachingProxy:
    case QNetworkProxy::FtpCachingProxy:
        break;
    }
    return HttpProxyRoute(Kind::Direct, QNetworkProxy(QNetworkProxy::NoProxy));
}

HttpProxyRoute HttpProxyRoute::forUrl(const QUrl &url, Loopback loopback)
{
    if (loopback == Loopback::Direct && isLoopback(url))
        return through(QNetworkProxy(QNetworkProxy::NoProxy), url);
    // The proxy variables, when set, decide alone (no_proxy with them); the
    // desktop's configuration is asked only without them.
    if (HttpProxyEnvironment::bypasses(url))
        return through(QNetworkProxy(QNetworkProxy::NoProxy), url);
    if (HttpProxyEnvironment::isSet())
        return through(HttpProxyEnvironment::proxyFor(url).value_or(QNetworkProxy(QNetworkProxy::NoProxy)), url);
    // The first entry the system lists that can carry the request; the list
    // ends in a direct connection when nothing else applies.
    const auto proxies = QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(url));
    for (const QNetworkProxy &proxy : proxies) {
        if (proxy.type() == QNetworkProxy::NoProxy)
            break;
        if (through(proxy, url).kind() != Kind::Direct)
            return through(proxy, url);
    }
    return through(QNetworkProxy(QNetworkProxy::NoProxy), url);
}

QByteArray HttpProxyRoute::authorization() const
{
    if (m_proxy.user().isEmpty())
        return {};
    return "Basic " + (m_proxy.user() + QLatin1Char(':') + m_proxy.password()).toUtf8().toBase64();
}

} // namespace Corvane
