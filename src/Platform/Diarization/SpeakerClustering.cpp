#include "Platform/Diarization/SpeakerClustering.h"

#include "Platform/Diarization/Median.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace Corvane {

namespace {

double squaredDistance(const std::vector<double> &a, const std::vector<double> &b)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    return sum;
}

struct Group
{
    std::vector<double> centroid;
    double size = 1.0;
    bool alive = true;
};

double wardCost(const Group &a, const Group &b)
{
    return a.size * b.size / (a.size + b.size) * squaredDistance(a.centroid, b.centroid);
}

} // namespace

std::vector<int> SpeakerClustering::cluster(const std::vector<std::vector<double>> &features) const
{
    const std::size_t n = features.size();
    std::vector<int> labels(n, 0);
    if (n < 2)
        return labels;

    // Half the squared distance between neighbouring windows estimates the
    // merge cost of two windows of one voice; the median ignores the few
    // neighbours that straddle a change of speaker.
    std::vector<double> neighbour;
    for (std::size_t i = 0; i + 1 < n; ++i)
        neighbour.push_back(0.5 * squaredDistance(features[i], features[i + 1]));
    const double scale = std::max(median(neighbour), m_config.minimumScale);

    std::vector<Group> groups(n);
    for (std::size_t i = 0; i < n; ++i)
        groups[i].centroid = features[i];
    std::vector<std::vector<double>> cost(n, std::vector<double>(n, 0.0));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            cost[i][j] = cost[j][i] = wardCost(groups[i], groups[j]);

    std::vector<std::size_t> owner(n);
    std::iota(owner.begin(), owner.end(), 0);
    for (;;) {
        double best = std::numeric_limits<double>::infinity();
        std::size_t bi = 0, bj = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (!groups[i].alive)
                continue;
            for (std::size_t j = i + 1; j < n; ++j)
                if (groups[j].alive && cost[i][j] < best) {
                    best = cost[i][j];
                    bi = i;
                    bj = j;
                }
        }
        if (!std::isfinite(best))
            break; // one group left
        Group &a = groups[bi];
        Group &b = groups[bj];
        // Two groups are one voice when merging them costs little in total
        // (small groups, whose centroids wander by chance) or little per
        // window (large groups, whose centroids differ by what was said).
        const double perWindow = best / (a.size + b.size);
        if (best > m_config.costRatio * scale && perWindow > m_config.perWindowRatio * scale)
            break;
        for (std::size_t k = 0; k < a.centroid.size(); ++k)
            a.centroid[k] = (a.centroid[k] * a.size + b.centroid[k] * b.size) / (a.size + b.size);
        a.size += b.size;
        b.alive = false;
        for (std::size_t k = 0; k < n; ++k)
            if (groups[k].alive && k != bi)
                cost[bi][k] = cost[k][bi] = wardCost(a, groups[k]);
        for (auto &o : owner)
            if (o == bj)
                o = bi;
    }

    std::vector<int> byRoot(n, -1);
    int next = 0;
    for (std::size_t i = 0; i < n; ++i) {
        int &label = byRoot[owner[i]];
        if (label < 0)
            label = next++;
        labels[i] = label;
    }
    return labels;
}

} // namespace Corvane
