#pragma once

// The settings of meeting captures.

#include "Platform/SettingKey.h"

namespace Corvane {

struct MeetingsSettings
{
    // Seconds a calendar meeting's capture runs past the meeting's end. Read
    // type-exactly: anything but a whole number reads as the default; the
    // lifecycle clamps it to 0...180.
    static inline const SettingKey<qint64> autoStopDelaySeconds{"meetings.autoStopDelaySeconds", 30};
    // Set once the first-launch auto-record rules have been seeded (or found
    // unnecessary); a failed attempt leaves it unset so the next launch tries
    // again.
    static inline const SettingKey<bool> autoRecordSeedDidRun{"meetings.autoRecord.seedDidRun"};
};

} // namespace Corvane
