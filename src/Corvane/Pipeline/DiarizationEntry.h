#pragma once

#include "Platform/RawEnum.h"

namespace Corvane {

// The capture path a diarization run serves; it decides how the user's own
// speaker is found, and is reported under its case name.
enum class DiarizationEntry { voiceMemo, dictation, meeting, watchFolder, appAudio, importedFile };
CORVANE_RAW_ENUM_NAMES(DiarizationEntry, voiceMemo, dictation, meeting, watchFolder, appAudio, importedFile)

// The rule that picked the You speaker, reported under its case name.
enum class YouDetectionHeuristic { singleCluster, firstSpeaker, micSeed };
CORVANE_RAW_ENUM_NAMES(YouDetectionHeuristic, singleCluster, firstSpeaker, micSeed)

} // namespace Corvane
