#include "Transcription/Prewarm/PrewarmSettings.h"

#include "Platform/UserDefaults.h"

namespace Corvane {

PrewarmSettings PrewarmSettings::read(const UserDefaults &defaults)
{
    const auto stored = defaults.value(QString::fromLatin1(storageKey));
    if (!stored || stored->typeId() != QMetaType::Bool)
        return {true};
    return {stored->toBool()};
}

} // namespace Corvane
