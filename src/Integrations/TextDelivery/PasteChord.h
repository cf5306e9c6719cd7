#pragma once

// The key chord that pastes the clipboard in an application: Ctrl+V, except
// in terminal emulators, where Ctrl+V is a control character and
// Ctrl+Shift+V pastes. Looked up by the target's application identifier
// (desktop-file id or executable name), exactly.

#include "Platform/RawEnum.h"

#include <QString>

namespace Corvane {

enum class PasteChord { controlV, controlShiftV };
CORVANE_RAW_ENUM_NAMES(PasteChord, controlV, controlShiftV)

struct PasteChords
{
    static PasteChord forApplication(const QString &applicationID);
};

} // namespace Corvane
