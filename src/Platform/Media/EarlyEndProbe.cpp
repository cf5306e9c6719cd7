#include "Platform/Media/EarlyEndProbe.h"

#include "Platform/Media/MediaError.h"
#include "Platform/Media/MediaInput.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <QFileInfo>

#include <algorithm>
#include <memory>

namespace Corvane::EarlyEndProbe {

namespace {

struct PacketFreer
{
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};

// Containers round their lengths and codecs pad their last frame: a file that
// reaches this close to its declared end is whole.
constexpr double kSlackSeconds = 0.5;
constexpr double kSlackFraction = 0.005;

// The length the container declares for the track, from its header or index,
// never from an estimate over the file's size (which a cut file shrinks with
// it, and which is rough for variable bit rates).
std::optional<double> declaredSeconds(const AVFormatContext *format, const AVStream *stream)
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

} // namespace

std::optional<EarlyEnd> find(const QString &path, const std::function<bool()> &isCancelled)
{
    MediaInput input(path);
    AVFormatContext *format = input.get();
    int index = -1;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (index < 0 && format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            index = int(i);
        else
            format->streams[i]->discard = AVDISCARD_ALL;
    }
    if (index < 0)
        throw MediaError(MediaError::Reason::NoAudioTrack,
                         QStringLiteral("no audio track in ") + QFileInfo(path).fileName());
    const AVStream *stream = format->streams[index];
    const int64_t origin = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;

    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    if (!packet)
        throw MediaError(MediaError::Reason::DecodeFailed, QStringLiteral("out of memory"));
    int64_t reached = 0;   // the end of the last packet, in the track's time base
    bool lastCut = false;  // the last packet came up short of the size it declared
    bool brokeOff = false; // reading stopped with an error, not at the end
    for (int n = 0;; ++n) {
        if (isCancelled && n % 256 == 0 && isCancelled())
            return std::nullopt;
        const int rc = av_read_frame(format, packet.get());
        if (rc == AVERROR_EOF)
            break;
        if (rc < 0) {
            brokeOff = true;
            break;
        }
        if (packet->stream_index == index) {
            const int64_t at = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            if (at != AV_NOPTS_VALUE)
                reached = std::max(reached, at - origin + std::max<int64_t>(packet->duration, 0));
            lastCut = (packet->flags & AV_PKT_FLAG_CORRUPT) != 0;
        }
        av_packet_unref(packet.get());
    }

    EarlyEnd end;
    end.readableSeconds = std::max(0.0, double(reached) * av_q2d(stream->time_base));
    end.declaredSeconds = declaredSeconds(format, stream);
    if (end.declaredSeconds) {
        const double slack = std::max(kSlackSeconds, *end.declaredSeconds * kSlackFraction);
        if (*end.declaredSeconds - end.readableSeconds > slack)
            return end;
        return std::nullopt;
    }
    if (lastCut || brokeOff)
        return end;
    return std::nullopt;
}

} // namespace Corvane::EarlyEndProbe
