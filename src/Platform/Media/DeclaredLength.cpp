#include "Platform/Media/DeclaredLength.h"

#include "Platform/Media/MediaInput.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include "Platform/Media/FfmpegLibraries.h" // last: redirects the FFmpeg calls above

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

// One box header of an MP4 file: its type and where it ends.
struct BoxHeader
{
    std::array<char, 4> type{};
    int64_t contentStart = 0;
    int64_t end = 0;
};

std::optional<BoxHeader> readBoxHeader(AVIOContext *io, int64_t at, int64_t limit)
{
    std::array<unsigned char, 16> bytes{};
    if (avio_seek(io, at, SEEK_SET) < 0 || avio_read(io, bytes.data(), 8) != 8)
        return std::nullopt;
    uint64_t size = (uint64_t(bytes[0]) << 24) | (uint64_t(bytes[1]) << 16) | (uint64_t(bytes[2]) << 8) | bytes[3];
    int64_t headerBytes = 8;
    if (size == 1) {
        if (avio_read(io, bytes.data() + 8, 8) != 8)
            return std::nullopt;
        size = 0;
        for (int i = 8; i < 16; ++i)
            size = (size << 8) | bytes[std::size_t(i)];
        headerBytes = 16;
    } else if (size == 0) {
        size = uint64_t(limit - at); // to the end of what holds it
    }
    if (size < uint64_t(headerBytes) || size > uint64_t(INT64_MAX - at))
        return std::nullopt;
    BoxHeader header;
    std::memcpy(header.type.data(), bytes.data() + 4, 4);
    header.contentStart = at + headerBytes;
    header.end = at + int64_t(size);
    return header;
}

// Whether an MP4 file is fragmented: its movie box announces fragments
// ("mvex") that follow it.
bool isFragmentedMp4(const AVFormatContext *format)
{
    AVIOContext *io = format->pb;
    if (!io || !(io->seekable & AVIO_SEEKABLE_NORMAL))
        return false;
    const int64_t resume = avio_tell(io);
    const int64_t fileSize = avio_size(io);
    bool fragmented = false;
    // The movie box comes first or after a few small ones; a file that
    // wanders further is no recording of ours and is held to its length.
    constexpr int kBoxesLookedAt = 64;
    int64_t at = 0;
    for (int n = 0; n < kBoxesLookedAt && at < fileSize; ++n) {
        const auto box = readBoxHeader(io, at, fileSize);
        if (!box)
            break;
        if (std::memcmp(box->type.data(), "moov", 4) == 0) {
            int64_t child = box->contentStart;
            for (int c = 0; c < kBoxesLookedAt && child < std::min(box->end, fileSize); ++c) {
                const auto inner = readBoxHeader(io, child, box->end);
                if (!inner)
                    break;
                if (std::memcmp(inner->type.data(), "mvex", 4) == 0) {
                    fragmented = true;
                    break;
                }
                child = inner->end;
            }
            break;
        }
        at = box->end;
    }
    avio_seek(io, resume, SEEK_SET);
    return fragmented;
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

double allowedShortfall(const AVFormatContext *format)
{
    if (!format->iformat || std::strncmp(format->iformat->name, "mov,", 4) != 0 || !isFragmentedMp4(format))
        return 0.0;
    return kFragmentAllowanceSeconds;
}

bool endsInsideAFragment(const MediaInput &input)
{
    // Only a fragmented MP4 is allowed a shortfall.
    return input.endsInsideABox() && allowedShortfall(input.get()) > 0.0;
}

} // namespace Corvane::DeclaredLength
