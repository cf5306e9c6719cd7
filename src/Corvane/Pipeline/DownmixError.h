#pragma once

#include "Platform/ComponentError.h"

namespace Corvane {

enum class DownmixErrorCode {
    noAudioTracks = 2, // "Source files have no audio tracks"
    writeFailed = 3,   // the mixed file could not be written
};

// A two-track mix that could not be made (audio domain). Failures to open or
// decode a track are the media layer's own errors, passed on unchanged.
class DownmixError : public ComponentError<DownmixErrorCode>
{
public:
    using Code = DownmixErrorCode;
    DownmixError(Code code, const QString &message)
        : ComponentError(code, message, ErrorDomain::audio, ErrorKind::audioCaptureFailed)
    {
    }
};

} // namespace Corvane
