#pragma once

#include "Platform/ComponentError.h"

#include <QString>

namespace Corvane {

enum class LoginItemErrorCode { installFailed, uninstallFailed };

// A login item could not be written or removed; the message names the entry
// file and the reason.
class LoginItemError : public ComponentError<LoginItemErrorCode>
{
public:
    LoginItemError(LoginItemErrorCode code, QString message)
        : ComponentError(code, std::move(message), ErrorDomain::storage, ErrorKind::storageWriteFailed)
    {
    }
};

} // namespace Corvane
