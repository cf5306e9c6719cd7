#pragma once

// The stored settings of the cloud speech pane. The cost warning's threshold
// is shared with the voice-memo screens, which read it.

#include "Corvane/Screens/VoiceMemo/VoiceMemoScreenSettings.h"
#include "Platform/SettingKey.h"

namespace Corvane {

struct CloudModelsSettings
{
    // US dollars; the pane offers 0.1 to 5.0 in steps of 0.1.
    static inline const SettingKey<double> &costWarningThreshold = VoiceMemoScreenSettings::costWarningThreshold;
    // "local", or "cloud:" + a provider's raw value (CloudSTTEngineChoice).
    static inline const SettingKey<QString> defaultEngine{"cloudSTT.defaultEngine", QStringLiteral("local")};
};

} // namespace Corvane
