#pragma once

// The settings of speech recognition: prewarming and model management.

#include "Platform/SettingKey.h"

namespace Corvane {

struct TranscriptionSettings
{
    // The user's switch for loading the speech model ahead of use; absent, or
    // anything but a Boolean, reads as on.
    static inline const SettingKey<bool> prewarmEnabled{"perf.prewarmEnabled", true};
    // The model hub to download from instead of the public one (a mirror, or
    // a test server); empty for the public hub.
    static inline const SettingKey<QString> modelHubBaseURL{"models.hubBaseURL"};
};

} // namespace Corvane
