#pragma once

// The live-captions settings that choose the streaming speech model. One
// streaming model per machine: the stored variant unless it is absent, empty
// or "auto"; otherwise the default of the host's chip family.

#include "Platform/Hardware/ChipFamily.h"
#include "Platform/SettingKey.h"

#include <QString>

namespace Corvane {

class UserDefaults;

struct LiveCaptionsSettings
{
    static inline const SettingKey<QString> streamingModel{"live.streamingModel", QStringLiteral("auto")};

    static inline const QString largerDefaultVariant = QStringLiteral("openai_whisper-medium.en");
    static inline const QString defaultVariant = QStringLiteral("openai_whisper-small.en");

    // A stored variant is used unchanged, whatever the chip and whether or
    // not the catalog lists it. A host that runs models a size up
    // (capableNewer) defaults to medium.en, every other host to small.en.
    static QString resolvedStreamingVariant(ChipFamily chipFamily, const UserDefaults &defaults);
};

} // namespace Corvane
