#include "Platform/Speech/SpeechStreamTranscriber.h"

#include "Platform/AsyncChannel.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Speech/SpeechError.h"
#include "Platform/Speech/SpeechVoiceActivity.h"
#include "Platform/Worker.h"

#include <QStringList>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <vector>

namespace Corvane {

namespace {

// How far a segment's stamps may reach into the silence around it: the
// library stamps in 20 ms steps and the energy frames are 100 ms long.
constexpr double kStampSlackSeconds = 0.2;
// Silence kept in front of the next utterance when the window moves past a
// pause, so its first sound is not cut.
constexpr double kLeadInSeconds = 0.3;

} // namespace

struct SpeechStreamTranscriber::Impl
{
    WindowDecoder decode;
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

    // Names the run in its log lines: a program may run several at once
    // (a meeting hears the microphone and the other side apart).
    const int serial = [] {
        static std::atomic<int> next{1};
        return next++;
    }();

    // The rolling window: audio from windowStart (seconds on the stream's time line).
    std::vector<float> window;
    double windowStart = 0;
    std::size_t decodedUpTo = 0; // samples of `window` the last pass saw
    SpeechStreamState state;

    bool shouldAbort() const { return stopRequested.load() || released.load() || cancelled.load(); }

    double windowEnd() const { return windowStart + double(window.size()) / SpeechPipeline::sampleRate; }
    // The audio the last pass saw, from the window's start.
    std::span<const float> decoded() const { return {window.data(), decodedUpTo}; }
    double decodedEnd() const { return windowStart + double(decodedUpTo) / SpeechPipeline::sampleRate; }
    // How many samples of the window the next pass decodes: a pass that
    // fell behind finds more audio waiting than a window may hold, and takes
    // it in windows of the longest length, oldest first, rather than all at
    // once (a pass over all of it would take longer still, and fall further
    // behind).
    // A window that already holds a finished utterance (voice, then a pause,
    // then voice again) is decoded only to the end of that pause: one
    // utterance a pass reads better than several run together, and the pause
    // then ends the utterance as it would have on a pass that kept up.
    std::size_t nextPassSamples() const
    {
        std::size_t samples = window.size();
        if (settings.maxWindowSeconds > 0)
            samples = std::min(samples, std::size_t(settings.maxWindowSeconds * SpeechPipeline::sampleRate));
        if (settings.endpointPauseSeconds > 0) {
            const std::span<const float> held(window.data(), samples);
            for (const auto &pause :
                 SpeechVoiceActivity::pauses(held, settings.silenceThreshold, settings.endpointPauseSeconds)) {
                if (pause.open)
                    break;
                return std::min(samples, std::size_t(pause.endSeconds * SpeechPipeline::sampleRate));
            }
        }
        return samples;
    }

    // Whether the audio heard so far ends in a pause long enough to end a phrase.
    bool pauseEndsPhrase() const
    {
        if (settings.endpointPauseSeconds <= 0)
            return false;
        const auto found = SpeechVoiceActivity::pauses(window, settings.silenceThreshold, settings.endpointPauseSeconds);
        return !found.empty() && found.back().open;
    }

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

    // Where the newest pause that no segment reaches across lets the window
    // start again, and how many of `segments` (on the stream's time line)
    // were said before it.
    struct Endpoint
    {
        qsizetype before = 0;
        double resumeAt = 0;
    };
    std::optional<Endpoint> endpoint(const QList<SpeechSegment> &segments) const
    {
        if (settings.endpointPauseSeconds <= 0)
            return std::nullopt;
        const auto found =
            SpeechVoiceActivity::pauses(decoded(), settings.silenceThreshold, settings.endpointPauseSeconds);
        for (auto pause = found.rbegin(); pause != found.rend(); ++pause) {
            const double start = windowStart + pause->startSeconds;
            const double end = windowStart + pause->endSeconds;
            // Nothing was heard after a pause still running: all of it came before.
            qsizetype before = segments.size();
            if (!pause->open) {
                const double middle = (start + end) / 2;
                before = 0;
                while (before < segments.size()
                       && (segments[before].startSeconds + segments[before].endSeconds) / 2 < middle)
                    ++before;
                const bool straddled = (before > 0 && segments[before - 1].endSeconds > end + kStampSlackSeconds)
                    || (before < segments.size() && segments[before].startSeconds < start - kStampSlackSeconds);
                if (straddled)
                    continue;
            }
            return Endpoint{before, std::max(start, end - kLeadInSeconds)};
        }
        return std::nullopt;
    }

    // The state once `segments` (the newest reading of the audio the last
    // pass saw, on the stream's time line) are settled: what is final is
    // confirmed and the window moves past it.
    SpeechStreamState settle(QList<SpeechSegment> segments)
    {
        const double length = decodedEnd() - windowStart;
        QList<SpeechSegment> confirmedNow;
        double resumeAt = windowStart;
        const auto confirm = [&](qsizetype count) {
            if (count <= 0)
                return;
            confirmedNow += segments.mid(0, count);
            segments = segments.mid(count);
            resumeAt = std::max(resumeAt, double(confirmedNow.back().endSeconds));
        };
        // The speaker paused: what came before is a finished phrase.
        if (const auto cut = endpoint(segments)) {
            confirm(cut->before);
            resumeAt = std::max(resumeAt, cut->resumeAt);
        }
        const int required = std::max(0, settings.requiredSegmentsForConfirmation);
        if (length >= settings.countRuleMinWindowSeconds && segments.size() > required)
            confirm(segments.size() - required);
        // A long stretch of speech that never settles: keep the window
        // bounded by confirming all but the newest segment, and everything
        // when that is not enough.
        if (length >= settings.maxWindowSeconds && segments.size() > 1)
            confirm(segments.size() - 1);
        advanceWindowTo(resumeAt);
        if (decodedEnd() - windowStart >= settings.maxWindowSeconds) {
            confirmedNow += segments;
            segments.clear();
            advanceWindowTo(decodedEnd());
        }
        SpeechStreamState next = state;
        next.confirmed += confirmedNow;
        next.unconfirmed = segments;
        return next;
    }

    void report(SpeechStreamState next)
    {
        if (next == state)
            return;
        SpeechStreamState previous = std::exchange(state, std::move(next));
        if (onStateChange && !released.load())
            onStateChange(previous, state);
    }

    // Applies one pass's segments (times relative to the window) to the state;
    // `passSeconds` is how long the pass took.
    void apply(const QList<SpeechResult> &results, double passSeconds)
    {
        const double decodedFrom = windowStart;
        const double decodedTo = windowStart + double(decodedUpTo) / SpeechPipeline::sampleRate;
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
        // A pass that takes longer than the audio arriving meanwhile falls
        // behind: the next window is longer, and so is its pass. What it
        // left waiting (a window holds at most the longest one) says whether
        // it heard all that had arrived.
        log.debug(u"Stream %7: decoded the window %1–%2 s in %3 s: %4 segments kept, %5 dropped as decoding loops, "
                  u"%6 s left waiting",
                  pub(QString::number(decodedFrom, 'f', 1)), pub(QString::number(decodedTo, 'f', 1)),
                  pub(QString::number(passSeconds, 'f', 2)), pub(segments.size()), pub(loops),
                  pub(QString::number(windowEnd() - decodedEnd(), 'f', 1)), pub(serial));

        report(settle(std::move(segments)));
    }
};

namespace {

QCoro::Task<QList<SpeechResult>> decodeWindow(std::shared_ptr<SpeechStreamTranscriber::Impl> d,
                                              SpeechPipeline::CancelCheck isCancelled)
{
    d->decodedUpTo = d->nextPassSamples();
    std::vector<float> samples(d->window.begin(), d->window.begin() + std::ptrdiff_t(d->decodedUpTo));
    auto pass = runOnWorker([d, samples = std::move(samples), isCancelled = std::move(isCancelled)] {
        return d->decode(samples, isCancelled);
    });
    co_return co_await std::move(pass);
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// After stop(): the audio no pass has seen is decoded once more, then the
// tentative tail becomes final, so the words said just before stopping stay.
QCoro::Task<void> finishRun(std::shared_ptr<SpeechStreamTranscriber::Impl> d)
{
    static const Logger log = Logger::make(QStringLiteral("SpeechStreamTranscriber"));
    try {
        d->takeArrived();
    } catch (const SpeechError &) {
        // The capture failed as it closed; what it delivered before counts.
    }
    // Passes until every sample is decoded: more than one when the run had
    // fallen behind by more than a window holds.
    while (true) {
        const std::size_t fresh = d->window.size() - d->decodedUpTo;
        const std::span<const float> freshAudio(d->window.data() + d->decodedUpTo, fresh);
        if (fresh == 0
            || (d->settings.useVoiceActivityDetection
                && !SpeechVoiceActivity::containsVoice(freshAudio, d->settings.silenceThreshold)))
            break;
        const double heardBefore = d->windowEnd() - d->decodedEnd();
        try {
            const auto started = std::chrono::steady_clock::now();
            auto pass = decodeWindow(d, [d] { return d->released.load() || d->cancelled.load(); });
            const QList<SpeechResult> results = co_await std::move(pass);
            d->apply(results, secondsSince(started));
        } catch (const SpeechError &e) {
            if (e.isCancellation())
                throw;
            log.error(u"The last pass after stopping failed: %1", pub(e.message()));
            break;
        }
        // A pass that saw all that was left is the last.
        if (d->windowEnd() - d->decodedEnd() >= heardBefore)
            break;
    }
    if (d->released.load() || d->cancelled.load())
        throw SpeechError(SpeechError::Code::Cancelled, QStringLiteral("Live transcription was cancelled."));
    SpeechStreamState last = d->state;
    last.confirmed += std::exchange(last.unconfirmed, {});
    d->report(std::move(last));
}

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
        if (d->stopRequested.load()) {
            co_await finishRun(d);
            co_return;
        }

        const bool ended = d->takeArrived();
        const std::size_t fresh = d->window.size() - d->decodedUpTo;
        if (fresh == 0 || finalPassDone)
            continue;
        const std::span<const float> freshAudio(d->window.data() + d->decodedUpTo, fresh);
        if (fresh < interval && !ended) {
            // The last pass heard the phrase to its end and only silence has
            // come since: the phrase is final as soon as the pause is long
            // enough, not at the next pass, a second or more later.
            if (d->settings.useVoiceActivityDetection && !d->state.unconfirmed.isEmpty()
                && !SpeechVoiceActivity::containsVoice(freshAudio, d->settings.silenceThreshold)
                && d->pauseEndsPhrase()) {
                static const Logger log = Logger::make(QStringLiteral("SpeechStreamTranscriber"));
                log.debug(u"Stream %3: heard no voice in the window %1–%2 s", pub(QString::number(d->decodedEnd(), 'f', 1)),
                          pub(QString::number(d->windowEnd(), 'f', 1)), pub(d->serial));
                d->decodedUpTo = d->window.size();
                d->report(d->settle(d->state.unconfirmed));
            }
            continue;
        }

        const bool overLong = d->windowEnd() - d->windowStart > d->settings.maxWindowSeconds;
        if (d->settings.useVoiceActivityDetection && !overLong
            && !SpeechVoiceActivity::containsVoice(freshAudio, d->settings.silenceThreshold)) {
            static const Logger log = Logger::make(QStringLiteral("SpeechStreamTranscriber"));
            // As far as the engine has heard, like a pass (none runs on silence).
            log.debug(u"Stream %3: heard no voice in the window %1–%2 s", pub(QString::number(d->decodedEnd(), 'f', 1)),
                      pub(QString::number(d->windowEnd(), 'f', 1)), pub(d->serial));
            d->decodedUpTo = d->window.size();
            // Nothing said since the last confirmed text: let the silence go,
            // keeping a short lead-in for the next word. Otherwise the last
            // pass heard the phrase to its end, and the pause may end it.
            if (d->state.unconfirmed.isEmpty())
                d->advanceWindowTo(d->windowEnd() - 1.0);
            else
                d->report(d->settle(d->state.unconfirmed));
            finalPassDone = ended;
            continue;
        }

        const std::size_t seenBefore = d->decodedUpTo;
        const auto started = std::chrono::steady_clock::now();
        QList<SpeechResult> results;
        try {
            auto pass = decodeWindow(d, [d] { return d->shouldAbort(); });
            results = co_await std::move(pass);
        } catch (const SpeechError &e) {
            if (!e.isCancellation())
                throw;
            // Aborted by stop or cancellation: the checks above end the loop,
            // and a stop decodes what this pass did not finish.
            d->decodedUpTo = seenBefore;
            d->wake.send(0);
            continue;
        }
        if (d->shouldAbort()) {
            d->decodedUpTo = seenBefore;
            d->wake.send(0);
            continue;
        }
        d->apply(results, secondsSince(started));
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
    : SpeechStreamTranscriber(WindowDecoder{}, std::move(source), std::move(options), settings,
                              std::move(onStateChange))
{
    if (pipeline)
        d->decode = [pipeline = std::move(pipeline), options = d->options, threads = settings.decodeThreads](
                        std::span<const float> samples, const SpeechPipeline::CancelCheck &isCancelled) {
            return pipeline->transcribe(samples, options, {}, isCancelled, nullptr, std::max(0, threads));
        };
}

SpeechStreamTranscriber::SpeechStreamTranscriber(WindowDecoder decoder, std::shared_ptr<SpeechAudioSource> source,
                                                 SpeechDecodingOptions options, SpeechStreamSettings settings,
                                                 StateCallback onStateChange)
    : d(std::make_shared<Impl>())
{
    d->decode = std::move(decoder);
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
    if (!d->decode || !d->source)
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
