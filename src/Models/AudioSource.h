#pragma once

#include "Platform/RawEnum.h"

namespace Corvane {

// The track of a two-track meeting recording a segment came from. Raw value = case name.
enum class AudioSource { microphone, systemAudio, unknown };
CORVANE_RAW_ENUM_NAMES(AudioSource, microphone, systemAudio, unknown)

} // namespace Corvane
