/*
 * Measures loudness frame by frame and derives from it whether there is voice and where it pauses.
 * Both answers use the same energies and the same strict comparison, so they agree on which frames
 * are voice. No state survives a call, so times count from the start of the samples passed in.
 */
#include "Platform/Speech/SpeechVoiceActivity.h"

#include <algorithm>
#include <cmath>

namespace Corvane::SpeechVoiceActivity {

namespace {

float frameEnergy(std::span<const float> frame)
{
    double sum = 0;
    for (float s : frame)
        sum += double(s) * double(s);
    const double rms = std::sqrt(sum / double(frame.size()));
    // Digital silence has no finite logarithm; the negated test also turns NaN into 0.
    if (!(rms > 0))
        return 0;
    const double decibels = 20.0 * std::log10(rms);
    // An RMS of 0.1 is -20 dB, which gives (-20 + 60) / 60, about 0.67.
    return float(std::clamp((decibels - floorDecibels) / -floorDecibels, 0.0, 1.0));
}

} // namespace

std::vector<float> relativeEnergy(std::span<const float> samples)
{
    std::vector<float> energies;
    for (std::size_t at = 0; at < samples.size(); at += frameSamples) {
        const std::size_t length = std::min<std::size_t>(frameSamples, samples.size() - at);
        if (length < frameSamples / 4)
            break;
        energies.push_back(frameEnergy(samples.subspan(at, length)));
    }
    return energies;
}

bool containsVoice(std::span<const float> samples, double threshold)
{
    const auto energies = relativeEnergy(samples);
    return std::any_of(energies.begin(), energies.end(), [threshold](float e) { return e > threshold; });
}

std::vector<Pause> pauses(std::span<const float> samples, double threshold, double minSeconds)
{
    const auto energies = relativeEnergy(samples);
    const double frameSeconds = double(frameSamples) / 16000.0;
    const double totalSeconds = double(samples.size()) / 16000.0;
    std::vector<Pause> found;
    bool heardVoice = false;
    std::size_t silentFrom = 0;
    const auto close = [&](std::size_t end, bool open) {
        const double start = double(silentFrom) * frameSeconds;
        const double stop = open ? totalSeconds : double(end) * frameSeconds;
        // The tolerance keeps rounding in the frame times from rejecting a pause of exactly
        // minSeconds.
        if (stop - start >= minSeconds - 1e-9)
            found.push_back({start, stop, open});
    };
    for (std::size_t i = 0; i < energies.size(); ++i) {
        if (energies[i] > threshold) {
            if (heardVoice && silentFrom < i)
                close(i, false);
            heardVoice = true;
            // Points just past the latest voiced frame: voice in frames 0 and 4 gives a pause from
            // 0.1 to 0.4 s, adjacent voiced frames none.
            silentFrom = i + 1;
        }
    }
    // A trailing partial frame too short to measure counts as part of the silence around it.
    if (heardVoice && double(silentFrom) * frameSeconds < totalSeconds)
        close(energies.size(), true);
    return found;
}

} // namespace Corvane::SpeechVoiceActivity
