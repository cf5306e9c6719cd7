#pragma once

#include <QtGlobal>

#include <chrono>
#include <deque>
#include <optional>

namespace Corvane {

// The speed of a transfer over its last few seconds, and the time the rest
// will take at that speed. Fed with byte counts as they arrive.
class TransferRate
{
public:
    using Clock = std::chrono::steady_clock;

    explicit TransferRate(std::chrono::milliseconds window = std::chrono::seconds(3));

    void add(qint64 bytes, Clock::time_point now = Clock::now());
    // Bytes per second over the window; 0 until a first interval has passed.
    double bytesPerSecond(Clock::time_point now = Clock::now()) const;
    // Seconds for `remaining` bytes at the current speed; nothing while the
    // speed is unknown.
    std::optional<double> secondsFor(qint64 remaining, Clock::time_point now = Clock::now()) const;

private:
    struct Sample
    {
        Clock::time_point at;
        qint64 bytes;
    };
    std::chrono::milliseconds m_window;
    std::optional<Clock::time_point> m_start;
    std::deque<Sample> m_samples;
};

} // namespace Corvane
