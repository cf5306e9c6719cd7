#pragma once

#include "Diarization/DiarizationEngine.h"
#include "Platform/Diarization/SpeakerDiarizer.h"

#include <functional>
#include <memory>
#include <vector>

namespace Corvane {

// On-device diarization over our own diarizer: the recording is decoded to
// mono samples, the diarizer finds single-speaker turns, and the turns become
// clusters and assignments with a seed bias per cluster. The diarizer is
// built on first use and kept for the engine's lifetime; it needs no model
// download. Errors of decoding reach the caller unchanged.
class LocalSpeakerDiarizationEngine final : public DiarizationEngine
{
public:
    // Reads a whole file as mono float samples at the given rate; throws on
    // failure. Replaceable for tests.
    using AudioLoader = std::function<std::vector<float>(const QString &path, int sampleRate)>;

    explicit LocalSpeakerDiarizationEngine(SpeakerDiarizerConfig config = {}, AudioLoader loader = {});

    QCoro::Task<DiarizationResult> diarize(QUrl audioFile, std::vector<AudioSourceSeed> seeds,
                                           DiarizationHint hint) override;

    // The diarizer, built on first use.
    std::shared_ptr<const SpeakerDiarizer> ensureLoaded();

    // Turns in time order → clusters (ascending id) and assignments.
    static DiarizationResult resultFromTurns(const std::vector<SpeakerTurn> &turns,
                                             const std::vector<AudioSourceSeed> &seeds);

    static std::vector<float> decodeFile(const QString &path, int sampleRate);

private:
    SpeakerDiarizerConfig m_config;
    AudioLoader m_loader;
    std::shared_ptr<const SpeakerDiarizer> m_pipeline;
};

} // namespace Corvane
