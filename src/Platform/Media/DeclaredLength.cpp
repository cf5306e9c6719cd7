#include "Platform/Media/DeclaredLength.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <array>
#include <cstring>

namespace Corvane::DeclaredLength {

namespace {

quint32 littleEndian32(QByteArrayView bytes, qsizetype at)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

// The demuxer takes a WAV file's data size as its length only while the
// file still holds all of that data; for a file cut short it estimates the
// length from the bytes that are left. The header itself still says how long
// the file was meant to be: read it, and leave the demuxer where it was.
std::optional<double> wavDeclaredSeconds(const AVFormatContext *format)
{
    AVIOContext *io = format->pb;
    if (!io || !(io->seekable & AVIO_SEEKABLE_NORMAL))
        return std::nullopt;
    const int64_t resume = avio_tell(io);
    std::array<unsigned char, 4096> head{};
    int read = 0;
    if (avio_seek(io, 0, SEEK_SET) >= 0)
        read = avio_read(io, head.data(), int(head.size()));
    if (avio_seek(io, resume, SEEK_SET) < 0 || read <= 0)
        return std::nullopt;
    return wavHeaderSeconds(QByteArrayView(reinterpret_cast<const char *>(head.data()), read));
}

} // namespace

std::optional<double> wavHeaderSeconds(QByteArrayView header)
{
    if (header.size() < 12 || header.first(4) != "RIFF" || header.sliced(8, 4) != "WAVE")
        return std::nullopt;
    std::optional<quint32> byteRate;
    qsizetype at = 12;
    while (at + 8 <= header.size()) {
        const QByteArrayView id = header.sliced(at, 4);
        const quint32 size = littleEndian32(header, at + 4);
        if (id == "fmt " && size >= 16 && at + 8 + 12 <= header.size())
            byteRate = littleEndian32(header, at + 8 + 8);
        if (id == "data") {
            if (!byteRate || *byteRate == 0 || size == 0 || size == 0xFFFFFFFFu)
                return std::nullopt;
            return double(size) / double(*byteRate);
        }
        at += 8 + qsizetype(size) + qsizetype(size & 1);
    }
    return std::nullopt;
}

std::optional<double> seconds(const AVFormatContext *format, const AVStream *stream)
{
    if (format->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE) {
        // Only where the byte rate is exact: samples of a fixed size.
        if (format->iformat && std::strcmp(format->iformat->name, "wav") == 0 && format->nb_streams == 1
            && av_get_exact_bits_per_sample(stream->codecpar->codec_id) > 0)
            return wavDeclaredSeconds(format);
        return std::nullopt;
    }
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        return double(stream->duration) * av_q2d(stream->time_base);
    // The container's length is the track's only when it holds nothing else.
    if (format->nb_streams == 1 && format->duration != AV_NOPTS_VALUE && format->duration > 0)
        return double(format->duration) / AV_TIME_BASE;
    return std::nullopt;
}

} // namespace Corvane::DeclaredLength
