/*
 * Plays a decoded file into the sink from a worker thread that never touches the object itself.
 * start() ends any earlier run, decodes on the calling thread, then launches the worker; the two
 * sides share only a stop flag and a running flag. The end handler is called when the samples run
 * out, not after a stop.
 */
#include "Platform/Speech/FileSpeechAudioSource.h"

#include "Platform/Speech/SpeechAudioFile.h"
#include "Platform/Speech/SpeechError.h"
#include "Platform/Speech/SpeechPipeline.h"

#include <chrono>

namespace Corvane {

// A negative or NaN factor becomes 0, which turns pacing off.
FileSpeechAudioSource::FileSpeechAudioSource(QString path, double speedFactor)
    : m_path(std::move(path))
    , m_speedFactor(speedFactor > 0 ? speedFactor : 0)
    , m_stop(std::make_shared<std::atomic<bool>>(false))
    , m_running(std::make_shared<std::atomic<bool>>(false))
{
}

FileSpeechAudioSource::~FileSpeechAudioSource()
{
    stop();
}

void FileSpeechAudioSource::start(Sink sink, EndHandler onEnd)
{
    stop();
    std::vector<float> samples;
    try {
        samples = SpeechAudioFile::read(m_path);
    } catch (const SpeechError &error) {
        throw SpeechError(SpeechError::Code::CaptureFailed, error.message());
    }

    // Fresh flags: a worker detached by stop() still reads the old one, which must stay true.
    m_stop = std::make_shared<std::atomic<bool>>(false);
    m_running = std::make_shared<std::atomic<bool>>(true);
    m_thread = std::thread([samples = std::move(samples), sink = std::move(sink), onEnd = std::move(onEnd),
                            stop = m_stop, running = m_running, factor = m_speedFactor] {
        using Clock = std::chrono::steady_clock;
        constexpr std::size_t chunk = SpeechPipeline::sampleRate / 10;
        const auto begin = Clock::now();
        for (std::size_t at = 0; at < samples.size() && !stop->load(); at += chunk) {
            const std::size_t length = std::min(chunk, samples.size() - at);
            // Due times count from the beginning, so delays do not add up: at factor 4 the chunk
            // 0.2 s in is due after 50 ms.
            if (factor > 0) {
                // Each chunk is due when its audio would have been spoken.
                const auto due = begin
                    + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(double(at) / SpeechPipeline::sampleRate / factor));
                while (!stop->load() && Clock::now() < due)
                    std::this_thread::sleep_for(
                        std::min<Clock::duration>(due - Clock::now(), std::chrono::milliseconds(10)));
                if (stop->load())
                    break;
            }
            sink(std::span<const float>(samples.data() + at, length));
        }
        running->store(false);
        if (!stop->load() && onEnd)
            onEnd(QString());
    });
}

void FileSpeechAudioSource::stop()
{
    m_stop->store(true);
    // A sink may call stop() on the worker thread, which cannot join itself.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
    else if (m_thread.joinable())
        m_thread.detach();
    m_running->store(false);
}

bool FileSpeechAudioSource::isRunning() const
{
    return m_running->load();
}

} // namespace Corvane
