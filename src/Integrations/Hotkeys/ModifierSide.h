#pragma once

#include "Platform/RawEnum.h"

namespace Corvane {

// Which copy of the chord's modifier keys counts: either, or only the left or
// the right one. Raw value = case name.
enum class ModifierSide { either, left, right };
CORVANE_RAW_ENUM_NAMES(ModifierSide, either, left, right)

} // namespace Corvane
