#pragma once

#include "Platform/ComponentError.h"

#include <QString>

namespace Corvane {

enum class MediaErrorReason {
    CannotOpen,         // the file is missing, unreadable or not a media file
    NoAudioTrack,       // the container has no audio stream
    DecoderUnavailable, // no decoder for the audio codec
    DecodeFailed,       // the stream broke while reading
    EndsEarly,          // the track stops well before the length its container declares
    EncodeFailed,       // writing the output failed
};

// A failure inside the FFmpeg layer (audio domain). `reason` lets callers map
// it onto their own error texts; `detail` (the message) is FFmpeg's own
// description of what went wrong.
class MediaError : public ComponentError<MediaErrorReason>
{
public:
    using Reason = MediaErrorReason;

    MediaError(Reason reason, const QString &detail)
        : ComponentError(reason, detail, ErrorDomain::audio)
    {
    }

    Reason reason() const { return code(); }
    QString detail() const { return message(); }

    // FFmpeg's text for an AVERROR code.
    static QString describe(int averror);
};

} // namespace Corvane
