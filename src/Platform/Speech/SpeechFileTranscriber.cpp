#include "Platform/Speech/SpeechFileTranscriber.h"

#include "Platform/Speech/SpeechAudioFile.h"
#include "Platform/Speech/SpeechError.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace Corvane::SpeechFileTranscriber {

namespace {

// The work shared by the reading thread and the decoding workers.
class ChunkQueue
{
public:
    ChunkQueue(const SpeechPipeline &pipeline, const SpeechDecodingOptions &options,
               const SpeechPipeline::ProgressCallback &onProgress, const SpeechPipeline::CancelCheck &isCancelled)
        : m_pipeline(pipeline)
        , m_options(options)
        , m_onProgress(onProgress)
        , m_isCancelled(isCancelled)
        , m_split(pipeline.workSplit())
        , m_capacity(std::size_t(m_split.workers))
    {
    }

    bool stopped() const { return m_failed.load() || (m_isCancelled && m_isCancelled()); }

    // Reading side: waits while every worker has a chunk waiting.
    void put(SpeechAudioChunker::Chunk chunk)
    {
        std::unique_lock lock(m_mutex);
        if (m_workers.empty())
            startWorker(lock);
        m_roomOrStop.wait(lock, [this] { return m_queue.size() < m_capacity || m_failed.load(); });
        if (m_failed.load())
            throw SpeechError(SpeechError::Code::Cancelled, QStringLiteral("Transcription stopped."));
        m_queue.push_back({m_nextIndex++, std::move(chunk)});
        // Another worker only when the ones there are all busy.
        if (m_idle == 0 && m_workers.size() < m_capacity)
            startWorker(lock);
        m_workOrEnd.notify_one();
    }

    // Ends the input, waits for the workers and rethrows the first failure.
    void finish(std::exception_ptr readingFailure)
    {
        {
            std::lock_guard lock(m_mutex);
            m_inputDone = true;
            if (readingFailure && !m_failure) {
                m_failure = readingFailure;
                m_failed = true;
            }
        }
        m_workOrEnd.notify_all();
        m_roomOrStop.notify_all();
        for (std::thread &worker : m_workers)
            worker.join();
        m_workers.clear();
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

    // Results in time order, segment times counted from the file's start.
    QList<SpeechResult> results() const
    {
        QList<SpeechResult> all;
        for (const auto &[index, chunk] : m_results)
            all.append(chunk);
        return all;
    }

private:
    struct Item
    {
        std::size_t index = 0;
        SpeechAudioChunker::Chunk chunk;
    };

    void startWorker(std::unique_lock<std::mutex> &)
    {
        m_workers.emplace_back([this] { work(); });
    }

    void work()
    {
        SpeechPipeline::DecodingState state;
        const SpeechPipeline::CancelCheck stop = [this] { return stopped(); };
        std::unique_lock lock(m_mutex);
        for (;;) {
            ++m_idle;
            m_workOrEnd.wait(lock, [this] { return !m_queue.empty() || m_inputDone || m_failed.load(); });
            --m_idle;
            if (m_failed.load() || m_queue.empty())
                return;
            Item item = std::move(m_queue.front());
            m_queue.pop_front();
            m_roomOrStop.notify_one();
            lock.unlock();

            QList<SpeechResult> decoded;
            std::exception_ptr failure;
            try {
                if (!state)
                    state = m_pipeline.makeDecodingState();
                decoded = m_pipeline.transcribe(item.chunk.samples, m_options, m_onProgress, stop, state.get(),
                                                m_split.threadsPerWorker);
                item.chunk.samples = {};
                const auto offset = float(item.chunk.offsetSeconds());
                for (SpeechResult &result : decoded) {
                    for (SpeechSegment &segment : result.segments) {
                        segment.startSeconds += offset;
                        segment.endSeconds += offset;
                    }
                }
            } catch (...) {
                failure = std::current_exception();
            }

            lock.lock();
            if (failure) {
                // The first failure wins; the passes it stopped report
                // cancellation, which is not the cause.
                if (!m_failure)
                    m_failure = failure;
                m_failed = true;
                m_workOrEnd.notify_all();
                m_roomOrStop.notify_all();
                return;
            }
            if (!decoded.isEmpty())
                m_results.emplace(item.index, std::move(decoded));
        }
    }

    const SpeechPipeline &m_pipeline;
    const SpeechDecodingOptions &m_options;
    const SpeechPipeline::ProgressCallback &m_onProgress;
    const SpeechPipeline::CancelCheck &m_isCancelled;
    const SpeechWorkSplit m_split;
    const std::size_t m_capacity;

    std::mutex m_mutex;
    std::condition_variable m_workOrEnd;
    std::condition_variable m_roomOrStop;
    std::deque<Item> m_queue;
    std::vector<std::thread> m_workers;
    std::size_t m_idle = 0;
    std::size_t m_nextIndex = 0;
    bool m_inputDone = false;
    std::atomic<bool> m_failed{false};
    std::exception_ptr m_failure;
    std::map<std::size_t, QList<SpeechResult>> m_results;
};

} // namespace

QList<SpeechResult> transcribe(const SpeechPipeline &pipeline, const QString &path,
                               const SpeechDecodingOptions &options, const SpeechPipeline::ProgressCallback &onProgress,
                               const SpeechPipeline::CancelCheck &isCancelled,
                               const SpeechAudioChunker::Settings &chunking)
{
    if (!pipeline.config().voiceActivityChunking) {
        const std::vector<float> samples = SpeechAudioFile::read(path, isCancelled);
        return pipeline.transcribe(samples, options, onProgress, isCancelled);
    }

    ChunkQueue queue(pipeline, options, onProgress, isCancelled);
    std::exception_ptr readingFailure;
    try {
        SpeechAudioChunker chunker(chunking,
                                   [&queue](SpeechAudioChunker::Chunk chunk) { queue.put(std::move(chunk)); });
        SpeechAudioFile::forEachBlock(
            path, [&chunker](std::span<const float> block) { chunker.push(block); },
            [&queue] { return queue.stopped(); });
        chunker.finish();
    } catch (...) {
        readingFailure = std::current_exception();
    }
    queue.finish(readingFailure);
    if (isCancelled && isCancelled())
        throw SpeechError(SpeechError::Code::Cancelled, QStringLiteral("Transcription was cancelled."));
    return queue.results();
}

} // namespace Corvane::SpeechFileTranscriber
