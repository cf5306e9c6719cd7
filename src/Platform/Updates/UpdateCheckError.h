#pragma once

#include "Platform/ComponentError.h"

namespace Corvane {

enum class UpdateCheckErrorCode {
    notConfigured, // no feed address in the settings
    unreachable,   // no answer (no connection, timeout, answer too large)
    httpStatus,    // an answer other than 200
    malformedFeed, // not a feed, or no release with a version in it
};

// Why the update feed gave no answer (update domain, appcast fetch failed).
class UpdateCheckError : public ComponentError<UpdateCheckErrorCode>
{
public:
    using Code = UpdateCheckErrorCode;

    UpdateCheckError(Code code, const QString &message)
        : ComponentError(code, message, ErrorDomain::update, ErrorKind::updateAppcastFetchFailed)
    {
    }
};

} // namespace Corvane
