#include "Platform/Media/AudioDecoder.h"

#include "Platform/Media/DeclaredLength.h"
#include "Platform/Media/EarlyEnd.h"
#include "Platform/Media/MediaInput.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <optional>
#include "Platform/Media/FfmpegLibraries.h" // last: redirects the FFmpeg calls above

namespace Corvane {

namespace {

struct CodecFreer
{
    void operator()(AVCodecContext *c) const { avcodec_free_context(&c); }
};
struct FrameFreer
{
    void operator()(AVFrame *f) const { av_frame_free(&f); }
};
struct SwrFreer
{
    void operator()(SwrContext *s) const { swr_free(&s); }
};

constexpr int kMinSampleRate = 1000;
constexpr int kMaxSampleRate = 768000;
constexpr int kMaxChannels = 64;
// Whole-file reads reserve at most this many samples up front (1 GiB of
// floats); a longer file grows past it as usual.
constexpr size_t kMaxReservedSamples = size_t(1) << 28;
// A stream whose frames keep failing is broken, not damaged in places.
constexpr int kMaxDamagedInARow = 64;

} // namespace

struct AudioDecoder::State
{
    MediaInput format;
    std::unique_ptr<AVCodecContext, CodecFreer> codec;
    std::unique_ptr<AVPacket, PacketFreer> packet{av_packet_alloc()};
    std::unique_ptr<AVFrame, FrameFreer> frame{av_frame_alloc()};
    std::unique_ptr<SwrContext, SwrFreer> swr;
    AVSampleFormat swrFormat = AV_SAMPLE_FMT_NONE;
    int streamIndex = -1;
    int outRate = 0;
    int64_t skipSamples = 0;     // output samples to drop after a seek (sample-accurate start)
    bool inputDrained = false;   // no more packets: decoder was sent the flush packet
    bool decoderDrained = false; // decoder returned EOF
    bool finished = false;       // resampler flushed too
    int damagedInARow = 0;       // frames the decoder refused since the last good one
    int64_t delivered = 0;       // output samples handed out since the start
    bool seeked = false;         // `delivered` no longer counts from the start
    // The length the header declared when the file was opened. Read then,
    // not at the end: a fragmented recording states no length up front and
    // its demuxer learns one fragment by fragment, up to the end of a last
    // fragment whose data a kill cut off (which the allowance covers).
    std::optional<double> declaredSeconds;
    double allowedShortfall = 0.0; // see DeclaredLength::allowedShortfall
    // An imported fragmented file that ends inside a fragment (see MediaOrigin).
    bool endsInsideAFragment = false;

    // At the end of a read from the start: a track that stops well before
    // the length its container declares is a file cut short (a download or
    // copy broken off). Its first part decodes, but handing that on as the
    // whole file would be a silent partial success for every reader.
    void checkReachedDeclaredEnd() const
    {
        if (seeked)
            return;
        const double readable = double(delivered) / outRate;
        if (declaredSeconds && EarlyEnd::fallsShort(readable, *declaredSeconds, allowedShortfall))
            throw MediaError(MediaError::Reason::EndsEarly, EarlyEnd{readable, declaredSeconds}.describe());
        // Its fragments declare no length of the whole file, only where it
        // broke off.
        if (endsInsideAFragment)
            throw MediaError(MediaError::Reason::EndsEarly, EarlyEnd{readable, std::nullopt}.describe());
    }

    void ensureResampler(AVSampleFormat wanted)
    {
        if (swr && swrFormat == wanted)
            return;
        if (swr)
            throw MediaError(MediaError::Reason::DecodeFailed,
                             QStringLiteral("one decoder cannot switch sample formats"));
        // A header can declare anything: a handful of bytes declaring 1 Hz
        // would resample into billions of samples. Real audio sits well
        // inside these bounds.
        if (codec->sample_rate < kMinSampleRate || codec->sample_rate > kMaxSampleRate)
            throw MediaError(MediaError::Reason::DecoderUnavailable,
                             QStringLiteral("the declared sample rate of %1 Hz is not audio").arg(codec->sample_rate));
        if (codec->ch_layout.nb_channels > kMaxChannels)
            throw MediaError(
                MediaError::Reason::DecoderUnavailable,
                QStringLiteral("the declared %1 channels are more than audio has").arg(codec->ch_layout.nb_channels));
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        AVChannelLayout in{};
        if (codec->ch_layout.nb_channels > 0)
            av_channel_layout_copy(&in, &codec->ch_layout);
        else
            av_channel_layout_default(&in, 1);
        SwrContext *raw = nullptr;
        int rc = swr_alloc_set_opts2(&raw, &mono, wanted, outRate, &in, codec->sample_fmt, codec->sample_rate, 0,
                                     nullptr);
        av_channel_layout_uninit(&in);
        if (rc < 0 || !raw)
            throw MediaError(MediaError::Reason::DecodeFailed, MediaError::describe(rc));
        swr.reset(raw);
        // The mix is the channels' mean. FFmpeg's own downmix keeps each
        // channel at -3 dB, which makes stereo 3 dB louder than either side
        // and can clip where both sides are loud.
        if (const int channels = codec->ch_layout.nb_channels; channels > 1) {
            const std::vector<double> mean(size_t(channels), 1.0 / channels);
            if ((rc = swr_set_matrix(raw, mean.data(), channels)) < 0)
                throw MediaError(MediaError::Reason::DecodeFailed, MediaError::describe(rc));
        }
        if ((rc = swr_init(raw)) < 0)
            throw MediaError(MediaError::Reason::DecodeFailed, MediaError::describe(rc));
        swrFormat = wanted;
    }

    // Converts one decoded frame (or flushes with nullptr) into `out`.
    template<typename T>
    void convert(const AVFrame *in, std::vector<T> &out)
    {
        const int inSamples = in ? in->nb_samples : 0;
        const int capacity = swr_get_out_samples(swr.get(), inSamples);
        if (capacity <= 0)
            return;
        const size_t before = out.size();
        out.resize(before + size_t(capacity));
        auto *dst = reinterpret_cast<uint8_t *>(out.data() + before);
        const int got = swr_convert(swr.get(), &dst, capacity,
                                    in ? const_cast<const uint8_t **>(in->extended_data) : nullptr, inSamples);
        if (got < 0) {
            out.resize(before);
            throw MediaError(MediaError::Reason::DecodeFailed, MediaError::describe(got));
        }
        out.resize(before + size_t(got));
    }

    // Drops what a seek asked to skip from the samples appended since `from`.
    template<typename T>
    void dropSkipped(std::vector<T> &out, size_t from)
    {
        if (skipSamples <= 0)
            return;
        const auto appended = int64_t(out.size() - from);
        const int64_t drop = std::min(appended, skipSamples);
        out.erase(out.begin() + std::ptrdiff_t(from), out.begin() + std::ptrdiff_t(from + size_t(drop)));
        skipSamples -= drop;
    }

    template<typename T>
    bool read(std::vector<T> &out, AVSampleFormat wanted)
    {
        ensureResampler(wanted);
        if (finished)
            return false;
        for (;;) {
            int rc = avcodec_receive_frame(codec.get(), frame.get());
            if (rc == 0) {
                damagedInARow = 0;
                const size_t before = out.size();
                convert(frame.get(), out);
                av_frame_unref(frame.get());
                dropSkipped(out, before);
                delivered += int64_t(out.size() - before);
                return true;
            }
            if (rc == AVERROR_EOF) {
                const size_t before = out.size();
                convert<T>(nullptr, out);
                delivered += int64_t(out.size() - before);
                finished = true;
                checkReachedDeclaredEnd();
                return true;
            }
            // Decoders that report a damaged packet only when its frame is
            // asked for: skipped like a damaged packet at sending (a file cut
            // off in the middle of a sample ends in one).
            if (rc == AVERROR_INVALIDDATA && ++damagedInARow <= kMaxDamagedInARow)
                continue;
            if (rc != AVERROR(EAGAIN))
                throw MediaError(MediaError::Reason::DecodeFailed, MediaError::describe(rc));

            // The decoder wants input.
            if (inputDrained)
                throw MediaError(MediaError::Reason::DecodeFailed,
                                 QStringLiteral("decoder stalled after end of input"));
            rc = av_read_frame(format.get(), packet.get());
            if (rc == AVERROR_EOF) {
                avcodec_send_packet(codec.get(), nullptr);
                inputDrained = true;
                continue;
            }
            if (rc < 0)
                throw MediaError(MediaError::Reason::DecodeFailed, MediaError::describe(rc));
            if (packet->stream_index == streamIndex) {
                rc = avcodec_send_packet(codec.get(), packet.get());
                av_packet_unref(packet.get());
                // A single damaged packet is skipped like every player does;
                // a broken container surfaces through av_read_frame instead.
                if (rc < 0 && rc != AVERROR(EAGAIN) && rc != AVERROR_INVALIDDATA)
                    throw MediaError(MediaError::Reason::DecodeFailed, MediaError::describe(rc));
            } else {
                av_packet_unref(packet.get());
            }
        }
    }
};

AudioDecoder::AudioDecoder(const QString &path, int sampleRate, MediaOrigin origin)
    : d(std::make_unique<State>())
{
    d->format = MediaInput(path);
    AVFormatContext *raw = d->format.get();

    const AVCodec *decoder = nullptr;
    int rc = av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (rc == AVERROR_STREAM_NOT_FOUND)
        throw MediaError(MediaError::Reason::NoAudioTrack,
                         QStringLiteral("no audio track in ") + QFileInfo(path).fileName());
    if (rc < 0 || !decoder)
        throw MediaError(MediaError::Reason::DecoderUnavailable,
                         rc < 0 ? MediaError::describe(rc) : QStringLiteral("no decoder for the audio track"));
    // The first audio track, as players and the waveform use it, not
    // FFmpeg's "best" guess when several exist.
    for (unsigned i = 0; i < raw->nb_streams; ++i) {
        if (raw->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            d->streamIndex = int(i);
            decoder = avcodec_find_decoder(raw->streams[i]->codecpar->codec_id);
            break;
        }
    }
    if (!decoder)
        throw MediaError(MediaError::Reason::DecoderUnavailable, QStringLiteral("no decoder for the audio track"));
    for (unsigned i = 0; i < raw->nb_streams; ++i) {
        if (int(i) != d->streamIndex)
            raw->streams[i]->discard = AVDISCARD_ALL;
    }

    d->codec.reset(avcodec_alloc_context3(decoder));
    if (!d->codec)
        throw MediaError(MediaError::Reason::DecoderUnavailable, QStringLiteral("out of memory"));
    if ((rc = avcodec_parameters_to_context(d->codec.get(), raw->streams[d->streamIndex]->codecpar)) < 0
        || (rc = avcodec_open2(d->codec.get(), decoder, nullptr)) < 0)
        throw MediaError(MediaError::Reason::DecoderUnavailable, MediaError::describe(rc));
    d->declaredSeconds = DeclaredLength::seconds(raw, raw->streams[d->streamIndex]);
    d->allowedShortfall = DeclaredLength::allowedShortfall(raw);
    d->endsInsideAFragment = origin == MediaOrigin::imported && DeclaredLength::endsInsideAFragment(d->format);
    d->outRate = sampleRate > 0 ? sampleRate : d->codec->sample_rate;
    if (d->outRate <= 0)
        throw MediaError(MediaError::Reason::DecoderUnavailable, QStringLiteral("audio track has no sample rate"));
}

AudioDecoder::~AudioDecoder() = default;

int AudioDecoder::outputSampleRate() const
{
    return d->outRate;
}
int AudioDecoder::sourceSampleRate() const
{
    return d->codec->sample_rate;
}
int AudioDecoder::sourceChannels() const
{
    return d->codec->ch_layout.nb_channels;
}
QString AudioDecoder::codecName() const
{
    return QString::fromLatin1(d->codec->codec->name);
}

double AudioDecoder::durationSeconds() const
{
    const AVStream *stream = d->format->streams[d->streamIndex];
    if (stream->duration != AV_NOPTS_VALUE)
        return double(stream->duration) * av_q2d(stream->time_base);
    if (d->format->duration != AV_NOPTS_VALUE)
        return double(d->format->duration) / AV_TIME_BASE;
    return -1.0;
}

void AudioDecoder::seek(double seconds)
{
    seconds = std::max(0.0, seconds);
    AVStream *stream = d->format->streams[d->streamIndex];
    const auto target = int64_t(seconds / av_q2d(stream->time_base));
    // Land on the packet at or before the target, then decode forward and
    // drop the samples in between.
    int rc = avformat_seek_file(d->format.get(), d->streamIndex, INT64_MIN, target, target, AVSEEK_FLAG_BACKWARD);
    if (rc < 0)
        rc = av_seek_frame(d->format.get(), d->streamIndex, target, AVSEEK_FLAG_BACKWARD);
    if (rc < 0)
        throw MediaError(MediaError::Reason::DecodeFailed, MediaError::describe(rc));
    avcodec_flush_buffers(d->codec.get());
    if (d->swr) {
        // Resampler state belongs to the old position.
        const AVSampleFormat format = d->swrFormat;
        d->swr.reset();
        d->ensureResampler(format);
    }
    d->inputDrained = false;
    d->finished = false;
    d->seeked = true;

    // Where decoding will resume: the first packet's time is only known once
    // read, so peek it and put the decoder there.
    int64_t landed = 0;
    for (;;) {
        rc = av_read_frame(d->format.get(), d->packet.get());
        if (rc < 0) {
            // Seeking beyond the end: nothing more to read.
            avcodec_send_packet(d->codec.get(), nullptr);
            d->inputDrained = true;
            d->skipSamples = 0;
            return;
        }
        if (d->packet->stream_index == d->streamIndex)
            break;
        av_packet_unref(d->packet.get());
    }
    const int64_t pts = d->packet->pts != AV_NOPTS_VALUE ? d->packet->pts : d->packet->dts;
    if (pts != AV_NOPTS_VALUE) {
        const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
        landed = pts - start;
    }
    rc = avcodec_send_packet(d->codec.get(), d->packet.get());
    av_packet_unref(d->packet.get());
    if (rc < 0 && rc != AVERROR_INVALIDDATA)
        throw MediaError(MediaError::Reason::DecodeFailed, MediaError::describe(rc));
    const double landedSeconds = std::max(0.0, double(landed) * av_q2d(stream->time_base));
    d->skipSamples = std::max<int64_t>(0, std::llround((seconds - landedSeconds) * d->outRate));
}

bool AudioDecoder::readInt16(std::vector<int16_t> &out)
{
    return d->read(out, AV_SAMPLE_FMT_S16);
}
bool AudioDecoder::readFloat(std::vector<float> &out)
{
    return d->read(out, AV_SAMPLE_FMT_FLT);
}

size_t AudioDecoder::estimatedSampleCount() const
{
    const double seconds = durationSeconds();
    if (!(seconds > 0))
        return 0;
    // A little headroom for the resampler's tail and rounding.
    const double estimate = std::ceil(seconds * d->outRate) + double(d->outRate) / 10;
    return estimate < double(kMaxReservedSamples) ? size_t(estimate) : kMaxReservedSamples;
}

std::vector<float> AudioDecoder::decodeAllFloat(const QString &path, int sampleRate, MediaOrigin origin)
{
    AudioDecoder decoder(path, sampleRate, origin);
    std::vector<float> samples;
    samples.reserve(decoder.estimatedSampleCount());
    while (decoder.readFloat(samples)) {}
    return samples;
}

} // namespace Corvane
