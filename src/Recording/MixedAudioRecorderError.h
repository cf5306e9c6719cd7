/*
 * Gives the two-track recorder its own error type by naming its five failure codes and plugging
 * them into the shared RecorderError template.
 */
#pragma once

#include "Recording/RecorderError.h"

namespace Corvane {

enum class MixedAudioRecorderErrorCode {
    unsupportedSource,
    alreadyRunning,
    notRunning,
    childFailure,
    sidecarWriteFailure
};
CORVANE_RAW_ENUM_NAMES(MixedAudioRecorderErrorCode, unsupportedSource, alreadyRunning, notRunning, childFailure,
                       sidecarWriteFailure)

using MixedAudioRecorderError = RecorderError<MixedAudioRecorderErrorCode>;

} // namespace Corvane
