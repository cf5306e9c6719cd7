#pragma once

#include "Platform/RawEnum.h"

#include <QString>

namespace Corvane {

// How the dictation hotkey acts: recording while held, or one press to start
// and the next to end. Raw value = case name.
enum class DictationActivationMode { pushToTalk, toggle };
CORVANE_RAW_ENUM_NAMES(DictationActivationMode, pushToTalk, toggle)

// Only the exact stored text "toggle" is toggle; absence and anything else
// hold to talk.
inline DictationActivationMode activationModeFromStored(const QString &stored)
{
    return stored == QLatin1String("toggle") ? DictationActivationMode::toggle : DictationActivationMode::pushToTalk;
}

} // namespace Corvane
