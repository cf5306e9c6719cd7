/*
 * Decides whether a request may leave with a secret in it. enforce() first looks for a credential
 * in the address, the headers and the query, and only when one is found does it test scheme and
 * host; a request without one passes whatever its address.
 */
#include "Platform/Http/CredentialTransportRule.h"

#include <QHostAddress>
#include <QUrlQuery>

namespace Corvane {

CredentialTransportError::CredentialTransportError(const QUrl &url)
    : HttpTransportError(QNetworkReply::ProtocolInvalidOperationError,
                         QStringLiteral("Refused to send a key to %1: %2")
                             .arg(url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery
                                               | QUrl::RemoveFragment)
                                      .toString(),
                                  CredentialTransportRule::text()),
                         false)
{
}

namespace CredentialTransportRule {

QString text()
{
    return QStringLiteral("a key is sent only over https, or over plain http to this computer (localhost).");
}

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // The text is only parsed, never looked up: any name other than localhost gives a null address
    // and is refused, even if it would resolve to this machine.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool allows(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    return scheme == QLatin1String("http") && isLoopbackHost(url.host());
}

bool isCredentialHeader(const QByteArray &name)
{
    const QByteArray lower = name.trimmed().toLower();
    return lower == "authorization" || lower == "proxy-authorization" || lower == "cookie" || lower.endsWith("key")
        || lower.endsWith("token") || lower.endsWith("secret");
}

// Whole names are compared here, not endings as for headers: "API_KEY" matches, "sort_key" does
// not.
bool isCredentialQueryItem(const QString &name)
{
    const QString lower = name.toLower();
    for (const char *known : {"key", "api_key", "apikey", "api-key", "token", "access_token", "auth", "secret"}) {
        if (lower == QLatin1String(known))
            return true;
    }
    return false;
}

bool carriesCredential(const HttpRequest &request)
{
    if (!request.url.userInfo().isEmpty())
        return true;
    for (const auto &header : request.headers) {
        if (isCredentialHeader(header.first))
            return true;
    }
    for (const auto &item : QUrlQuery(request.url).queryItems()) {
        if (isCredentialQueryItem(item.first))
            return true;
    }
    return false;
}

void enforce(const HttpRequest &request)
{
    if (carriesCredential(request) && !allows(request.url))
        throw CredentialTransportError(request.url);
}

} // namespace CredentialTransportRule

} // namespace Corvane
