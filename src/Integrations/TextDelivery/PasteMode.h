#pragma once

#include "Platform/RawEnum.h"

namespace Corvane {

// How a paste is performed: the whole text at once through the clipboard, or
// typed character by character. Raw value = case name.
enum class PasteMode { verbatim, characterByCharacter };
CORVANE_RAW_ENUM_NAMES(PasteMode, verbatim, characterByCharacter)

} // namespace Corvane
