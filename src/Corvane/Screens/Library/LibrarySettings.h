#pragma once

// The library's two remembered choices, shared by every library screen of the
// application. Each holds the raw value of its case; a stored text that names
// no case reads as the default and is left as it is.

#include "Platform/SettingKey.h"

namespace Corvane {

struct LibrarySettings
{
    // "cards" or "rows"; anything but exactly "rows" reads as cards.
    static inline const SettingKey<QString> density{"transcriptions.density", QStringLiteral("cards")};
    // "all", "mic", "meet", "dict" or "file"; anything else reads as all.
    static inline const SettingKey<QString> sourceFilter{"transcriptions.sourceFilter", QStringLiteral("all")};
};

} // namespace Corvane
