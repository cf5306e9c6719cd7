/*
 * Resolves the streaming variant from the stored setting, using the chip family only when that is
 * empty or "auto"; whether the variant is installed is not checked.
 */
#include "Transcription/SpeechModels/LiveCaptionsSettings.h"

#include "Platform/UserDefaults.h"

namespace Corvane {

QString LiveCaptionsSettings::resolvedStreamingVariant(ChipFamily chipFamily, const UserDefaults &defaults)
{
    const QString stored = defaults.value(streamingModel);
    if (!stored.isEmpty() && stored != QLatin1String("auto"))
        return stored;
    return chipFamily == ChipFamily::capableNewer ? largerDefaultVariant : defaultVariant;
}

} // namespace Corvane
