#pragma once

// The meeting page's reading options, written by its inspector and read by
// its bodies and its copy text; the compact mode is the transcript screen's
// own, shared with it.

#include "Platform/SettingKey.h"

namespace Corvane {

struct MeetingSettings
{
    // "transcript", "segments" or "live"; any other text reads as transcript
    // and is left as stored until the user picks a mode.
    static inline const SettingKey<QString> displayMode{"meeting.inspector.displayMode", QStringLiteral("transcript")};
    static inline const SettingKey<bool> speakerGrouping{"meeting.inspector.speakerGrouping", true};
    static inline const SettingKey<bool> favoritesOnly{"meeting.inspector.favoritesOnly", false};
    static inline const SettingKey<bool> groupWithoutSpeakers{"meeting.inspector.groupWithoutSpeakers", true};
    // Points, 11 to 30.
    static inline const SettingKey<double> fontSize{"meeting.inspector.fontSize", 18.0};
    static inline const SettingKey<bool> compactMode{"transcript.compactMode", false};
    static inline const SettingKey<double> lastSpeed{"playback.meeting.lastSpeed", 1.0};

    static constexpr double kMinFontSize = 11;
    static constexpr double kMaxFontSize = 30;
};

} // namespace Corvane
