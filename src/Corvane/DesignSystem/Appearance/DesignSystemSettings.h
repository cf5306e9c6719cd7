#pragma once

// The settings of the design system.

#include "Platform/SettingKey.h"

namespace Corvane {

struct DesignSystemSettings
{
    // Reduce motion when the desktop publishes no "enable animations" switch
    // of its own (on GNOME the desktop's switch decides).
    static inline const SettingKey<bool> reduceMotion{"appearance.reduceMotion"};
};

} // namespace Corvane
