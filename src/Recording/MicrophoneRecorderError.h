/*
 * Failure codes for microphone capture, bound to the shared RecorderError template as one error
 * type.
 */
#pragma once

#include "Recording/RecorderError.h"

namespace Corvane {

// The list below repeats these enumerators by hand, so change both together.
enum class MicrophoneRecorderErrorCode { unsupportedSource, fileSystemFailure, alreadyRunning, notRunning };
CORVANE_RAW_ENUM_NAMES(MicrophoneRecorderErrorCode, unsupportedSource, fileSystemFailure, alreadyRunning, notRunning)

using MicrophoneRecorderError = RecorderError<MicrophoneRecorderErrorCode>;

} // namespace Corvane
