#pragma once

namespace Corvane {

// What the playback controller asks of the thing that actually plays.
// Positions are fractions of the duration (0 start, 1 end); rates are speed
// multipliers. Confined to the main thread.
class AudioPlaybackEngine
{
public:
    virtual ~AudioPlaybackEngine() = default;

    virtual double duration() const = 0;
    virtual double progress() const = 0;
    virtual bool isPlaying() const = 0;
    virtual bool loadFailed() const = 0;

    virtual bool play(double fraction, double rate) = 0;
    virtual void pause() = 0;
    virtual void seek(double fraction) = 0;
    virtual void setRate(double rate) = 0;
    virtual void stop() = 0;

    // Clamps a rate to 0.5...upper: at or below 0.5 gives 0.5.
    static double clampRate(double rate, double upper)
    {
        if (rate <= 0.5)
            return 0.5;
        return rate > upper ? upper : rate;
    }
};

} // namespace Corvane
