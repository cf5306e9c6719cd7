#pragma once

// The stored settings the voice-memo screens read.

#include "Platform/SettingKey.h"

namespace Corvane {

struct VoiceMemoScreenSettings
{
    // A cloud run estimated above this many US dollars asks first.
    static inline const SettingKey<double> costWarningThreshold{"cloudSTT.costWarningThreshold", 0.5};
    // The review player's speed, kept for the next memo.
    static inline const SettingKey<double> lastSpeed{"playback.voiceMemo.lastSpeed", 1.0};
    // Feature flag: the booth (takes, live transcript, marks, notes) while a
    // memo records; off shows the classic screen (the record panel and two
    // buttons). On by default: the booth is what ships.
    static inline const SettingKey<bool> recordingRedesignEnabled{"flags.recording_redesign_enabled", true};
};

} // namespace Corvane
