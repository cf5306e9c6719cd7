/*
 * Turns one audio file into transcription results, either in a single pass over all its samples
 * or, with voice-activity chunking on, with the calling thread reading and cutting the audio while
 * worker threads decode the chunks. A bounded queue joins the two sides and holds the reader back
 * when decoding is slower. One mutex guards the queue, the results and the first failure, and a
 * flag tells both sides to stop early. Results are keyed by chunk number, so the order in which
 * workers finish does not matter. finish() has to run before results() is read, because it joins
 * the workers.
 */
#include "Platform/Speech/SpeechFileTranscriber.h"

#include "Platform/Logging/Logger.h"
#include "Platform/Speech/SpeechAudioFile.h"
#include "Platform/Speech/SpeechError.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace Corvane::SpeechFileTranscriber {

namespace {

using Clock = std::chrono::steady_clock;

double secondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// The work shared by the reading thread and the decoding workers.
class ChunkQueue
{
public:
    // Keeps references to the arguments, not copies, so they must outlive the workers;
    // transcribe() ensures it by calling finish() before it returns.
    ChunkQueue(const SpeechPipeline &pipeline, const SpeechDecodingOptions &options,
               const SpeechPipeline::ProgressCallback &onProgress, const SpeechPipeline::CancelCheck &isCancelled)
        : m_pipeline(pipeline)
        , m_options(options)
        , m_onProgress(onProgress)
        , m_isCancelled(isCancelled)
        , m_split(pipeline.workSplit())
        , m_capacity(std::size_t(m_split.workers))
        , m_started(Clock::now())
    {
    }

    // Asked without m_mutex by the reader between blocks and by the decoding passes, which is why
    // m_failed is atomic. The caller's isCancelled can therefore be called from several threads at
    // once.
    bool stopped() const { return m_failed.load() || (m_isCancelled && m_isCancelled()); }

    // Reading side: waits while every worker has a chunk waiting.
    void put(SpeechAudioChunker::Chunk chunk)
    {
        std::unique_lock lock(m_mutex);
        if (m_workers.empty())
            startWorker(lock);
        // With 4 workers, at most 4 chunks wait here, 4 are being decoded and 1 is held by the
        // blocked reader, however long the file is. A failure must end this wait too, since
        // workers then leave without taking more chunks.
        m_roomOrStop.wait(lock, [this] { return m_queue.size() < m_capacity || m_failed.load(); });
        // Unwinds through the chunker and the file reader into transcribe(). finish() then ignores
        // this exception, because the worker's own failure is already stored.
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
            // If a worker failed first, the reader's exception only echoes that stop and is
            // dropped. Otherwise setting m_failed makes the workers abandon the waiting chunks,
            // whose results would be thrown away anyway.
            if (readingFailure && !m_failure) {
                m_failure = readingFailure;
                m_failed = true;
            }
        }
        m_workOrEnd.notify_all();
        m_roomOrStop.notify_all();
        // Joined without the mutex, which the workers need in order to leave. Only the reading
        // thread adds to m_workers, so the list cannot change here, and once the loop ends the
        // spans, results and failure can be read unlocked.
        for (std::thread &worker : m_workers)
            worker.join();
        m_workers.clear();
        logTimeline();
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
        // Set when put() queues the chunk, so time the reader spent waiting for room is not
        // counted as queueing.
        Clock::time_point queued = Clock::now();
    };

    // When and where one chunk was decoded, for the run's timeline in the
    // log: how long workers waited for audio, how long the last ones ran
    // alone at the end, what making each worker's state cost.
    struct Span
    {
        std::size_t index = 0;
        std::size_t worker = 0;
        double audioSeconds = 0;
        double fromSeconds = 0; // the chunk's place in the file
        double queued = 0;      // seconds from the run's start
        double started = 0;
        double stateSeconds = 0; // making the worker's state, before its first chunk
        double finished = 0;
    };

    // The unused parameter makes callers show that they hold m_mutex. The new thread blocks on
    // that mutex in work() until the caller releases it.
    void startWorker(std::unique_lock<std::mutex> &)
    {
        const std::size_t worker = m_workers.size();
        m_workers.emplace_back([this, worker] { work(worker); });
    }

    void logTimeline() const
    {
        static const Logger log = Logger::make(QStringLiteral("SpeechFileTranscriber"));
        if (m_spans.empty())
            return;
        const double end = std::max_element(m_spans.begin(), m_spans.end(), [](const Span &a, const Span &b) {
                               return a.finished < b.finished;
                           })->finished;
        std::map<std::size_t, double> lastByWorker;
        double busy = 0;
        for (const Span &span : m_spans) {
            log.debug(u"Chunk %1 (%2 s of audio from %8 s) on worker %3: queued at %4 s, started at %5 s "
                      u"(state %6 s), done at %7 s",
                      pub(span.index), pub(QString::number(span.audioSeconds, 'f', 1)), pub(span.worker),
                      pub(QString::number(span.queued, 'f', 2)), pub(QString::number(span.started, 'f', 2)),
                      pub(QString::number(span.stateSeconds, 'f', 2)), pub(QString::number(span.finished, 'f', 2)),
                      pub(QString::number(span.fromSeconds, 'f', 1)));
            // State-making time is added back because `started` was moved past it. Two workers
            // busy for 15 s in total over a 10 s run give 100 * 15 / (10 * 2) = 75 %.
            busy += span.finished - span.started + span.stateSeconds;
            lastByWorker[span.worker] = std::max(lastByWorker[span.worker], span.finished);
        }
        double firstIdle = end;
        for (const auto &[worker, last] : lastByWorker)
            firstIdle = std::min(firstIdle, last);
        log.debug(u"Decoded %1 chunks on %2 workers x %3 threads in %4 s; workers busy %5 % of the time; "
                  u"the first worker ran out of work %6 s before the end",
                  pub(m_spans.size()), pub(m_split.workers), pub(m_split.threadsPerWorker),
                  pub(QString::number(end, 'f', 2)),
                  pub(QString::number(100.0 * busy / (end * double(m_split.workers)), 'f', 0)),
                  pub(QString::number(end - firstIdle, 'f', 2)));
    }

    // One worker's loop. The mutex is held except while decoding, so chunks decode in parallel but
    // all bookkeeping is serialised.
    void work(std::size_t worker)
    {
        SpeechPipeline::DecodingState state;
        const SpeechPipeline::CancelCheck stop = [this] { return stopped(); };
        std::unique_lock lock(m_mutex);
        for (;;) {
            ++m_idle;
            m_workOrEnd.wait(lock, [this] { return !m_queue.empty() || m_inputDone || m_failed.load(); });
            --m_idle;
            // After a clean end of input the queue is drained first, as the wait also returns for
            // remaining items; after a failure they are left undecoded.
            if (m_failed.load() || m_queue.empty())
                return;
            Item item = std::move(m_queue.front());
            m_queue.pop_front();
            m_roomOrStop.notify_one();
            lock.unlock();

            Span span{item.index,
                      worker,
                      double(item.chunk.samples.size()) / SpeechPipeline::sampleRate,
                      item.chunk.offsetSeconds(),
                      secondsBetween(m_started, item.queued),
                      secondsBetween(m_started, Clock::now())};
            QList<SpeechResult> decoded;
            std::exception_ptr failure;
            try {
                // Made on the first chunk and reused for later ones, so a worker that never gets a
                // chunk never pays for it.
                if (!state) {
                    state = m_pipeline.makeDecodingState();
                    span.stateSeconds = secondsBetween(m_started, Clock::now()) - span.started;
                    span.started += span.stateSeconds;
                }
                decoded = m_pipeline.transcribe(item.chunk.samples, m_options, m_onProgress, stop, state.get(),
                                                m_split.threadsPerWorker);
                item.chunk.samples = {};
                // Segment times count from the chunk's start. For a chunk at sample 480000, which
                // is 30 s at 16 kHz, a segment from 2.5 to 4 s becomes 32.5 to 34 s.
                const auto offset = float(item.chunk.offsetSeconds());
                for (SpeechResult &result : decoded) {
                    for (SpeechSegment &segment : result.segments) {
                        segment.startSeconds += offset;
                        segment.endSeconds += offset;
                    }
                }
            } catch (...) {
                // An exception leaving a thread's function would end the process, so it is carried
                // to finish() and rethrown on the calling thread.
                failure = std::current_exception();
            }

            span.finished = secondsBetween(m_started, Clock::now());
            lock.lock();
            m_spans.push_back(span);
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
    // Limits both the number of waiting chunks and the number of threads. Declared after m_split
    // because its initial value is read from it.
    const std::size_t m_capacity;
    const Clock::time_point m_started;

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
    std::vector<Span> m_spans;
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
        // Caught whatever it is, so that finish() still runs: destroying the queue with unjoined
        // threads would terminate the process.
        readingFailure = std::current_exception();
    }
    queue.finish(readingFailure);
    // A cancel that arrives after the last pass has stopped checking raises no failure, so it is
    // tested once more before results are returned.
    if (isCancelled && isCancelled())
        throw SpeechError(SpeechError::Code::Cancelled, QStringLiteral("Transcription was cancelled."));
    return queue.results();
}

} // namespace Corvane::SpeechFileTranscriber
