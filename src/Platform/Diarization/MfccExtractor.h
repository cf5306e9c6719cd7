#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace Corvane {

struct MfccConfig
{
    int sampleRate = 16000;
    int frameLength = 400; // 25 ms
    int hopLength = 160;   // 10 ms
    int fftSize = 512;
    int melBands = 26;
    int coefficients = 12; // c1..c12; c0 (overall level) is left out
    double lowHz = 60.0;
    double highHz = 7600.0;
    double preEmphasis = 0.97;
    // The voice's pitch is looked for between these: below a low man's and
    // above a high woman's speaking voice.
    double lowestPitchHz = 70.0;
    double highestPitchHz = 400.0;
    // A frame is voiced when its signal repeats at the pitch period with at
    // least this normalised correlation.
    double voicedCorrelation = 0.6;
};

// Mel-frequency cepstral coefficients over short overlapping frames, the
// usual compact description of a voice's spectral envelope, and each frame's
// pitch, which the envelope leaves out: two voices can shape their vowels
// alike and still be a man's and a woman's. Frame log-energy is kept apart
// from the cepstrum so that loudness never decides who speaks.
class MfccExtractor
{
public:
    using Config = MfccConfig;

    struct Frames
    {
        int dimension = 0;
        std::vector<float> cepstra;  // frameCount × dimension, row-major
        std::vector<float> energyDb; // one per frame
        std::vector<float> pitchHz;  // one per frame; 0 where the frame is not voiced
        std::size_t frameCount() const { return energyDb.size(); }
        const float *frame(std::size_t i) const { return cepstra.data() + i * dimension; }
    };

    explicit MfccExtractor(Config config = {});

    const Config &config() const { return m_config; }
    Frames compute(std::span<const float> samples) const;

    // The same frames, block by block: appends to `out` the frames that
    // `block` completes. `pending` carries the samples the next frame still
    // needs into the next call (start with it empty). Over all blocks of a
    // recording `out` ends as compute() of the whole would give, while the
    // samples never need to be in memory at once.
    void append(Frames &out, std::vector<float> &pending, std::span<const float> block) const;

private:
    // Appends the frames that fit in `samples`; returns where the next starts.
    std::size_t appendFrames(Frames &out, std::span<const float> samples) const;
    // The pitch of one frame of frameLength samples, or 0 when it is not voiced.
    float framePitch(const float *x) const;

    Config m_config;
    std::vector<float> m_window;
    std::vector<std::vector<std::pair<int, float>>> m_filters; // per band: (bin, weight)
    std::vector<float> m_dct;                                  // coefficients × melBands
};

} // namespace Corvane
