#pragma once

#include "Platform/RawEnum.h"

namespace Corvane {

// A transcript's processing state; stored transcripts are created `complete`. Raw value = case name.
enum class TranscriptStatus { pending, processing, complete, failed };
CORVANE_RAW_ENUM_NAMES(TranscriptStatus, pending, processing, complete, failed)

} // namespace Corvane
