#pragma once

#include <functional>

namespace Corvane {

// The one interface every screen with a transport plays a recording through.
// Positions are fractions of the duration (0 start, 1 end); rates are speed
// multipliers. Confined to the main thread; the callbacks run there too.
class PlaybackControlling
{
public:
    virtual ~PlaybackControlling() = default;

    virtual bool isAvailable() const = 0;
    virtual double duration() const = 0;
    virtual bool isPlaying() const = 0;

    std::function<void(double fraction)> onTick;
    std::function<void()> onPlaybackEnded;

    virtual bool play(double fraction, double rate) = 0;
    virtual void pause() = 0;
    virtual void seek(double fraction) = 0;
    virtual void setRate(double rate) = 0;
    virtual void stop() = 0;
};

} // namespace Corvane
