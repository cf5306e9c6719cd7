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

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace Corvane {

namespace {

constexpr int kBufferSize = 64 * 1024;

// Audio files the app imports and records, and the movies it imports.
constexpr const char *kAllowedFormats = "wav,w64,mp3,mov,aac,flac,ogg,matroska,aiff,caf";

int readPacket(void *opaque, uint8_t *buffer, int size)
{
    const int fd = *static_cast<int *>(opaque);
    for (;;) {
        const ssize_t got = ::read(fd, buffer, size_t(size));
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
    const int fd = *static_cast<int *>(opaque);
    if (whence & AVSEEK_SIZE) {
        struct stat info
        {
        };
        return ::fstat(fd, &info) == 0 ? int64_t(info.st_size) : AVERROR(errno);
    }
    const off_t at = ::lseek(fd, off_t(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : int64_t(at);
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
    int fd = -1;
    AVIOContext *io = nullptr;
    AVFormatContext *format = nullptr;

    ~State()
    {
        if (format)
            avformat_close_input(&format); // leaves a caller's own I/O alone
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
        if (fd >= 0)
            ::close(fd);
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

const char *MediaInput::allowedFormats()
{
    return kAllowedFormats;
}

MediaInput::MediaInput(const QString &path)
    : d(std::make_unique<State>())
{
    try {
        d->fd = RegularFile::openForReading(path).release();
    } catch (const RegularFileError &error) {
        throw cannotOpen(error.message());
    }

    auto *buffer = static_cast<uint8_t *>(av_malloc(kBufferSize));
    if (!buffer)
        throw cannotOpen(QStringLiteral("out of memory"));
    d->io = avio_alloc_context(buffer, kBufferSize, 0, &d->fd, &readPacket, nullptr, &seekTo);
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
