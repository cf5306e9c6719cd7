/*
 * Builds the keychain errors and their texts, which the base class stores as the message.
 */
#include "Platform/Credentials/KeychainError.h"

namespace Corvane {

namespace {

QString caseText(KeychainError::Case c, std::int32_t status)
{
    switch (c) {
    case KeychainError::Case::osStatus:
        return QStringLiteral("osStatus(%1)").arg(status);
    case KeychainError::Case::invalidStoredData:
        return QStringLiteral("invalidStoredData");
    case KeychainError::Case::encodingFailed:
        return QStringLiteral("encodingFailed");
    }
    return {};
}

} // namespace

// The base is constructed before the members, so the text is made from the parameters, not from
// m_case and m_status.
KeychainError::KeychainError(Case c, std::int32_t status)
    : CorvaneError(ErrorDomain::storage, std::nullopt, caseText(c, status))
    , m_case(c)
    , m_status(status)
{
}

} // namespace Corvane
