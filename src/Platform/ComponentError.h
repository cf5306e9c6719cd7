#pragma once

// Errors thrown by components. Each component declares its own error code
// (an enum class, or a std::variant for codes with payloads) and throws
// ComponentError<Code>; callers that only need the common view catch
// CorvaneError.
//
//   enum class RecorderErrorCode { alreadyRunning, notRunning, childFailure };
//   using RecorderError = Corvane::ComponentError<RecorderErrorCode>;
//   throw RecorderError(RecorderErrorCode::alreadyRunning, "MicrophoneRecorder.start called while already running",
//                       ErrorDomain::audio, ErrorKind::audioCaptureFailed);

#include "Platform/CorvaneError.h"
#include "Platform/ErrorTaxonomy.h"
