#pragma once

#include "Platform/ComponentError.h"
#include "Platform/RawEnum.h"

namespace Corvane {

// serviceUnavailable: no notification service answers on the bus.
// postFailed: the service refused or failed the request.
enum class NotificationsErrorCode { serviceUnavailable, postFailed };
CORVANE_RAW_ENUM_NAMES(NotificationsErrorCode, serviceUnavailable, postFailed)

using NotificationsError = ComponentError<NotificationsErrorCode>;

} // namespace Corvane
