#pragma once

#include "Platform/ComponentError.h"

namespace Corvane {

enum class LocalAIIngestKeychainErrorCode { emptyAccount };

// A secret's account name was empty after trimming; the keychain was not touched.
class LocalAIIngestKeychainError : public ComponentError<LocalAIIngestKeychainErrorCode>
{
public:
    LocalAIIngestKeychainError()
        : ComponentError(LocalAIIngestKeychainErrorCode::emptyAccount, QStringLiteral("emptyAccount"),
                         ErrorDomain::integration)
    {
    }
};

} // namespace Corvane
