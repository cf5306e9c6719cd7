#pragma once

#include <QString>

#include <stdexcept>

namespace Corvane {

// A failure inside the FFmpeg layer. `reason` lets callers map it onto their
// own error texts; `detail` is FFmpeg's own description of what went wrong.
class MediaError : public std::runtime_error
{
public:
    enum class Reason {
        CannotOpen,        // the file is missing, unreadable or not a media file
        NoAudioTrack,      // the container has no audio stream
        DecoderUnavailable,// no decoder for the audio codec
        DecodeFailed,      // the stream broke while reading
        EncodeFailed,      // writing the output failed
    };

    MediaError(Reason reason, const QString &detail)
        : std::runtime_error(detail.toStdString()), m_reason(reason), m_detail(detail)
    {
    }

    Reason reason() const { return m_reason; }
    QString detail() const { return m_detail; }

    // FFmpeg's text for an AVERROR code.
    static QString describe(int averror);

private:
    Reason m_reason;
    QString m_detail;
};

} // namespace Corvane
