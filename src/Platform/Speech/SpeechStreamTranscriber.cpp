#include "Platform/Speech/SpeechStreamTranscriber.h"

#include "Platform/AsyncChannel.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Speech/SpeechError.h"
#include "Platform/Speech/SpeechVoiceActivity.h"
#include "Platform/Worker.h"

#include <QStringList>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace Corvane {

struct SpeechStreamTranscriber::Impl
{
    std::shared_ptr<SpeechPipeline> pipeline;
    std::shared_ptr<SpeechAudioSource> source;
    SpeechDecodingOptions options;
    SpeechStreamSettings settings;
    StateCallback onStateChange;

    // Fed by the source's thread.
    std::mutex mutex;
    std::vector<float> arrived;
    bool sourceEnded = false;
    QString sourceError;

    std::atomic<bool> stopRequested{false};
    std::atomic<bool> released{false};
    std::atomic<bool> cancelled{false};
    std::atomic<bool> sourceClosed{false};
    bool started = false;
    bool running = false;

    // Wakes the loop: new audio, the source's end, stop or cancellation.
    AsyncChannel<int> wake{ChannelBuffering::newest(1)};
    // Finished when start() returns.
    AsyncChannel<int> finished;

    // The rolling window: audio from windowStart (seconds on the stream's time line).
    std::vector<float> window;
    double windowStart = 0;
    std::size_t decodedUpTo = 0; // samples of `window` the last pass saw
    SpeechStreamState state;

    bool shouldAbort() const { return stopRequested.load() || released.load() || cancelled.load(); }

    double windowEnd() const { return windowStart + double(window.size()) / SpeechPipeline::sampleRate; }

    // Once per run: the source object may be handed to a later run, whose
    // capture this run's late clean-up must not close.
    void closeSource()
    {
        if (source && !sourceClosed.exchange(true))
            source->stop();
    }

    // Drops the window's audio before `seconds` (clamped to the window).
    void advanceWindowTo(double seconds)
    {
        const double target = std::clamp(seconds, windowStart, windowEnd());
        const auto drop = std::min(window.size(), std::size_t((target - windowStart) * SpeechPipeline::sampleRate));
        window.erase(window.begin(), window.begin() + std::ptrdiff_t(drop));
        windowStart += double(drop) / SpeechPipeline::sampleRate;
        decodedUpTo = decodedUpTo > drop ? decodedUpTo - drop : 0;
    }

    // Moves what the source delivered into the window; true when the source
    // has ended. Throws CaptureFailed when the source reported an error.
    bool takeArrived()
    {
        std::lock_guard lock(mutex);
        window.insert(window.end(), arrived.begin(), arrived.end());
        arrived.clear();
        if (!sourceError.isEmpty())
            throw SpeechError(SpeechError::Code::CaptureFailed, sourceError);
        return sourceEnded;
    }

    void report(SpeechStreamState next)
    {
        if (next == state)
            return;
        SpeechStreamState previous = std::exchange(state, std::move(next));
        if (onStateChange && !released.load())
            onStateChange(previous, state);
    }

    // Applies one pass's segments (times relative to the window) to the state.
    void apply(const QList<SpeechResult> &results)
    {
        QList<SpeechSegment> segments;
        qsizetype loops = 0;
        for (const SpeechResult &result : results) {
            for (SpeechSegment segment : result.segments) {
                if (SpeechStreamTranscriber::isRepetitive(segment.text, settings.compressionCheckWindow,
                                                          options.compressionRatioThreshold)) {
                    ++loops;
                    continue;
                }
                segment.startSeconds += float(windowStart);
                segment.endSeconds += float(windowStart);
                segments.append(segment);
            }
        }
        static const Logger log = Logger::make(QStringLiteral("SpeechStreamTranscriber"));
        log.debug(u"Decoded the window: %1 segments kept, %2 dropped as decoding loops", pub(segments.size()),
                  pub(loops));

        SpeechStreamState next = state;
        const int required = std::max(0, settings.requiredSegmentsForConfirmation);
        QList<SpeechSegment> confirmedNow;
        if (segments.size() > required) {
            confirmedNow = segments.mid(0, segments.size() - required);
            segments = segments.mid(segments.size() - required);
        }
        // A long stretch of speech that never settles: keep the window
        // bounded by confirming all but the newest segment, and everything
        // when that is not enough.
        const double length = windowEnd() - windowStart;
        if (length > settings.maxWindowSeconds && segments.size() > 1) {
            confirmedNow += segments.mid(0, segments.size() - 1);
            segments = segments.mid(segments.size() - 1);
        }
        if (!confirmedNow.isEmpty())
            advanceWindowTo(confirmedNow.back().endSeconds);
        if (windowEnd() - windowStart > settings.maxWindowSeconds) {
            confirmedNow += segments;
            segments.clear();
            advanceWindowTo(windowEnd());
        }
        next.confirmed += confirmedNow;
        next.unconfirmed = segments;
        report(std::move(next));
    }
};

namespace {

QCoro::Task<void> runLoop(std::shared_ptr<SpeechStreamTranscriber::Impl> d, CancellationToken token)
{
    const auto interval = std::size_t(std::max(0.1, d->settings.decodeIntervalSeconds) * SpeechPipeline::sampleRate);
    bool finalPassDone = false;
    while (true) {
        {
            auto awaiter = d->wake.receive(token);
            co_await std::move(awaiter);
        }
        if (token.isCancelled() || d->released.load())
            throw SpeechError(SpeechError::Code::Cancelled, QStringLiteral("Live transcription was cancelled."));
        if (d->stopRequested.load())
            co_return;

        const bool ended = d->takeArrived();
        const std::size_t fresh = d->window.size() - d->decodedUpTo;
        if (fresh == 0 || (fresh < interval && !ended) || finalPassDone)
            continue;

        const std::span<const float> freshAudio(d->window.data() + d->decodedUpTo, fresh);
        const bool overLong = d->windowEnd() - d->windowStart > d->settings.maxWindowSeconds;
        if (d->settings.useVoiceActivityDetection && !overLong
            && !SpeechVoiceActivity::containsVoice(freshAudio, d->settings.silenceThreshold)) {
            d->decodedUpTo = d->window.size();
            // Nothing said since the last confirmed text: let the silence go,
            // keeping a short lead-in for the next word.
            if (d->state.unconfirmed.isEmpty())
                d->advanceWindowTo(d->windowEnd() - 1.0);
            finalPassDone = ended;
            continue;
        }

        std::vector<float> samples = d->window;
        d->decodedUpTo = d->window.size();
        auto pass = runOnWorker([d, samples = std::move(samples)] {
            return d->pipeline->transcribe(samples, d->options, {}, [d] { return d->shouldAbort(); });
        });
        QList<SpeechResult> results;
        try {
            results = co_await std::move(pass);
        } catch (const SpeechError &e) {
            if (!e.isCancellation())
                throw;
            // Aborted by stop or cancellation: the checks above end the loop.
            d->wake.send(0);
            continue;
        }
        if (d->shouldAbort()) {
            d->wake.send(0);
            continue;
        }
        d->apply(results);
        finalPassDone = ended;
        // More audio may have arrived during the pass.
        d->wake.send(0);
    }
}

} // namespace

SpeechStreamTranscriber::SpeechStreamTranscriber(std::shared_ptr<SpeechPipeline> pipeline,
                                                 std::shared_ptr<SpeechAudioSource> source,
                                                 SpeechDecodingOptions options, SpeechStreamSettings settings,
                                                 StateCallback onStateChange)
    : d(std::make_shared<Impl>())
{
    d->pipeline = std::move(pipeline);
    d->source = std::move(source);
    d->options = std::move(options);
    d->settings = settings;
    d->onStateChange = std::move(onStateChange);
}

SpeechStreamTranscriber::~SpeechStreamTranscriber()
{
    abort();
}

void SpeechStreamTranscriber::abort()
{
    d->released = true;
    if (d->running)
        d->closeSource();
    d->wake.send(0);
}

QCoro::Task<void> SpeechStreamTranscriber::start(CancellationToken token)
{
    auto d = this->d; // the run may outlive the transcriber object
    if (d->started)
        throw SpeechError(SpeechError::Code::CaptureFailed, QStringLiteral("This live transcription has already run."));
    d->started = true;
    if (!d->pipeline || !d->source)
        throw SpeechError(SpeechError::Code::CaptureFailed,
                          QStringLiteral("Live transcription needs a model and an audio source."));
    if (token.isCancelled() || d->shouldAbort()) {
        d->finished.finish();
        if (d->stopRequested.load() && !token.isCancelled())
            co_return;
        throw SpeechError(SpeechError::Code::Cancelled, QStringLiteral("Live transcription was cancelled."));
    }

    std::weak_ptr<Impl> weak = d;
    const auto cancelRegistration = token.onCancelled([weak] {
        if (auto d = weak.lock()) {
            d->cancelled = true;
            d->wake.send(0);
        }
    });

    try {
        d->running = true;
        d->source->start(
            [weak](std::span<const float> samples) {
                if (auto d = weak.lock()) {
                    {
                        std::lock_guard lock(d->mutex);
                        d->arrived.insert(d->arrived.end(), samples.begin(), samples.end());
                    }
                    d->wake.send(1);
                }
            },
            [weak](const QString &error) {
                if (auto d = weak.lock()) {
                    {
                        std::lock_guard lock(d->mutex);
                        d->sourceEnded = true;
                        d->sourceError = error;
                    }
                    d->wake.send(2);
                }
            });
        co_await runLoop(d, token);
    } catch (...) {
        d->running = false;
        d->closeSource();
        d->finished.finish();
        throw;
    }
    d->running = false;
    d->closeSource();
    d->finished.finish();
}

QCoro::Task<void> SpeechStreamTranscriber::stop()
{
    auto d = this->d;
    d->stopRequested = true;
    if (!d->running) {
        co_return;
    }
    // The microphone closes now, not after a pass in flight has aborted.
    d->closeSource();
    d->wake.send(0);
    auto awaiter = d->finished.receive();
    co_await std::move(awaiter);
}

SpeechStreamState SpeechStreamTranscriber::state() const
{
    return d->state;
}

bool SpeechStreamTranscriber::isRunning() const
{
    return d->running;
}

bool SpeechStreamTranscriber::isRepetitive(const QString &text, int windowWords, double threshold)
{
    QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (windowWords > 0 && words.size() > windowWords)
        words = words.mid(words.size() - windowWords);
    const QByteArray utf8 = words.join(QLatin1Char(' ')).toUtf8();
    // Short texts compress badly whatever they say.
    if (utf8.size() < 40)
        return false;
    // qCompress puts a 4-byte length in front of the zlib stream.
    const qsizetype compressed = qCompress(utf8, 9).size() - 4;
    return compressed > 0 && double(utf8.size()) / double(compressed) > threshold;
}

} // namespace Corvane
