#pragma once

#include "Platform/RawEnum.h"

namespace Corvane {

// How a recording was made. Raw value = case name.
enum class RecordingSource { microphone, systemAudio, imported, dictation, mixed };
CORVANE_RAW_ENUM_NAMES(RecordingSource, microphone, systemAudio, imported, dictation, mixed)

} // namespace Corvane
