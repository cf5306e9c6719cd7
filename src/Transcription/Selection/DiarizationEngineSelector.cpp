/*
 * Maps the selection mode to a newly built speaker-separation engine: demo gets the fake one, any
 * other mode the local one. Each call logs its choice and hands sole ownership to the caller.
 */
#include "Transcription/Selection/DiarizationEngineSelector.h"

#include "Diarization/FakeDiarizationEngine.h"
#include "Diarization/LocalSpeakerDiarizationEngine.h"
#include "Platform/Logging/Logger.h"

namespace Corvane {

std::unique_ptr<DiarizationEngine> DiarizationEngineSelector::selectEngine(EngineSelectionMode mode)
{
    static const Logger log = Logger::make(QStringLiteral("DiarizationEngineSelector"));
    if (mode == EngineSelectionMode::demo) {
        log.info(u"Selecting FakeDiarizationEngine (demo).");
        return std::make_unique<FakeDiarizationEngine>();
    }
    log.info(u"Selecting LocalSpeakerDiarizationEngine.");
    return std::make_unique<LocalSpeakerDiarizationEngine>();
}

} // namespace Corvane
