#pragma once

#include <span>
#include <vector>

namespace Corvane {

// Energy-based voice-activity detection on 16 kHz mono audio. Each 100 ms
// frame gets a relative energy from 0 (at or below -60 dBFS, a quiet room) to
// 1 (full scale); a frame above the threshold counts as voice.
namespace SpeechVoiceActivity {

inline constexpr int frameSamples = 1600;      // 100 ms at 16 kHz
inline constexpr double floorDecibels = -60.0; // relative energy 0

// The relative energy of each whole frame (a trailing partial frame counts
// when it holds at least a quarter of a frame).
std::vector<float> relativeEnergy(std::span<const float> samples);

// True when any frame's relative energy exceeds `threshold`.
bool containsVoice(std::span<const float> samples, double threshold);

// A run of silent frames that follows voice, in seconds from the start of
// the samples. A pause that runs to the end of the samples is still open:
// the speaker has not resumed (yet).
struct Pause
{
    double startSeconds = 0;
    double endSeconds = 0;
    bool open = false;

    bool operator==(const Pause &) const = default;
};

// Every pause of at least `minSeconds` after voice, oldest first. Silence
// before the first voiced frame is no pause: nothing was said before it.
std::vector<Pause> pauses(std::span<const float> samples, double threshold, double minSeconds);

} // namespace SpeechVoiceActivity
} // namespace Corvane
