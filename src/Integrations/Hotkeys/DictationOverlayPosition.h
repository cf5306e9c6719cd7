#pragma once

#include "Platform/RawEnum.h"

#include <QString>

namespace Corvane {

// Where the live dictation overlay shows. Raw value = case name.
enum class DictationOverlayPosition { nearTextField, topOfScreen, bottomOfScreen, floating };
CORVANE_RAW_ENUM_NAMES(DictationOverlayPosition, nearTextField, topOfScreen, bottomOfScreen, floating)

// The stored position (absent or unknown: top of screen) as shown: near the
// text field is shown floating.
inline DictationOverlayPosition effectiveOverlayPosition(const QString &stored)
{
    const auto position = enumFromRaw<DictationOverlayPosition>(stored).value_or(DictationOverlayPosition::topOfScreen);
    return position == DictationOverlayPosition::nearTextField ? DictationOverlayPosition::floating : position;
}

} // namespace Corvane
