#pragma once

#include "Platform/RawEnum.h"

namespace Corvane {

// What the caller expects about the number of speakers. Engines accept it but
// decide from the audio alone.
enum class DiarizationHint { single, multi };
CORVANE_RAW_ENUM_NAMES(DiarizationHint, single, multi)

} // namespace Corvane
