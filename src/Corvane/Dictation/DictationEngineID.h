#pragma once

#include "Integrations/Hotkeys/DictationSettings.h"
#include "Platform/UserDefaults.h"

namespace Corvane {

// The dictation engine the user chose: "cloud-<provider>" or an on-device
// id; absent or empty means the default on-device engine.
inline constexpr const char *kDefaultDictationEngineID = "local-whisper-small.en";

inline QString storedDictationEngineID(const UserDefaults &defaults)
{
    const QString stored = defaults.value(DictationSettings::engineID);
    return stored.isEmpty() ? QString::fromLatin1(kDefaultDictationEngineID) : stored;
}

} // namespace Corvane
