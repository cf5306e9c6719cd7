#pragma once

#include "Platform/ComponentError.h"

namespace Corvane {

enum class InputErrorCode {
    displayUnavailable, // no X11 display to talk to (a Wayland session without X, or none at all)
    extensionMissing,   // the X server lacks RECORD or XTEST
    requestFailed       // the X server refused a request
};

// A keyboard, window or clipboard operation of the X11 session that failed.
class InputError : public ComponentError<InputErrorCode>
{
public:
    using Code = InputErrorCode;

    InputError(Code code, QString message)
        : ComponentError(code, std::move(message), ErrorDomain::integration, ErrorKind::integrationUnexpectedResponse)
    {
    }
};

} // namespace Corvane
