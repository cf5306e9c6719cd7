/*
 * Reads the prewarm switch from the defaults into a settings value.
 */
#include "Transcription/Prewarm/PrewarmSettings.h"

#include "Platform/UserDefaults.h"

namespace Corvane {

PrewarmSettings PrewarmSettings::read(const UserDefaults &defaults)
{
    return {defaults.value(storageKey)};
}

} // namespace Corvane
