/*
 * Names the ways a system-audio capture can fail and binds them to the shared RecorderError
 * template as one exception type.
 */
#pragma once

#include "Recording/RecorderError.h"

namespace Corvane {

enum class SystemAudioRecorderErrorCode { unsupportedSource, captureSetupFailure, alreadyRunning, notRunning };
CORVANE_RAW_ENUM_NAMES(SystemAudioRecorderErrorCode, unsupportedSource, captureSetupFailure, alreadyRunning, notRunning)

using SystemAudioRecorderError = RecorderError<SystemAudioRecorderErrorCode>;

} // namespace Corvane
