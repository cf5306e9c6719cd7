#include "Platform/Media/MediaInput.h"

#include "Platform/Media/MediaError.h"
#include "Platform/LocalPath.h"
#include "Platform/RegularFile.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libavutil/mem.h>
}

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include "Platform/Media/FfmpegLibraries.h" // last: redirects the FFmpeg calls above

namespace Corvane {

namespace {

constexpr int kBufferSize = 64 * 1024;

// Audio files the app imports and records, and the movies it imports.
constexpr const char *kAllowedFormats = "wav,w64,mp3,mov,aac,flac,ogg,matroska,aiff,caf";

// The file as the demuxer sees it: everything up to `end`, which is the
// file's own end unless a box at its tail was cut (see TailBoxes).
struct Source
{
    int fd = -1;
    int64_t end = -1; // -1: the file's own end
};

int readPacket(void *opaque, uint8_t *buffer, int size)
{
    const auto *source = static_cast<const Source *>(opaque);
    if (source->end >= 0) {
        const off_t at = ::lseek(source->fd, 0, SEEK_CUR);
        if (at < 0)
            return AVERROR(errno);
        if (int64_t(at) >= source->end)
            return AVERROR_EOF;
        size = int(std::min<int64_t>(size, source->end - int64_t(at)));
    }
    for (;;) {
        const ssize_t got = ::read(source->fd, buffer, size_t(size));
        if (got > 0)
            return int(got);
        if (got == 0)
            return AVERROR_EOF;
        if (errno != EINTR)
            return AVERROR(errno);
    }
}

int64_t seekTo(void *opaque, int64_t offset, int whence)
{
    const auto *source = static_cast<const Source *>(opaque);
    if (whence & AVSEEK_SIZE) {
        if (source->end >= 0)
            return source->end;
        struct stat info
        {
        };
        return ::fstat(source->fd, &info) == 0 ? int64_t(info.st_size) : AVERROR(errno);
    }
    const off_t at = ::lseek(source->fd, off_t(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : int64_t(at);
}

// How an MP4 file's top-level boxes meet its end.
struct TailBoxes
{
    // Where the last whole box ends, when the box after it is a fragment
    // header ("moof") that the file's end cut off: what a recording killed
    // while it wrote a fragment leaves. The demuxer cannot read such a header
    // and refuses the whole file; without it, the file ends after its last
    // whole fragment. Absent for every other file (a cut in a fragment's
    // audio the demuxer reads up to the cut itself).
    std::optional<int64_t> wholeBoxesEnd;
    // A box (or a box's own header) runs past the end of the file.
    bool cut = false;
};

TailBoxes tailBoxesOf(int fd)
{
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0)
        return {};
    const auto fileSize = int64_t(info.st_size);
    // A day of recording is some 350 000 boxes (two per half-second
    // fragment); a file of more tiny boxes is not walked to its end.
    constexpr int kMostBoxes = 400'000;
    int64_t at = 0;
    for (int n = 0; n < kMostBoxes; ++n) {
        unsigned char header[16];
        if (at >= fileSize)
            return {};
        // A box header of which only a few bytes were written.
        if (at + 8 > fileSize)
            return at > 0 ? TailBoxes{at, true} : TailBoxes{};
        if (::pread(fd, header, 8, off_t(at)) != 8)
            return {};
        uint64_t size = (uint64_t(header[0]) << 24) | (uint64_t(header[1]) << 16) | (uint64_t(header[2]) << 8)
            | uint64_t(header[3]);
        if (at == 0 && std::memcmp(header + 4, "ftyp", 4) != 0)
            return {}; // not an MP4 file
        if (size == 1) {
            if (::pread(fd, header + 8, 8, off_t(at + 8)) != 8)
                return {std::nullopt, true};
            size = 0;
            for (int i = 8; i < 16; ++i)
                size = (size << 8) | header[i];
        } else if (size == 0) {
            return {}; // runs to the end of the file
        }
        if (size < 8)
            return {};
        if (size > uint64_t(fileSize - at)) {
            if (at > 0 && std::memcmp(header + 4, "moof", 4) == 0)
                return {at, true};
            return {std::nullopt, true};
        }
        at += int64_t(size);
    }
    return {};
}

// Every nested open a demuxer asks for (a playlist entry, a concatenated
// file, an external reference) is refused.
int refuseNestedOpen(AVFormatContext *, AVIOContext **, const char *, int, AVDictionary **)
{
    return AVERROR(EPERM);
}

MediaError cannotOpen(const QString &detail)
{
    return MediaError(MediaError::Reason::CannotOpen, detail);
}

} // namespace

struct MediaInput::State
{
    Source source;
    AVIOContext *io = nullptr;
    AVFormatContext *format = nullptr;
    bool endsInsideABox = false;

    ~State()
    {
        if (format)
            avformat_close_input(&format); // leaves a caller's own I/O alone
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
        if (source.fd >= 0)
            ::close(source.fd);
    }
};

MediaInput::MediaInput() = default;
MediaInput::~MediaInput() = default;
MediaInput::MediaInput(MediaInput &&) noexcept = default;
MediaInput &MediaInput::operator=(MediaInput &&) noexcept = default;

AVFormatContext *MediaInput::get() const
{
    return d ? d->format : nullptr;
}

bool MediaInput::endsInsideABox() const
{
    return d && d->endsInsideABox;
}

const char *MediaInput::allowedFormats()
{
    return kAllowedFormats;
}

MediaInput::MediaInput(const QString &path)
    : d(std::make_unique<State>())
{
    try {
        d->source.fd = RegularFile::openForReading(path).release();
    } catch (const RegularFileError &error) {
        throw cannotOpen(error.message());
    }

    auto *buffer = static_cast<uint8_t *>(av_malloc(kBufferSize));
    if (!buffer)
        throw cannotOpen(QStringLiteral("out of memory"));
    const TailBoxes tail = tailBoxesOf(d->source.fd);
    if (tail.wholeBoxesEnd)
        d->source.end = *tail.wholeBoxesEnd;
    d->endsInsideABox = tail.cut;
    d->io = avio_alloc_context(buffer, kBufferSize, 0, &d->source, &readPacket, nullptr, &seekTo);
    if (!d->io) {
        av_free(buffer);
        throw cannotOpen(QStringLiteral("out of memory"));
    }

    // The name only hints at the format (its extension); the bytes decide.
    const QByteArray name = LocalPath::encode(QFileInfo(path).fileName());
    const AVInputFormat *format = nullptr;
    int rc = av_probe_input_buffer2(d->io, &format, name.constData(), nullptr, 0, 0);
    if (rc < 0 || !format)
        throw cannotOpen(QStringLiteral("not a media file: ")
                         + MediaError::describe(rc < 0 ? rc : AVERROR_INVALIDDATA));
    if (!av_match_list(format->name, kAllowedFormats, ','))
        throw cannotOpen(
            QStringLiteral("not a supported audio or video format (%1)").arg(QString::fromLatin1(format->name)));

    d->format = avformat_alloc_context();
    if (!d->format)
        throw cannotOpen(QStringLiteral("out of memory"));
    d->format->pb = d->io;
    d->format->flags |= AVFMT_FLAG_CUSTOM_IO;
    d->format->io_open = &refuseNestedOpen;
    d->format->format_whitelist = av_strdup(kAllowedFormats);
    d->format->protocol_whitelist = av_strdup("file");
    if (!d->format->format_whitelist || !d->format->protocol_whitelist)
        throw cannotOpen(QStringLiteral("out of memory"));
    // On failure FFmpeg frees the context it was given.
    rc = avformat_open_input(&d->format, name.constData(), format, nullptr);
    if (rc < 0)
        throw cannotOpen(MediaError::describe(rc));
    if ((rc = avformat_find_stream_info(d->format, nullptr)) < 0)
        throw cannotOpen(MediaError::describe(rc));
}

} // namespace Corvane
