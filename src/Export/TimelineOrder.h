#pragma once

#include <QList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Corvane {

// Puts the events of an outline page (segments, takes, markers, notes) in
// page order: by time, an event without a time (NaN) first, then by the
// kind's rank at the same time; equal events keep their order. An event
// type gives `double time() const` and `int rank() const`.
template<typename Event>
void sortByTimeThenRank(QList<Event> &events)
{
    std::stable_sort(events.begin(), events.end(), [](const Event &a, const Event &b) {
        const double inf = std::numeric_limits<double>::infinity();
        const double ta = std::isnan(a.time()) ? -inf : a.time();
        const double tb = std::isnan(b.time()) ? -inf : b.time();
        if (ta != tb)
            return ta < tb;
        return a.rank() < b.rank();
    });
}

} // namespace Corvane
