#pragma once

#include "Platform/ComponentError.h"

#include <QString>

namespace Corvane {

// A failure reported by the Secret Service or by libsecret itself: the GError
// code (the error's code) and domain, and a message for log lines
// ("<domain> error <code>: <text>"). Never carries a secret.
class SecretServiceError : public ComponentError<int>
{
public:
    SecretServiceError(int code, QString errorDomainName, const QString &text);

    // The GError domain ("secret-error", "g-dbus-error-quark", ...).
    const QString &errorDomainName() const { return m_errorDomainName; }

private:
    QString m_errorDomainName;
};

} // namespace Corvane
