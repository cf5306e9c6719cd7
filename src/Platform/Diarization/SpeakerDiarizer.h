#pragma once

#include "Platform/Cancellation.h"
#include "Platform/Diarization/MfccExtractor.h"
#include "Platform/Diarization/SpeakerClustering.h"
#include "Platform/Diarization/VoiceActivityDetector.h"

#include <functional>
#include <span>
#include <vector>

namespace Corvane {

// One stretch of speech attributed to one speaker.
struct SpeakerTurn
{
    double startSeconds = 0.0;
    double endSeconds = 0.0;
    int speaker = 0;
    bool operator==(const SpeakerTurn &) const = default;
};

// Thrown when the caller's cancellation check answers true between stages;
// callers that only know cancellation catch it as CancelledError.
class DiarizationCancelled : public CancelledError
{
public:
    DiarizationCancelled()
        : CancelledError(ErrorDomain::transcription, QStringLiteral("diarization cancelled"))
    {
    }
};

struct SpeakerDiarizerConfig
{
    MfccConfig features;
    VoiceActivityConfig activity;
    SpeakerClusteringConfig clustering;
    int windowFrames = 100;         // about one second of speech per feature window
    double minClusterSeconds = 2.0; // smaller clusters are folded into their nearest neighbour
    double changePenalty = 40.0;    // log-likelihood a change of speaker must win by
};

// Finds who speaks when in mono audio: voice-activity detection, cepstral
// statistics per short window, clustering of the windows into speakers and a
// frame-level refinement of each change of speaker. Deterministic: the same
// samples always give the same turns. Safe to share between threads (const).
class SpeakerDiarizer
{
public:
    using Config = SpeakerDiarizerConfig;

    explicit SpeakerDiarizer(Config config = {});

    const Config &config() const { return m_config; }
    int sampleRate() const { return m_config.features.sampleRate; }

    // Samples at sampleRate(), mono. Turns come in time order; speakers are
    // numbered from 0 in order of first appearance.
    std::vector<SpeakerTurn> diarize(std::span<const float> samples,
                                     const std::function<bool()> &isCancelled = {}) const;

    // The same over features made block by block with features().append(),
    // for recordings too long to hold as samples (the frames take a twelfth
    // of the samples' memory).
    std::vector<SpeakerTurn> diarize(const MfccExtractor::Frames &frames,
                                     const std::function<bool()> &isCancelled = {}) const;
    const MfccExtractor &features() const { return m_mfcc; }

private:
    Config m_config;
    MfccExtractor m_mfcc;
    VoiceActivityDetector m_vad;
    SpeakerClustering m_clustering;
};

} // namespace Corvane
