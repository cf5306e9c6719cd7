#pragma once

#include "Platform/RawEnum.h"

namespace Corvane {

// The vocabulary of `Speaker.role` (kept there as a plain string). Raw value = case name.
enum class SpeakerRole { user, host, guest };
CORVANE_RAW_ENUM_NAMES(SpeakerRole, user, host, guest)

} // namespace Corvane
