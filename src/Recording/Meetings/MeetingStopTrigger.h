#pragma once

#include "Platform/RawEnum.h"

namespace Corvane {

// Why a meeting capture stopped; logs show the case name.
enum class MeetingStopTrigger { userInitiated, calendarAutoStop, processAutoStop, micInactiveAutoStop };
CORVANE_RAW_ENUM_NAMES(MeetingStopTrigger, userInitiated, calendarAutoStop, processAutoStop, micInactiveAutoStop)

} // namespace Corvane
