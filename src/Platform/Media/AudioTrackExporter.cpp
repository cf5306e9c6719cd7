/*
 * Writes one audio track to an .m4a file by one of two routes, chosen after a first look at the
 * source's codec. AAC packets go straight from demuxer to muxer with their timestamps rescaled,
 * while other codecs pass through AudioDecoder and AacFileWriter in chunks. Both routes report
 * failure by throwing, and exportM4a alone removes the unfinished destination, so remux and
 * transcode can throw at any point without cleaning up the file themselves.
 */
#include "Platform/Media/AudioTrackExporter.h"

#include "Platform/AppPaths.h"
#include "Platform/Media/AacFileWriter.h"
#include "Platform/Media/AudioDecoder.h"
#include "Platform/Media/DeclaredLength.h"
#include "Platform/Media/EarlyEnd.h"
#include "Platform/Media/MediaError.h"
#include "Platform/Media/MediaInput.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <algorithm>
#include <memory>
#include "Platform/Media/FfmpegLibraries.h" // last: redirects the FFmpeg calls above

namespace Corvane {

namespace {

// Frees a muxer context on every way out of remux. avformat_free_context does not close the output
// file, so that has to come first. After a successful remux pb is already null and only the
// context is freed.
struct OutputFreer
{
    void operator()(AVFormatContext *c) const
    {
        if (c && c->pb && !(c->oformat->flags & AVFMT_NOFILE))
            avio_closep(&c->pb);
        avformat_free_context(c);
    }
};

// Takes the lowest-numbered audio stream. exportM4a and remux open the source separately and both
// ask here, so the codec that was tested belongs to the track that gets copied.
int firstAudioStream(const AVFormatContext *format, const QString &path)
{
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            return int(i);
    }
    throw MediaError(MediaError::Reason::NoAudioTrack,
                     QStringLiteral("no audio track in ") + QFileInfo(path).fileName());
}

// Only negative values are errors in FFmpeg: avformat_write_header may return 1 on success, so a
// test against 0 would refuse good files.
void check(int rc, MediaError::Reason reason)
{
    if (rc < 0)
        throw MediaError(reason, MediaError::describe(rc));
}

} // namespace

void AudioTrackExporter::exportM4a(const QString &source, const QString &destination, MediaOrigin origin)
{
    try {
        bool isAac = false;
        {
            // The inner scope ends this input before either route opens the source again.
            MediaInput input(source);
            const int index = firstAudioStream(input.get(), source);
            isAac = input->streams[index]->codecpar->codec_id == AV_CODEC_ID_AAC;
        }
        if (isAac)
            remux(source, destination, origin);
        else
            transcode(source, destination, origin);
    } catch (...) {
        // Runs for every failure, even one raised before the destination was opened, so a file
        // that already stood at that path is removed as well.
        QFile::remove(destination);
        throw;
    }
}

void AudioTrackExporter::remux(const QString &source, const QString &destination, MediaOrigin origin)
{
    MediaInput input(source);
    const int index = firstAudioStream(input.get(), source);
    AVStream *in = input->streams[index];

    AVFormatContext *rawOut = nullptr;
    const QByteArray outPath = QFile::encodeName(destination);
    check(avformat_alloc_output_context2(&rawOut, nullptr, "ipod", outPath.constData()),
          MediaError::Reason::EncodeFailed);
    std::unique_ptr<AVFormatContext, OutputFreer> output(rawOut);

    AVStream *out = avformat_new_stream(rawOut, nullptr);
    if (!out)
        throw MediaError(MediaError::Reason::EncodeFailed, QStringLiteral("cannot add an audio stream"));
    check(avcodec_parameters_copy(out->codecpar, in->codecpar), MediaError::Reason::EncodeFailed);
    // A codec tag belongs to the source's container and may be invalid in this one; 0 lets the
    // muxer choose its own.
    out->codecpar->codec_tag = 0;
    out->time_base = in->time_base;

    // The extracted audio becomes a recording of the library: private to the user.
    check(AppPaths::makePrivateFile(destination) ? avio_open(&rawOut->pb, outPath.constData(), AVIO_FLAG_WRITE)
                                                 : AVERROR(errno),
          MediaError::Reason::EncodeFailed);
    check(avformat_write_header(rawOut, nullptr), MediaError::Reason::EncodeFailed);

    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    // The length declared up front (see AudioDecoder).
    const std::optional<double> declared = DeclaredLength::seconds(input.get(), in);
    const double allowedShortfall = DeclaredLength::allowedShortfall(input.get());
    // Asked only for imported files; an own recording cut inside a fragment is copied up to the
    // cut.
    const bool cutInAFragment = origin == MediaOrigin::imported && DeclaredLength::endsInsideAFragment(input);
    const int64_t start = in->start_time != AV_NOPTS_VALUE ? in->start_time : 0;
    int64_t reached = 0; // the end of the last packet copied, in the track's time base
    for (;;) {
        int rc = av_read_frame(input.get(), packet.get());
        if (rc == AVERROR_EOF)
            break;
        check(rc, MediaError::Reason::DecodeFailed);
        if (packet->stream_index == index) {
            // Some packets carry no presentation time; the decoding time then stands in for it.
            // With start 1024, a packet at 2048 lasting 1024 reaches 2048 units. The maximum keeps
            // packets that arrive out of order from moving the end back.
            const int64_t at = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            if (at != AV_NOPTS_VALUE)
                reached = std::max(reached, at - start + std::max<int64_t>(packet->duration, 0));
            // avformat_write_header may replace the time base requested above, so the output's is
            // read again here. `reached` has to be taken first, while the packet is still in
            // source units.
            av_packet_rescale_ts(packet.get(), in->time_base, out->time_base);
            packet->stream_index = 0;
            packet->pos = -1;
            check(av_interleaved_write_frame(rawOut, packet.get()), MediaError::Reason::EncodeFailed);
        }
        // Releases the packets of other streams; one that was written has already been taken over
        // by the muxer and is blank here.
        av_packet_unref(packet.get());
    }
    // The copy is refused as the decoder refuses the track: a file cut short
    // is not a whole sound track.
    const double readable = double(reached) * av_q2d(in->time_base);
    // A file that declares 10.0 s and reads to 4.9 s is 5.1 s short, beyond the 0.5 s slack, and
    // is refused.
    if (declared && EarlyEnd::fallsShort(readable, *declared, allowedShortfall))
        throw MediaError(MediaError::Reason::EndsEarly, EarlyEnd{readable, declared}.describe());
    if (cutInAFragment)
        throw MediaError(MediaError::Reason::EndsEarly, EarlyEnd{readable, std::nullopt}.describe());
    check(av_write_trailer(rawOut), MediaError::Reason::EncodeFailed);
    // Closed here rather than left to OutputFreer, which ignores the result: a failure to write
    // the last buffered bytes must fail the export.
    check(avio_closep(&rawOut->pb), MediaError::Reason::EncodeFailed);
}

void AudioTrackExporter::transcode(const QString &source, const QString &destination, MediaOrigin origin)
{
    // Opened before the writer, so a source that cannot be decoded fails before the writer opens
    // the destination. The rate must equal options.sampleRate, or the sound would play at the
    // wrong speed.
    AudioDecoder decoder(source, 44100, origin);
    AacFileWriter writer;
    AacFileWriter::Options options;
    options.sampleRate = 44100;
    if (!writer.open(destination, options))
        throw MediaError(MediaError::Reason::EncodeFailed, writer.errorString());
    std::vector<float> chunk;
    for (;;) {
        chunk.clear();
        const bool more = decoder.readFloat(chunk);
        // Written before `more` is tested, so samples delivered along with the final false are
        // kept. readFloat appends, hence the clear on each round.
        if (!chunk.empty() && !writer.write(chunk.data(), chunk.size()))
            throw MediaError(MediaError::Reason::EncodeFailed, writer.errorString());
        if (!more)
            break;
    }
    if (!writer.finish())
        throw MediaError(MediaError::Reason::EncodeFailed, writer.errorString());
}

} // namespace Corvane
