#include "Platform/Keychain/SecretServiceError.h"

namespace Corvane {

SecretServiceError::SecretServiceError(int code, QString domain, QString message)
    : m_code(code)
    , m_domain(std::move(domain))
    , m_message(std::move(message))
    , m_what(QStringLiteral("%1 error %2: %3").arg(m_domain).arg(m_code).arg(m_message).toStdString())
{
}

} // namespace Corvane
