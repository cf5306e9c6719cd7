#include "Platform/Keychain/SecretServiceError.h"

namespace Corvane {

SecretServiceError::SecretServiceError(int code, QString errorDomainName, const QString &text)
    : ComponentError(code, QStringLiteral("%1 error %2: %3").arg(errorDomainName).arg(code).arg(text),
                     ErrorDomain::storage)
    , m_errorDomainName(std::move(errorDomainName))
{
}

} // namespace Corvane
