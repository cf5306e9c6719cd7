/*
 * Keeps sums of squares and sample counts per frame, and pools whole frames to answer a level
 * query.
 */
#include "Corvane/Pipeline/TrackLoudness.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace Corvane {

// Both vectors need the same length: rms() bounds its index by the sums alone.
TrackLoudness::TrackLoudness(std::vector<double> sumsOfSquares, std::vector<double> counts)
    : m_sums(std::move(sumsOfSquares))
    , m_counts(std::move(counts))
{
}

double TrackLoudness::rms(double fromSeconds, double toSeconds) const
{
    // The negated comparison also turns away NaN times.
    if (m_sums.empty() || !(toSeconds > fromSeconds))
        return 0;
    const auto size = qsizetype(m_sums.size());
    // Partly covered frames count in full: 0.25 to 0.42 s reads frames 2 to 4.
    const auto first = std::max<qsizetype>(0, qsizetype(std::floor(fromSeconds / frameSeconds)));
    const auto end = std::min<qsizetype>(size, qsizetype(std::ceil(toSeconds / frameSeconds)));
    double sum = 0, count = 0;
    for (qsizetype i = first; i < end; ++i) {
        sum += m_sums[size_t(i)];
        count += m_counts[size_t(i)];
    }
    return count > 0 ? std::sqrt(sum / count) : 0;
}

} // namespace Corvane
