/*
 * Buffers incoming mono floats, cuts them into encoder-sized frames and passes the resulting AAC
 * packets to FFmpeg's MP4 muxer. open() builds the container, encoder and reusable frame and
 * packet; write() then drives encodeFrame(), which drains the encoder after each frame, and
 * flushFragment() pushes finished fragments to disk. finish() encodes the remainder, drains the
 * encoder, writes the trailer and releases everything. A failure at any step goes through fail(),
 * whose flag stops later writes and makes finish() return false.
 */
#include "Platform/Media/AacFileWriter.h"

#include "Platform/AppPaths.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cerrno>
#include <cstring>
#include "Platform/Media/FfmpegLibraries.h" // last: redirects the FFmpeg calls above

namespace Corvane {

namespace {

QString averror(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

} // namespace

AacFileWriter::AacFileWriter() = default;

AacFileWriter::~AacFileWriter()
{
    if (m_format && !m_finished)
        finish();
    close();
}

double AacFileWriter::secondsWritten() const
{
    // Counts accepted samples, including those still waiting in m_pending: 66150 samples at 44100
    // Hz give 1.5 seconds.
    return double(m_samplesIn) / double(m_options.sampleRate);
}

bool AacFileWriter::fail(const QString &what, int code)
{
    // Only the first failure is kept, since later ones are often its consequences. A code of 0
    // means FFmpeg gave no reason, so the text stands alone.
    if (!m_failed) {
        m_failed = true;
        m_error = code ? QStringLiteral("%1: %2").arg(what, averror(code)) : what;
    }
    // Always false, so callers can fail and return in one statement.
    return false;
}

// Releases everything without encoding or writing a trailer. The pointers end up null, so it can
// run after a partly completed open() and again from the destructor.
void AacFileWriter::close()
{
    // avformat_free_context() does not close the output, so pb has to be closed first.
    if (m_format) {
        if (m_format->pb)
            avio_closep(&m_format->pb);
        avformat_free_context(m_format);
        m_format = nullptr;
    }
    avcodec_free_context(&m_codec);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    // The stream belongs to the format context and was freed with it; only the pointer is cleared.
    m_stream = nullptr;
}

bool AacFileWriter::open(const QString &path, const Options &options)
{
    close();
    m_options = options;
    m_path = path;
    m_error.clear();
    m_failed = m_finished = m_result = false;
    m_samplesIn = m_nextPts = m_samplesSinceFragment = 0;
    m_pending.clear();

    // A file left at this name belongs to nobody: the new capture replaces it.
    QFile::remove(path);

    const QByteArray file = QFile::encodeName(path);
    // Naming the muxer means the container does not depend on the path's extension.
    int rc = avformat_alloc_output_context2(&m_format, nullptr, "ipod", file.constData());
    if (rc < 0 || !m_format) {
        fail(QStringLiteral("could not set up the m4a container"), rc);
        close();
        return false;
    }
    const AVCodec *encoder = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!encoder) {
        fail(QStringLiteral("no AAC encoder available"), 0);
        close();
        return false;
    }
    m_stream = avformat_new_stream(m_format, nullptr);
    m_codec = avcodec_alloc_context3(encoder);
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (!m_stream || !m_codec || !m_frame || !m_packet) {
        fail(QStringLiteral("out of memory setting up the AAC encoder"), AVERROR(ENOMEM));
        close();
        return false;
    }
    m_codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    m_codec->sample_rate = options.sampleRate;
    av_channel_layout_default(&m_codec->ch_layout, 1);
    if (options.bitRate > 0)
        m_codec->bit_rate = options.bitRate;
    m_codec->time_base = AVRational{1, options.sampleRate};
    // Has to be set before avcodec_open2(): such a container stores the codec setup in its header,
    // not in the packets.
    if (m_format->oformat->flags & AVFMT_GLOBALHEADER)
        m_codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary *encoderOptions = nullptr;
    if (options.quickEncoding)
        av_dict_set(&encoderOptions, "aac_coder", "fast", 0);
    rc = avcodec_open2(m_codec, encoder, &encoderOptions);
    // avcodec_open2() leaves options it did not recognise in the dictionary, so it is freed on
    // success and failure alike.
    av_dict_free(&encoderOptions);
    if (rc < 0) {
        fail(QStringLiteral("could not open the AAC encoder"), rc);
        close();
        return false;
    }
    if ((rc = avcodec_parameters_from_context(m_stream->codecpar, m_codec)) < 0) {
        fail(QStringLiteral("could not describe the AAC track"), rc);
        close();
        return false;
    }
    // Only a request: the muxer may pick another time base while writing the header, which is why
    // drainPackets() rescales every packet.
    m_stream->time_base = m_codec->time_base;

    // A capture is the user's alone: the file is private before any audio reaches it.
    rc = AppPaths::makePrivateFile(path) ? avio_open(&m_format->pb, file.constData(), AVIO_FLAG_WRITE) : AVERROR(errno);
    if (rc < 0) {
        fail(QStringLiteral("could not create %1").arg(path), rc);
        close();
        return false;
    }
    // Fragments are cut by us (once per fragmentDuration) rather than by the
    // muxer, so what reaches the disk is predictable; the empty moov up front
    // makes every fragment self-describing.
    AVDictionary *muxerOptions = nullptr;
    av_dict_set(&muxerOptions, "movflags", "+frag_custom+empty_moov+default_base_moof", 0);
    rc = avformat_write_header(m_format, &muxerOptions);
    av_dict_free(&muxerOptions);
    if (rc < 0) {
        fail(QStringLiteral("could not write the m4a header"), rc);
        close();
        QFile::remove(path);
        return false;
    }
    // Puts the header on disk before any audio arrives.
    avio_flush(m_format->pb);

    m_frame->format = AV_SAMPLE_FMT_FLTP;
    m_frame->sample_rate = options.sampleRate;
    av_channel_layout_default(&m_frame->ch_layout, 1);
    return true;
}

bool AacFileWriter::drainPackets()
{
    for (;;) {
        int rc = avcodec_receive_packet(m_codec, m_packet);
        // Neither code is an error: EAGAIN means the encoder wants another frame, EOF that it is
        // empty after the final flush.
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return true;
        if (rc < 0)
            return fail(QStringLiteral("AAC encoding failed"), rc);
        av_packet_rescale_ts(m_packet, m_codec->time_base, m_stream->time_base);
        m_packet->stream_index = m_stream->index;
        // Takes over the packet's data and leaves m_packet blank for the next round, so no unref
        // is needed.
        rc = av_interleaved_write_frame(m_format, m_packet);
        if (rc < 0)
            return fail(QStringLiteral("writing %1 failed").arg(m_path), rc);
    }
}

bool AacFileWriter::encodeFrame(const float *samples, int count)
{
    // av_frame_unref() after each send clears the frame's format too.
    m_frame->format = AV_SAMPLE_FMT_FLTP;
    m_frame->sample_rate = m_options.sampleRate;
    av_channel_layout_default(&m_frame->ch_layout, 1);
    m_frame->nb_samples = count;
    int rc = av_frame_get_buffer(m_frame, 0);
    if (rc < 0)
        return fail(QStringLiteral("out of memory encoding audio"), rc);
    // Mono planar float has a single plane, so all samples go into data[0].
    std::memcpy(m_frame->data[0], samples, size_t(count) * sizeof(float));
    // Timestamps count samples, matching the encoder's 1/sampleRate time base: full frames of 1024
    // start at 0, 1024, 2048.
    m_frame->pts = m_nextPts;
    m_nextPts += count;
    rc = avcodec_send_frame(m_codec, m_frame);
    av_frame_unref(m_frame);
    if (rc < 0)
        return fail(QStringLiteral("AAC encoding failed"), rc);
    return drainPackets();
}

bool AacFileWriter::flushFragment()
{
    // A null packet asks the muxer to close the current fragment now.
    const int rc = av_write_frame(m_format, nullptr);
    if (rc < 0)
        return fail(QStringLiteral("writing %1 failed").arg(m_path), rc);
    avio_flush(m_format->pb);
    // avio_flush() returns nothing; a failed disk write shows only in pb->error.
    if (m_format->pb->error < 0)
        return fail(QStringLiteral("writing %1 failed").arg(m_path), m_format->pb->error);
    return true;
}

bool AacFileWriter::write(const float *samples, size_t count)
{
    if (!m_format || m_finished)
        return fail(QStringLiteral("the audio file is not open"), 0);
    if (m_failed)
        return false;
    m_samplesIn += int64_t(count);
    m_pending.insert(m_pending.end(), samples, samples + count);
    const int frameSize = m_codec->frame_size > 0 ? m_codec->frame_size : 1024;
    size_t offset = 0;
    // Only whole frames are encoded here. With 1500 samples pending and a frame size of 1024, one
    // frame goes out and 476 wait for the next call or finish().
    while (m_pending.size() - offset >= size_t(frameSize)) {
        if (!encodeFrame(m_pending.data() + offset, frameSize))
            return false;
        offset += size_t(frameSize);
        m_samplesSinceFragment += frameSize;
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + std::ptrdiff_t(offset));
    // 500 ms at 44100 Hz is 22050 samples, reached after 22 frames of 1024 (22528). The test runs
    // once per call, after the loop, so one large write is not split into several fragments.
    const int64_t fragmentSamples = int64_t(m_options.fragmentDuration.count()) * m_options.sampleRate / 1000;
    if (m_samplesSinceFragment >= fragmentSamples) {
        m_samplesSinceFragment = 0;
        return flushFragment();
    }
    return true;
}

bool AacFileWriter::finish()
{
    if (m_finished)
        return m_result;
    m_finished = true;
    if (!m_format) {
        fail(QStringLiteral("the audio file is not open"), 0);
        return m_result = false;
    }
    bool ok = !m_failed;
    if (ok && !m_pending.empty()) {
        // The encoder takes a short last frame.
        ok = encodeFrame(m_pending.data(), int(m_pending.size()));
        m_pending.clear();
    }
    if (ok) {
        // A null frame tells the encoder that input has ended and releases the packets it still
        // holds. It must follow the short last frame, as no frame is accepted afterwards.
        const int rc = avcodec_send_frame(m_codec, nullptr);
        ok = rc >= 0 ? drainPackets() : fail(QStringLiteral("AAC encoder flush failed"), rc);
    }
    // The trailer is written even after a failure so that what reached the
    // disk stays as readable as possible; the result still says it failed.
    const int rc = av_write_trailer(m_format);
    if (rc < 0)
        ok = fail(QStringLiteral("writing the index of %1 failed").arg(m_path), rc);
    avio_flush(m_format->pb);
    if (m_format->pb->error < 0)
        ok = fail(QStringLiteral("writing %1 failed").arg(m_path), m_format->pb->error);
    // Closed here rather than in close(), which ignores the return code, so that an error on
    // closing still counts in the result.
    const int closeRc = avio_closep(&m_format->pb);
    if (closeRc < 0)
        ok = fail(QStringLiteral("closing %1 failed").arg(m_path), closeRc);
    close();
    m_result = ok;
    return ok;
}

} // namespace Corvane
