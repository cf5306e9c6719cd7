#pragma once

#include "Platform/Cancellation.h"
#include "Platform/Speech/SpeechAudioSource.h"
#include "Platform/Speech/SpeechDecodingOptions.h"
#include "Platform/Speech/SpeechPipeline.h"
#include "Platform/Speech/SpeechSegment.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <functional>
#include <memory>

namespace Corvane {

// What a live transcription has recognised so far: segments that no longer
// change, and the tentative tail that the next pass may still rewrite.
struct SpeechStreamState
{
    QList<SpeechSegment> confirmed;
    QList<SpeechSegment> unconfirmed;

    bool operator==(const SpeechStreamState &) const = default;
};

struct SpeechStreamSettings
{
    // A pass that yields more segments than this confirms all but the last
    // `requiredSegmentsForConfirmation` of them, once the window holds at
    // least `countRuleMinWindowSeconds` of audio (a decoder that writes a
    // segment per word would otherwise be cut inside a phrase, and the next
    // window would start mid-sentence).
    int requiredSegmentsForConfirmation = 2;
    double countRuleMinWindowSeconds = 0.0;
    // A phrase is final when the speaker pauses: once this much audio after
    // decoded speech is silent, everything decoded before the pause is
    // confirmed and the window moves past it, so the next window starts at
    // the next utterance. When the last pass heard the phrase to its end,
    // this happens as soon as the pause is long enough, between passes.
    // 0 turns this off.
    double endpointPauseSeconds = 0.6;
    // Relative energy (0–1) above which a 100 ms frame counts as voice.
    double silenceThreshold = 0.3;
    // How many trailing words of a segment are checked for a decoding loop
    // (text that repeats itself); such segments are dropped.
    int compressionCheckWindow = 60;
    // Skip passes while only silence arrives.
    bool useVoiceActivityDetection = true;
    // New audio needed before the window is decoded again.
    double decodeIntervalSeconds = 1.0;
    // The longest window re-decoded; older audio is confirmed and let go.
    double maxWindowSeconds = 30.0;
    // Decoding threads of one pass (0: the pipeline's own count).
    int decodeThreads = 0;
};

// Our own live transcriber: takes audio from a source, keeps a rolling window
// from the end of the last confirmed segment to now, and decodes that window
// again whenever enough new audio has arrived. Every pass reports the
// state: confirmed segments only ever grow, the tentative tail is replaced.
//
// Lives on the thread that made it (which runs an event loop); passes run on
// worker threads. The state callback is called on that thread.
class SpeechStreamTranscriber
{
public:
    using StateCallback = std::function<void(const SpeechStreamState &oldState, const SpeechStreamState &newState)>;

    // Decodes one window of 16 kHz mono audio (segment times relative to its
    // start); called on a worker thread. Throws SpeechError (Cancelled when
    // `isCancelled` answers true).
    using WindowDecoder = std::function<QList<SpeechResult>(std::span<const float> samples,
                                                            const SpeechPipeline::CancelCheck &isCancelled)>;

    SpeechStreamTranscriber(std::shared_ptr<SpeechPipeline> pipeline, std::shared_ptr<SpeechAudioSource> source,
                            SpeechDecodingOptions options, SpeechStreamSettings settings, StateCallback onStateChange);
    // With a decoder of the caller's own instead of a pipeline.
    SpeechStreamTranscriber(WindowDecoder decoder, std::shared_ptr<SpeechAudioSource> source,
                            SpeechDecodingOptions options, SpeechStreamSettings settings, StateCallback onStateChange);
    // Closes the source at once; a start() still running ends as cancelled
    // and no state is reported any more.
    ~SpeechStreamTranscriber();
    SpeechStreamTranscriber(const SpeechStreamTranscriber &) = delete;
    SpeechStreamTranscriber &operator=(const SpeechStreamTranscriber &) = delete;

    // Opens the source and transcribes until stop(). Returns normally after
    // stop(); throws SpeechError: Cancelled when `token` is cancelled,
    // CaptureFailed when the source cannot be opened or fails, DecodeFailed.
    // The source is closed whenever it returns. One start per transcriber.
    QCoro::Task<void> start(CancellationToken token = {});

    // Closes the source at once and returns when start() has returned (at
    // once when it is not running). What was heard before is not lost: audio
    // no pass has seen yet is decoded once more, and the tentative tail is
    // confirmed in the last state reported.
    QCoro::Task<void> stop();

    // Closes the source now, without waiting; a running start() then ends
    // as cancelled and no state is reported any more.
    void abort();

    SpeechStreamState state() const;
    bool isRunning() const;

    // True when the trailing `windowWords` words of `text` repeat themselves
    // more than `threshold` (the zlib compression ratio of the text).
    static bool isRepetitive(const QString &text, int windowWords, double threshold);

    struct Impl;

private:
    std::shared_ptr<Impl> d;
};

} // namespace Corvane
