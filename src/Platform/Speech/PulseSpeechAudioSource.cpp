/*
 * Captures from a PulseAudio source, converts each delivery to the pipeline's rate and hands it to
 * the sink within the stream's callback. start() builds one capture holding stream, converter and
 * handlers, and keeps it only if the stream starts. The mutex and the ended flag make the end
 * final: after stop() or the first stream error neither handler is called again.
 */
#include "Platform/Speech/PulseSpeechAudioSource.h"

#include "Platform/Audio/PulseContext.h"
#include "Platform/Audio/PulseRecordStream.h"
#include "Platform/Speech/SpeechError.h"
#include "Platform/Speech/SpeechPipeline.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <atomic>
#include <mutex>
#include <vector>
#include "Platform/Media/FfmpegLibraries.h" // last: redirects the FFmpeg calls above

namespace Corvane {

namespace {

// Converts the capture rate to the pipeline's rate, chunk by chunk.
class Resampler
{
public:
    Resampler(int inputRate, int outputRate)
    {
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        SwrContext *raw = nullptr;
        if (swr_alloc_set_opts2(&raw, &mono, AV_SAMPLE_FMT_FLT, outputRate, &mono, AV_SAMPLE_FMT_FLT, inputRate, 0,
                                nullptr)
                < 0
            || swr_init(raw) < 0) {
            // A constructor that throws gets no destructor call, so the context is freed here.
            swr_free(&raw);
            throw SpeechError(SpeechError::Code::CaptureFailed,
                              QStringLiteral("The audio converter could not be set up."));
        }
        m_context = raw;
    }
    ~Resampler() { swr_free(&m_context); }
    Resampler(const Resampler &) = delete;
    Resampler &operator=(const Resampler &) = delete;

    // The span points into m_output and holds only until the next call.
    std::span<const float> convert(const float *samples, std::size_t count)
    {
        const int capacity = swr_get_out_samples(m_context, int(count));
        m_output.resize(std::size_t(std::max(capacity, 0)));
        auto *out = reinterpret_cast<uint8_t *>(m_output.data());
        const auto *in = reinterpret_cast<const uint8_t *>(samples);
        const int produced = swr_convert(m_context, &out, capacity, &in, int(count));
        return {m_output.data(), std::size_t(std::max(produced, 0))};
    }

private:
    SwrContext *m_context = nullptr;
    std::vector<float> m_output;
};

} // namespace

struct PulseSpeechAudioSource::Capture
{
    std::unique_ptr<PulseRecordStream> stream;
    // Guards the sink against a stop() racing a delivery on PulseAudio's thread.
    std::mutex mutex;
    Resampler resampler{PulseRecordStream::kSampleRate, SpeechPipeline::sampleRate};
    Sink sink;
    EndHandler onEnd;
    // Set by stop() or the first error; atomic because isRunning() reads it without the mutex.
    std::atomic<bool> ended{false};
};

PulseSpeechAudioSource::PulseSpeechAudioSource(QString sourceName, std::shared_ptr<PulseContext> context)
    : m_sourceName(std::move(sourceName))
    , m_context(std::move(context))
{
}

PulseSpeechAudioSource::~PulseSpeechAudioSource()
{
    stop();
}

void PulseSpeechAudioSource::start(Sink sink, EndHandler onEnd)
{
    stop();
    auto capture = std::make_unique<Capture>();
    capture->sink = std::move(sink);
    capture->onEnd = std::move(onEnd);
    capture->stream = std::make_unique<PulseRecordStream>(m_context);
    // Callbacks may come before m_capture is set; the address stays the same when the pointer
    // moves.
    Capture *c = capture.get();
    const bool ok = c->stream->start(
        m_sourceName,
        [c](const float *samples, size_t count, std::chrono::microseconds) {
            // The sink runs with the mutex held, and stop() takes it too, so the sink must not
            // call stop().
            std::lock_guard lock(c->mutex);
            if (c->sink && !c->ended.load())
                c->sink(c->resampler.convert(samples, count));
        },
        [c](const QString &message) {
            std::lock_guard lock(c->mutex);
            // exchange() lets only the first message through, and none after stop().
            if (!c->ended.exchange(true) && c->onEnd)
                c->onEnd(message);
        });
    if (!ok) {
        const QString device = m_sourceName.isEmpty() ? QStringLiteral("the default microphone") : m_sourceName;
        throw SpeechError(SpeechError::Code::CaptureFailed,
                          QStringLiteral("Cannot capture audio from %1: %2").arg(device, c->stream->errorString()));
    }
    m_capture = std::move(capture);
}

void PulseSpeechAudioSource::stop()
{
    if (!m_capture)
        return;
    {
        // Waits for a delivery in progress; later ones see the flag and skip the sink.
        std::lock_guard lock(m_capture->mutex);
        m_capture->ended = true;
    }
    // Outside the lock, so a callback waiting for it can finish; the capture goes last because
    // callbacks hold its address.
    m_capture->stream->stop();
    m_capture.reset();
}

bool PulseSpeechAudioSource::isRunning() const
{
    // After a stream error the capture stays until stop() or the next start(), hence the flag.
    return m_capture && m_capture->stream->isActive() && !m_capture->ended.load();
}

} // namespace Corvane
