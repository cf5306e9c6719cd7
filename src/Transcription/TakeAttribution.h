#pragma once

#include <QHash>
#include <QList>

#include <algorithm>
#include <limits>
#include <vector>

namespace Corvane {

template<typename ID>
struct SegmentInterval
{
    ID id;
    double startSeconds = 0;
    double endSeconds = 0;

    double midpoint() const { return (startSeconds + endSeconds) * 0.5; }
    bool operator==(const SegmentInterval &) const = default;
};

template<typename ID>
struct TakeInterval
{
    ID id;
    double startOffsetSeconds = 0;
    double durationSeconds = 0; // 0 = open-ended, runs to the end of the recording

    bool operator==(const TakeInterval &) const = default;
};

// Assigns each segment, by its midpoint, to the take it falls in: start
// inclusive, end exclusive (the last take's end is inclusive). Among
// overlapping takes the one starting later wins, among equal starts the one
// given later. Segments in no take (or with NaN times) are left out; takes that
// receive nothing have no entry. Segment ids keep their input order.
template<typename SegmentID, typename TakeID>
QHash<TakeID, QList<SegmentID>> attribute(const QList<SegmentInterval<SegmentID>> &segments,
                                          const QList<TakeInterval<TakeID>> &takes)
{
    QHash<TakeID, QList<SegmentID>> result;
    if (segments.isEmpty() || takes.isEmpty())
        return result;

    std::vector<TakeInterval<TakeID>> sorted(takes.begin(), takes.end());
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto &a, const auto &b) { return a.startOffsetSeconds < b.startOffsetSeconds; });

    for (const auto &segment : segments) {
        const double m = segment.midpoint();
        for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
            const double end = it->durationSeconds == 0 ? std::numeric_limits<double>::infinity()
                                                        : it->startOffsetSeconds + it->durationSeconds;
            const bool isLast = it == sorted.rbegin();
            const bool matches = it->startOffsetSeconds <= m && (m < end || (isLast && m == end));
            if (matches) {
                result[it->id].append(segment.id);
                break;
            }
        }
    }
    return result;
}

} // namespace Corvane
