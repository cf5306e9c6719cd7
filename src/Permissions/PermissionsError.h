#pragma once

#include "Platform/ComponentError.h"

namespace Corvane {

enum class PermissionsErrorCode { relaunchFailed };

// A failure of the permissions service's own actions. Permissions belong to
// the audio domain (the kinds for a refused permission live there).
class PermissionsError : public ComponentError<PermissionsErrorCode>
{
public:
    using Code = PermissionsErrorCode;

    PermissionsError(Code code, const QString &message)
        : ComponentError(code, message, ErrorDomain::audio)
    {
    }
};

} // namespace Corvane
