#pragma once

#include "Transcription/TranscriptionSettings.h"

namespace Corvane {

class UserDefaults;

// The user's switch for loading the speech model ahead of use.
struct PrewarmSettings
{
    bool prewarmEnabled = true;

    static inline const SettingKey<bool> &storageKey = TranscriptionSettings::prewarmEnabled;

    // The switch as stored: absent, or anything but a Boolean, reads as on.
    static PrewarmSettings read(const UserDefaults &defaults);

    bool operator==(const PrewarmSettings &) const = default;
};

} // namespace Corvane
