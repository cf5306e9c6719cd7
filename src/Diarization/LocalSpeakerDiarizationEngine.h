#pragma once

#include "Diarization/DiarizationEngine.h"
#include "Platform/Diarization/SpeakerDiarizer.h"

#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace Corvane {

// On-device diarization over our own diarizer: the recording is decoded to
// mono samples, the diarizer finds single-speaker turns, and the turns become
// clusters and assignments with a seed bias per cluster. The diarizer is
// built on first use and kept for the engine's lifetime; it needs no model
// download. The recording is decoded block by block into the diarizer's
// features, so memory follows the features (a twelfth of the samples), not
// the decoded recording. Errors of decoding (MediaError, including a declared
// format that is not audio) reach the caller unchanged.
class LocalSpeakerDiarizationEngine final : public DiarizationEngine
{
public:
    using BlockSink = std::function<void(std::span<const float> block)>;
    // Reads a file as mono float samples at the given rate, handing them on
    // block by block in order; throws on failure. Replaceable for tests.
    using AudioReader = std::function<void(const QString &path, int sampleRate, const BlockSink &onBlock)>;

    explicit LocalSpeakerDiarizationEngine(SpeakerDiarizerConfig config = {}, AudioReader reader = {});

    QCoro::Task<DiarizationResult> diarize(QUrl audioFile, std::vector<AudioSourceSeed> seeds,
                                           DiarizationHint hint) override;

    // The diarizer, built on first use.
    std::shared_ptr<const SpeakerDiarizer> ensureLoaded();

    // Turns in time order → clusters (ascending id) and assignments.
    static DiarizationResult resultFromTurns(const std::vector<SpeakerTurn> &turns,
                                             const std::vector<AudioSourceSeed> &seeds);

    // The default reader: the media layer's decoder, block by block.
    static void readFile(const QString &path, int sampleRate, const BlockSink &onBlock);
    // The whole file at once (for short files and benchmarks).
    static std::vector<float> decodeFile(const QString &path, int sampleRate);

private:
    SpeakerDiarizerConfig m_config;
    AudioReader m_reader;
    std::shared_ptr<const SpeakerDiarizer> m_pipeline;
};

} // namespace Corvane
