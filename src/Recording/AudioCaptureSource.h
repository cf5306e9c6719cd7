#pragma once

#include "Platform/RawEnum.h"

namespace Corvane {

// What a capture records. Shown by its case name where a message names it.
enum class AudioCaptureSource { microphone, systemAudio, both };
CORVANE_RAW_ENUM_NAMES(AudioCaptureSource, microphone, systemAudio, both)

} // namespace Corvane
