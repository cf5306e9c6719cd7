#include "Platform/Media/DeclaredLength.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace Corvane::DeclaredLength {

std::optional<double> seconds(const AVFormatContext *format, const AVStream *stream)
{
    if (format->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE)
        return std::nullopt;
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        return double(stream->duration) * av_q2d(stream->time_base);
    // The container's length is the track's only when it holds nothing else.
    if (format->nb_streams == 1 && format->duration != AV_NOPTS_VALUE && format->duration > 0)
        return double(format->duration) / AV_TIME_BASE;
    return std::nullopt;
}

} // namespace Corvane::DeclaredLength
