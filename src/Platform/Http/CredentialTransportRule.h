#pragma once

// Where a secret may travel: over https to any host, over plain http only to
// this machine (127.0.0.0/8, ::1 or the name "localhost"; a name that merely
// starts with it, such as "localhost.example.com", is another machine).
//
// Every request goes through the session, and the session asks this rule
// before it opens any connection: a request that carries a credential to an
// address the rule refuses fails at once with CredentialTransportError, and
// no byte leaves the machine. Settings screens ask the same rule before they
// store an address that a key will be sent to, and stored records that break
// it are never used.
//
// A request carries a credential when it has an Authorization, Cookie or
// Proxy-Authorization header, any header whose name ends in "key", "token" or
// "secret" ("x-api-key", "xi-api-key", "X-Goog-Api-Key", a future vendor's
// "X-Access-Token"), a query item named like a key ("key", "api_key",
// "access_token", ...), or a user name or password in its address. The names
// are read broadly on purpose: a header taken for a key that is none only
// keeps a request off plain http to another machine.

#include "Platform/Http/HttpRequest.h"
#include "Platform/Http/HttpTransportError.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace Corvane {

// A request refused by the rule; no connection was opened for it.
class CredentialTransportError : public HttpTransportError
{
public:
    explicit CredentialTransportError(const QUrl &url);
};

namespace CredentialTransportRule {

// The rule in words, for error texts and logs.
QString text();
// "localhost" (any letter case), or an address in 127.0.0.0/8 or ::1.
bool isLoopbackHost(const QString &host);
// Whether a credential may be sent to this address.
bool allows(const QUrl &url);
bool isCredentialHeader(const QByteArray &name);
bool carriesCredential(const HttpRequest &request);
// Throws CredentialTransportError when the request carries a credential to
// an address the rule refuses.
void enforce(const HttpRequest &request);

} // namespace CredentialTransportRule

} // namespace Corvane
