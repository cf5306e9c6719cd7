#pragma once

// The stored settings of the captions window: how it draws captions, which
// layout it takes, whether it floats above other windows, and the frames the
// captions window and its prerequisite window each remember.

#include "Platform/SettingKey.h"

#include <QString>

namespace Corvane {

struct LiveCaptionsWindowSettings
{
    static inline const SettingKey<double> opacity{"live.captions.opacity", 0.5};
    static inline const SettingKey<QString> fontSize{"live.captions.fontSize", QStringLiteral("l")};
    static inline const SettingKey<bool> showSpeakerNames{"live.captions.showSpeakerNames", true};
    static inline const SettingKey<QString> layout{"live.captions.layout", QStringLiteral("default")};
    static inline const SettingKey<bool> alwaysOnTop{"live.captions.alwaysOnTop", true};
    static inline const SettingKey<QString> frame{"live.captions.frame", QString()};
    static inline const SettingKey<QString> prereqFrame{"live.captions.prereq.frame", QString()};
};

} // namespace Corvane
