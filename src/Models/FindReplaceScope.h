#pragma once

#include "Platform/RawEnum.h"

namespace Corvane {

// Which transcripts a find-and-replace rule applies to. Raw value = case name.
enum class FindReplaceScope { allTranscripts, newTranscriptsOnly };
CORVANE_RAW_ENUM_NAMES(FindReplaceScope, allTranscripts, newTranscriptsOnly)

} // namespace Corvane
