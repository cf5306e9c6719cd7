#pragma once

#include "Recording/Playback/PlaybackControlling.h"

#include <optional>
#include <utility>
#include <vector>

namespace Corvane {

// A scripted transport for view-model tests: plays nothing, answers with the
// values it was given and records every call.
class FakePlaybackController : public PlaybackControlling
{
public:
    FakePlaybackController(bool availableResult, double durationResult, std::optional<bool> playResult = std::nullopt)
        : availableResult(availableResult)
        , durationResult(durationResult)
        , playResult(playResult)
    {
    }

    bool isAvailable() const override { return availableResult; }
    double duration() const override { return durationResult; }
    bool isPlaying() const override { return playing; }

    bool play(double fraction, double rate) override
    {
        ++playCallCount;
        playArguments.emplace_back(fraction, rate);
        playing = playResult.value_or(availableResult);
        return playing;
    }
    void pause() override
    {
        ++pauseCallCount;
        playing = false;
    }
    void seek(double fraction) override { seekFractions.push_back(fraction); }
    void setRate(double rate) override { setRateValues.push_back(rate); }
    void stop() override
    {
        ++stopCallCount;
        playing = false;
    }

    void simulateTick(double fraction)
    {
        if (onTick)
            onTick(fraction);
    }
    void simulatePlaybackEnded()
    {
        playing = false;
        if (onPlaybackEnded)
            onPlaybackEnded();
    }

    bool availableResult;
    double durationResult;
    std::optional<bool> playResult;
    bool playing = false;
    int playCallCount = 0;
    int pauseCallCount = 0;
    int stopCallCount = 0;
    std::vector<std::pair<double, double>> playArguments;
    std::vector<double> seekFractions;
    std::vector<double> setRateValues;
};

} // namespace Corvane
