#include "Corvane/Pipeline/TrackLoudness.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace Corvane {

TrackLoudness::TrackLoudness(std::vector<double> sumsOfSquares, std::vector<double> counts)
    : m_sums(std::move(sumsOfSquares))
    , m_counts(std::move(counts))
{
}

double TrackLoudness::rms(double fromSeconds, double toSeconds) const
{
    if (m_sums.empty() || !(toSeconds > fromSeconds))
        return 0;
    const auto last = qsizetype(m_sums.size()) - 1;
    const auto first = std::clamp<qsizetype>(qsizetype(std::floor(fromSeconds / frameSeconds)), 0, last);
    const auto end = std::clamp<qsizetype>(qsizetype(std::ceil(toSeconds / frameSeconds)), 0, last + 1);
    double sum = 0, count = 0;
    for (qsizetype i = first; i < end; ++i) {
        sum += m_sums[size_t(i)];
        count += m_counts[size_t(i)];
    }
    return count > 0 ? std::sqrt(sum / count) : 0;
}

} // namespace Corvane
