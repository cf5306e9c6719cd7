#pragma once

#include "Platform/RawEnum.h"

namespace Corvane {

// Where dictated text goes first: straight into the focused element through
// the accessibility interface, or through a clipboard paste. Raw value = case name.
enum class DictationInsertionStrategy { accessibility, clipboard };
CORVANE_RAW_ENUM_NAMES(DictationInsertionStrategy, accessibility, clipboard)

} // namespace Corvane
