#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace Corvane {

// The median of values (the upper middle one of an even count; 0 of none):
// taken by the diarizer of pitches, by the clustering of neighbours' distances.
inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    const std::size_t mid = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(mid), values.end());
    return values[mid];
}

} // namespace Corvane
