#pragma once

#include <span>
#include <vector>

namespace Corvane {

struct VoiceActivityConfig
{
    float absoluteFloorDb = -55.0f; // frames quieter than this are never speech
    float belowPeakDb = 35.0f;      // speech is within this many dB of the loud end
    float aboveNoiseDb = 8.0f;      // ... and this far above the quiet end (at most half way up)
    int minSpeechFrames = 15;       // shorter bursts (clicks) are dropped
    int maxGapFrames = 25;          // shorter pauses stay inside one region
};

// Energy-based voice-activity detection over per-frame log energies. The
// threshold adapts to the recording (its loud and quiet ends) but never drops
// below an absolute floor, so digital silence and faint hiss hold no speech.
class VoiceActivityDetector
{
public:
    using Config = VoiceActivityConfig;

    struct Region
    {
        int firstFrame = 0;
        int endFrame = 0; // one past the last frame
        bool operator==(const Region &) const = default;
    };

    explicit VoiceActivityDetector(Config config = {})
        : m_config(config)
    {
    }

    std::vector<Region> detect(std::span<const float> energyDb) const;

private:
    Config m_config;
};

} // namespace Corvane
