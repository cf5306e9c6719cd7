#pragma once

#include "Platform/RawEnum.h"

namespace Corvane {

// Meeting platforms. Never stored: `Meeting.platform` holds lower-case keys. Raw value = case name.
enum class MeetingPlatform { zoom, teams, webex, meet, discord, inPerson, unknown };
CORVANE_RAW_ENUM_NAMES(MeetingPlatform, zoom, teams, webex, meet, discord, inPerson, unknown)

} // namespace Corvane
