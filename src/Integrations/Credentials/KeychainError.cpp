/*
 * Formats the error's text once, at construction, so that m_what holds the same words as
 * description(): status -5 under Case::osStatus gives "osStatus(-5)".
 */
#include "Integrations/Credentials/KeychainError.h"

namespace Corvane {

KeychainError::KeychainError(Case c, std::int32_t status)
    : m_case(c)
    , m_status(status)
{
    m_what = description().toStdString();
}

QString KeychainError::description() const
{
    switch (m_case) {
    case Case::osStatus:
        return QStringLiteral("osStatus(%1)").arg(m_status);
    case Case::invalidStoredData:
        return QStringLiteral("invalidStoredData");
    case Case::encodingFailed:
        return QStringLiteral("encodingFailed");
    }
    return {};
}

} // namespace Corvane
