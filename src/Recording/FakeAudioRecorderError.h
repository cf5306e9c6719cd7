#pragma once

#include "Recording/RecorderError.h"

namespace Corvane {

enum class FakeAudioRecorderErrorCode { alreadyRunning, notRunning };
CORVANE_RAW_ENUM_NAMES(FakeAudioRecorderErrorCode, alreadyRunning, notRunning)

using FakeAudioRecorderError = RecorderError<FakeAudioRecorderErrorCode>;

} // namespace Corvane
