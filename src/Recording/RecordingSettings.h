#pragma once

// The settings of recording and of the recordings' one-time migrations.

#include "Platform/SettingKey.h"

namespace Corvane {

struct RecordingSettings
{
    // The input device microphone recordings use (its source name); empty for
    // the server's default input.
    static inline const SettingKey<QString> inputDevice{"audio.inputDevice"};
    // Set once the start-up backfill of two-track recordings has finished.
    static inline const SettingKey<bool> mixedBackfillCompleted{"migrations.qtx580.mixedBackfill.completed"};
    // Set once the start-up pass that gives stored recordings their missing
    // audio bookmarks has finished.
    static inline const SettingKey<bool> bookmarkBackfillCompleted{"migrations.qtx843.bookmarkBackfill.completed"};
};

} // namespace Corvane
