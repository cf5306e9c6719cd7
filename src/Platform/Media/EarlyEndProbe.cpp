#include "Platform/Media/EarlyEndProbe.h"

#include "Platform/Media/DeclaredLength.h"
#include "Platform/Media/MediaError.h"
#include "Platform/Media/MediaInput.h"
#include "Platform/RegularFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <memory>

#include <unistd.h>
#include "Platform/Media/FfmpegLibraries.h" // last: redirects the FFmpeg calls above

namespace Corvane::EarlyEndProbe {

namespace {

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

// An MPEG audio frame (an MP3 file's) names its bit rate, sample rate and
// padding in its header, which give its length. A file cut in the middle of
// its last frame hands that frame on shorter; without a header that counts
// the frames (Xing, VBRI) nothing else tells.
bool isShortMpegAudioFrame(const AVPacket &packet)
{
    constexpr int kHeaderBytes = 4;
    if (packet.size < kHeaderBytes || packet.data[0] != 0xFF || (packet.data[1] & 0xE0) != 0xE0)
        return false;
    const int version = (packet.data[1] >> 3) & 0x03; // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    const int layer = (packet.data[1] >> 1) & 0x03;   // 1: Layer III, 2: Layer II
    const int bitrateIndex = packet.data[2] >> 4;
    const int rateIndex = (packet.data[2] >> 2) & 0x03;
    const int padding = (packet.data[2] >> 1) & 0x01;
    if (version == 1 || (layer != 1 && layer != 2) || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return false;
    static constexpr int kMpeg1Layer3[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static constexpr int kMpeg1Layer2[] = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
    static constexpr int kMpeg2[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    static constexpr int kRates[] = {44100, 48000, 32000};
    const bool mpeg1 = version == 3;
    const int kbps = mpeg1 ? (layer == 1 ? kMpeg1Layer3 : kMpeg1Layer2)[bitrateIndex] : kMpeg2[bitrateIndex];
    const int rate = kRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    const int perFrame = layer == 1 && !mpeg1 ? 72 : 144; // bytes per kilobit and second
    const int frameLength = perFrame * kbps * 1000 / rate + padding;
    return frameLength > packet.size;
}

// Whether an Ogg file ends without the end of its stream: its last page is
// cut, or complete but not marked as the stream's last. Pages are at most
// 65 307 bytes, so the file's last 64 KiB and a little hold the last one.
bool oggEndsWithoutItsLastPage(const QString &path)
{
    QByteArray tail;
    try {
        const RegularFile file = RegularFile::openForReading(path);
        constexpr qint64 kTail = 65307 + 4096;
        const qint64 from = std::max<qint64>(0, file.size() - kTail);
        tail.resize(file.size() - from);
        const ssize_t got = ::pread(file.descriptor(), tail.data(), size_t(tail.size()), off_t(from));
        if (got != ssize_t(tail.size()))
            return false;
    } catch (const RegularFileError &) {
        return false;
    }
    const auto byte = [&](qsizetype at) { return static_cast<unsigned char>(tail[at]); };
    for (qsizetype at = tail.lastIndexOf("OggS"); at >= 0; at = at > 0 ? tail.lastIndexOf("OggS", at - 1) : -1) {
        constexpr qsizetype kFixedHeader = 27;
        if (byte(at + 4) != 0) // stream structure version
            continue;
        if (at + kFixedHeader > tail.size())
            return true; // the page's own header is cut
        const int segments = byte(at + 26);
        if (at + kFixedHeader + segments > tail.size())
            return true;
        qsizetype end = at + kFixedHeader + segments;
        for (int i = 0; i < segments; ++i)
            end += byte(at + kFixedHeader + i);
        if (end > tail.size())
            return true; // the last page's data is cut
        if (end == tail.size())
            return (byte(at + 5) & 0x04) == 0; // complete: must close its stream
        // A page that ends before the file does is not the last one (or the
        // pattern was inside a page's data): look further back.
    }
    return false;
}

} // namespace

std::optional<EarlyEnd> find(const QString &path, const std::function<bool()> &isCancelled, MediaOrigin origin)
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
    const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;

    // The length declared up front (see AudioDecoder).
    const std::optional<double> declared = DeclaredLength::seconds(format, stream);
    const double allowedShortfall = DeclaredLength::allowedShortfall(format);
    const bool cutInAFragment = origin == MediaOrigin::imported && DeclaredLength::endsInsideAFragment(input);
    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    if (!packet)
        throw MediaError(MediaError::Reason::DecodeFailed, QStringLiteral("out of memory"));
    // Frames with headers of their own: only a bare AAC stream's, never the
    // raw frames a container holds.
    const bool adts = std::strcmp(format->iformat->name, "aac") == 0;
    const bool mpegAudio = std::strcmp(format->iformat->name, "mp3") == 0;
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
                reached = std::max(reached, at - start + std::max<int64_t>(packet->duration, 0));
            lastCut = (packet->flags & AV_PKT_FLAG_CORRUPT) != 0 || (adts && isShortAdtsFrame(*packet))
                || (mpegAudio && isShortMpegAudioFrame(*packet));
        }
        av_packet_unref(packet.get());
    }

    EarlyEnd end;
    end.readableSeconds = std::max(0.0, double(reached) * av_q2d(stream->time_base));
    // An Ogg file's length is read off its last page, wherever the file
    // ends: only that page tells a cut one from a whole one.
    if (std::strcmp(format->iformat->name, "ogg") == 0 && oggEndsWithoutItsLastPage(path))
        return end;
    if (declared && EarlyEnd::fallsShort(end.readableSeconds, *declared, allowedShortfall)) {
        end.declaredSeconds = declared;
        return end;
    }
    // What its fragments declare is only where it broke off (see AudioDecoder).
    if (cutInAFragment) {
        end.insideAFragment = true;
        return end;
    }
    if (declared)
        return std::nullopt;
    if (lastCut || brokeOff)
        return end;
    return std::nullopt;
}

} // namespace Corvane::EarlyEndProbe
