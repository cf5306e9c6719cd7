#pragma once

// How loud one track of a two-track recording is over time, on the
// recording's time line, in frames of a tenth of a second. Measured while
// the tracks are mixed down, so telling which side spoke costs no second
// decode.

#include <vector>

namespace Corvane {

class TrackLoudness
{
public:
    static constexpr double frameSeconds = 0.1;

    TrackLoudness() = default;
    // `sumsOfSquares[i]` and `counts[i]`: the samples heard in frame i.
    TrackLoudness(std::vector<double> sumsOfSquares, std::vector<double> counts);

    // Root-mean-square level between two times (0 where the track is silent
    // or absent).
    double rms(double fromSeconds, double toSeconds) const;

    bool isEmpty() const { return m_sums.empty(); }

private:
    std::vector<double> m_sums;
    std::vector<double> m_counts;
};

} // namespace Corvane
