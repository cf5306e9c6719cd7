#pragma once

#include "Platform/ComponentError.h"
#include "Platform/RawEnum.h"

namespace Corvane {

// alreadyCapturing: a start while a capture is starting, running or
// stopping. noActiveCapture: a stop with nothing to stop. alreadyStopping: a
// stop while another stop of the same capture is under way.
enum class MeetingLifecycleErrorCode { alreadyCapturing, noActiveCapture, alreadyStopping };
CORVANE_RAW_ENUM_NAMES(MeetingLifecycleErrorCode, alreadyCapturing, noActiveCapture, alreadyStopping)

using MeetingLifecycleError = ComponentError<MeetingLifecycleErrorCode>;

} // namespace Corvane
