/*
 * Changes the tempo of interleaved float audio with FFmpeg's atempo filter. Each block passes from
 * a source through the filter to a sink, and whatever is ready is appended to the caller's vector.
 * The graph is built on the first block that needs it and dropped by a tempo change, reset or
 * flush. Call flush after the last block, since the filter holds samples back.
 */
#include "Platform/Media/TimeStretcher.h"

#include "Platform/Media/AvFilterLibrary.h"
#include "Platform/Media/MediaError.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
}

#include <cstring>
#include "Platform/Media/FfmpegLibraries.h" // last: redirects the FFmpeg calls above

namespace Corvane {

// Owns the graph and a reusable output frame. The source and sink belong to the graph and are
// freed with it.
struct TimeStretcher::Graph
{
    const AvFilterLibrary &filters = AvFilterLibrary::get();
    AVFilterGraph *graph = nullptr;
    AVFilterContext *source = nullptr;
    AVFilterContext *sink = nullptr;
    AVFrame *frame = av_frame_alloc();

    ~Graph()
    {
        filters.graph_free(&graph);
        av_frame_free(&frame);
    }
};

namespace {

void check(int rc)
{
    if (rc < 0)
        throw MediaError(MediaError::Reason::DecodeFailed, MediaError::describe(rc));
}

} // namespace

TimeStretcher::TimeStretcher(int sampleRate, int channels)
    : m_sampleRate(sampleRate)
    , m_channels(channels)
{
}

// Defined here because destroying m_graph needs the complete Graph type.
TimeStretcher::~TimeStretcher() = default;

void TimeStretcher::setTempo(double tempo)
{
    if (tempo == m_tempo)
        return;
    // Dropping the graph discards samples still inside it; flush first to keep them.
    m_tempo = tempo;
    m_graph.reset();
}

void TimeStretcher::reset()
{
    m_graph.reset();
}

void TimeStretcher::rebuild()
{
    auto g = std::make_unique<Graph>();
    const AvFilterLibrary &filters = g->filters;
    g->graph = filters.graph_alloc();
    if (!g->graph || !g->frame)
        throw MediaError(MediaError::Reason::DecodeFailed, QStringLiteral("out of memory"));

    AVChannelLayout layout{};
    av_channel_layout_default(&layout, m_channels);
    char layoutName[64] = {};
    av_channel_layout_describe(&layout, layoutName, sizeof layoutName);
    // For 48000 Hz stereo:
    // "sample_rate=48000:sample_fmt=flt:channel_layout=stereo:time_base=1/48000". Timestamps thus
    // count frames.
    const QByteArray args = QStringLiteral("sample_rate=%1:sample_fmt=flt:channel_layout=%2:time_base=1/%1")
                                .arg(m_sampleRate)
                                .arg(QString::fromLatin1(layoutName))
                                .toLatin1();
    check(filters.graph_create_filter(&g->source, filters.get_by_name("abuffer"), "in", args.constData(), nullptr,
                                      g->graph));
    check(filters.graph_create_filter(&g->sink, filters.get_by_name("abuffersink"), "out", nullptr, nullptr, g->graph));
    const AVSampleFormat formats[] = {AV_SAMPLE_FMT_FLT, AV_SAMPLE_FMT_NONE};
    check(av_opt_set_int_list(g->sink, "sample_fmts", formats, AV_SAMPLE_FMT_NONE, AV_OPT_SEARCH_CHILDREN));

    // Named from outside the parsed chain: the source's output feeds its input, and its output
    // feeds the sink.
    AVFilterInOut *outputs = filters.inout_alloc();
    AVFilterInOut *inputs = filters.inout_alloc();
    outputs->name = av_strdup("in");
    outputs->filter_ctx = g->source;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = g->sink;
    const QByteArray description = QStringLiteral("atempo=%1").arg(m_tempo, 0, 'f', 6).toLatin1();
    const int rc = filters.graph_parse_ptr(g->graph, description.constData(), &inputs, &outputs, nullptr);
    // Freed before rc is checked, so a parse error leaks neither list.
    filters.inout_free(&inputs);
    filters.inout_free(&outputs);
    check(rc);
    check(filters.graph_config(g->graph, nullptr));
    // Stored only once configured, so a failed build leaves m_graph empty.
    m_graph = std::move(g);
    m_pts = 0;
}

void TimeStretcher::drain(std::vector<float> &out)
{
    for (;;) {
        const int rc = m_graph->filters.buffersink_get_frame(m_graph->sink, m_graph->frame);
        // EAGAIN means the filter wants more input; EOF follows a flush.
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return;
        check(rc);
        // nb_samples counts per channel: 1024 stereo samples are 2048 floats, all in data[0]
        // because the format is interleaved.
        const size_t values = size_t(m_graph->frame->nb_samples) * size_t(m_channels);
        const auto *data = reinterpret_cast<const float *>(m_graph->frame->data[0]);
        out.insert(out.end(), data, data + values);
        av_frame_unref(m_graph->frame);
    }
}

void TimeStretcher::process(const float *in, size_t frames, std::vector<float> &out)
{
    if (frames == 0)
        return;
    // Normal tempo copies the input straight through, without a graph.
    if (m_tempo == 1.0) {
        out.insert(out.end(), in, in + frames * size_t(m_channels));
        return;
    }
    if (!m_graph)
        rebuild();
    AVFrame *frame = av_frame_alloc();
    frame->format = AV_SAMPLE_FMT_FLT;
    frame->sample_rate = m_sampleRate;
    av_channel_layout_default(&frame->ch_layout, m_channels);
    frame->nb_samples = int(frames);
    frame->pts = m_pts;
    // The next block starts where this one ends: after 1024 frames, at 1024.
    m_pts += (long long)frames;
    int rc = av_frame_get_buffer(frame, 0);
    if (rc >= 0) {
        std::memcpy(frame->data[0], in, frames * size_t(m_channels) * sizeof(float));
        rc = m_graph->filters.buffersrc_add_frame(m_graph->source, frame);
    }
    // Freed before check can throw.
    av_frame_free(&frame);
    check(rc);
    drain(out);
}

void TimeStretcher::flush(std::vector<float> &out)
{
    if (!m_graph)
        return;
    // A null frame marks the end of input, making the filter release its tail.
    check(m_graph->filters.buffersrc_add_frame(m_graph->source, nullptr));
    drain(out);
    // An ended graph takes no more input, so the next block needs a new one.
    m_graph.reset();
}

} // namespace Corvane
