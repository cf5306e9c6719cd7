#include "Platform/Media/EarlyEndProbe.h"

#include "Platform/Media/DeclaredLength.h"
#include "Platform/Media/MediaError.h"
#include "Platform/Media/MediaInput.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <memory>
#include "Platform/Media/FfmpegLibraries.h" // last: redirects the FFmpeg calls above

namespace Corvane::EarlyEndProbe {

namespace {

struct PacketFreer
{
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};

// An ADTS frame (AAC as a bare stream) names its own length in its header.
// The stream's parser hands a frame that broke off on as a shorter packet and
// drops the demuxer's mark that it came up short, so the header is the only
// witness left.
bool isShortAdtsFrame(const AVPacket &packet)
{
    constexpr int kHeaderBytes = 7;
    if (packet.size < kHeaderBytes || packet.data[0] != 0xFF || (packet.data[1] & 0xF6) != 0xF0)
        return false;
    const int frameLength = ((packet.data[3] & 0x03) << 11) | (packet.data[4] << 3) | (packet.data[5] >> 5);
    return frameLength > packet.size;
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

    // The length declared up front (see AudioDecoder).
    const std::optional<double> declared = DeclaredLength::seconds(format, stream);
    const double allowedShortfall = DeclaredLength::allowedShortfall(format);
    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    if (!packet)
        throw MediaError(MediaError::Reason::DecodeFailed, QStringLiteral("out of memory"));
    // Frames with headers of their own: only a bare AAC stream's, never the
    // raw frames a container holds.
    const bool adts = std::strcmp(format->iformat->name, "aac") == 0;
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
            lastCut = (packet->flags & AV_PKT_FLAG_CORRUPT) != 0
                || (adts && isShortAdtsFrame(*packet));
        }
        av_packet_unref(packet.get());
    }

    EarlyEnd end;
    end.readableSeconds = std::max(0.0, double(reached) * av_q2d(stream->time_base));
    end.declaredSeconds = declared;
    if (end.declaredSeconds) {
        if (EarlyEnd::fallsShort(end.readableSeconds, *end.declaredSeconds, allowedShortfall))
            return end;
        return std::nullopt;
    }
    if (lastCut || brokeOff)
        return end;
    return std::nullopt;
}

} // namespace Corvane::EarlyEndProbe
