/*
 * Turns the proxy variables of the process into one proxy for an address. proxyFor() checks
 * no_proxy first, then picks the variable for the address's scheme and hands its text to parse().
 * Nothing is cached, so each call reads the environment again, and no host name is looked up in
 * DNS.
 */
#include "Platform/Http/HttpProxyEnvironment.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace Corvane {

namespace {

// The value of the lower-case name, else the upper-case one; empty when
// neither is set to anything.
QByteArray variable(const char *lower, const char *upper)
{
    const QByteArray value = qgetenv(lower).trimmed();
    // A lower-case variable holding only blanks is empty after trimming and lets the upper-case
    // one through.
    return value.isEmpty() ? qgetenv(upper).trimmed() : value;
}

// Only one variable is chosen: an https_proxy that parse() rejects does not fall back to
// all_proxy.
QByteArray proxyVariableFor(const QUrl &url)
{
    const bool secure = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    const QByteArray specific = secure ? variable("https_proxy", "HTTPS_PROXY") : variable("http_proxy", "HTTP_PROXY");
    return specific.isEmpty() ? variable("all_proxy", "ALL_PROXY") : specific;
}

// A host name without the dot a fully qualified name may end in.
QString normalisedHost(QString host)
{
    host = host.toLower();
    while (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    return host;
}

// host must come from normalisedHost(); entry is one item of the list as written.
bool entryMatches(QString entry, const QString &host, int port)
{
    // "host:port", "[v6]:port" or a bare IPv6 address (more than one colon).
    if (entry.startsWith(QLatin1Char('['))) {
        const qsizetype close = entry.indexOf(QLatin1Char(']'));
        if (close < 0)
            return false;
        const QString rest = entry.mid(close + 1);
        if (rest.startsWith(QLatin1Char(':')) && rest.mid(1).toInt() != port)
            return false;
        // For "[::1]:8080", close is 4, and the three characters after the opening bracket give
        // "::1".
        entry = entry.mid(1, close - 1);
    } else if (entry.count(QLatin1Char(':')) == 1) {
        const qsizetype colon = entry.indexOf(QLatin1Char(':'));
        bool ok = false;
        const int entryPort = entry.mid(colon + 1).toInt(&ok);
        if (!ok || entryPort != port)
            return false;
        entry.truncate(colon);
    }
    const QHostAddress address(host);
    if (!address.isNull()) {
        if (entry.contains(QLatin1Char('/'))) {
            // parseSubnet() gives a prefix length of -1 for text it cannot read.
            const auto subnet = QHostAddress::parseSubnet(entry);
            return subnet.second >= 0 && address.isInSubnet(subnet);
        }
        return QHostAddress(entry) == address;
    }
    if (entry.startsWith(QLatin1String("*.")))
        entry.remove(0, 2);
    else if (entry.startsWith(QLatin1Char('.')))
        entry.remove(0, 1);
    entry = normalisedHost(entry);
    return !entry.isEmpty() && (host == entry || host.endsWith(QLatin1Char('.') + entry));
}

} // namespace

// no_proxy is not looked at here: set alone, it does not make this true.
bool HttpProxyEnvironment::isSet()
{
    for (const auto &[lower, upper] : {std::pair{"http_proxy", "HTTP_PROXY"}, std::pair{"https_proxy", "HTTPS_PROXY"},
                                       std::pair{"all_proxy", "ALL_PROXY"}}) {
        if (!variable(lower, upper).isEmpty())
            return true;
    }
    return false;
}

bool HttpProxyEnvironment::bypasses(const QUrl &url)
{
    const QString list = QString::fromLocal8Bit(variable("no_proxy", "NO_PROXY"));
    if (list.isEmpty())
        return false;
    const QString host = normalisedHost(url.host());
    const bool secure = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    // An entry such as "example.org:443" has to match an https address that names no port.
    const int port = url.port(secure ? 443 : 80);
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    for (const QString &entry : list.split(separators, Qt::SkipEmptyParts)) {
        if (entry == QLatin1String("*") || entryMatches(entry, host, port))
            return true;
    }
    return false;
}

std::optional<QNetworkProxy> HttpProxyEnvironment::parse(const QByteArray &value)
{
    QByteArray text = value.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // Without this, "proxy.lan:3128" would be read as an address with the scheme "proxy.lan".
    if (!text.contains("://"))
        text.prepend("http://");
    const QUrl url = QUrl::fromEncoded(text, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    QNetworkProxy::ProxyType type = QNetworkProxy::NoProxy;
    if (scheme == QLatin1String("http"))
        type = QNetworkProxy::HttpProxy;
    else if (scheme == QLatin1String("socks5") || scheme == QLatin1String("socks5h") || scheme == QLatin1String("socks"))
        type = QNetworkProxy::Socks5Proxy;
    else
        return std::nullopt;
    QNetworkProxy proxy(type, url.host(), quint16(url.port(1080)), url.userName(), url.password());
    return proxy;
}

std::optional<QNetworkProxy> HttpProxyEnvironment::proxyFor(const QUrl &url)
{
    if (bypasses(url))
        return std::nullopt;
    return parse(proxyVariableFor(url));
}

} // namespace Corvane
