#pragma once

#include "Platform/ComponentError.h"

namespace Corvane {

// `alreadyInFlight`: a pass was submitted while one runs. The other cases
// are kept for hosts that schedule passes through the system.
enum class BackgroundIngestErrorCode { registrationFailed, submitFailed, alreadyInFlight, expiredBeforeCompletion };

class BackgroundIngestError : public ComponentError<BackgroundIngestErrorCode>
{
public:
    BackgroundIngestError(BackgroundIngestErrorCode code, QString message)
        : ComponentError(code, std::move(message), ErrorDomain::storage)
    {
    }
};

} // namespace Corvane
