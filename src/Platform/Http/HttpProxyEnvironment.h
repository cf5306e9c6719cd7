#pragma once

// The proxy the environment names for an address, read as curl and most
// Unix tools read it:
//
// - https_proxy (or HTTPS_PROXY) for https addresses, http_proxy (or
//   HTTP_PROXY) for plain http, else all_proxy (or ALL_PROXY) for either; the
//   lower-case name wins when both are set. Set but empty counts as unset.
// - A value is "[scheme://][user:password@]host[:port]": http:// (the
//   default), socks5:// or socks5h:// (names are resolved by the SOCKS
//   proxy either way), socks:// for SOCKS5 too; without a port, 1080. A
//   value of another scheme (socks4, https) names no proxy this program can
//   speak, and is not used.
// - no_proxy (or NO_PROXY): a list separated by commas or spaces. "*" alone
//   sends every address straight; a name matches itself and every name under
//   it (a leading "." or "*." is the same); an IP address or a CIDR range
//   ("10.0.0.0/8") matches the addresses in it; ":port" after an entry limits
//   it to that port.

#include <QByteArray>
#include <QNetworkProxy>
#include <QUrl>

#include <optional>

namespace Corvane {

class HttpProxyEnvironment
{
public:
    // Whether any proxy variable is set: then the environment alone decides,
    // and the desktop's own configuration is not asked.
    static bool isSet();
    // The proxy for `url`; nullopt for a direct connection.
    static std::optional<QNetworkProxy> proxyFor(const QUrl &url);
    // Whether no_proxy sends `url` straight.
    static bool bypasses(const QUrl &url);
    // One variable's value as a proxy; nullopt when it names none we can use.
    static std::optional<QNetworkProxy> parse(const QByteArray &value);
};

} // namespace Corvane
