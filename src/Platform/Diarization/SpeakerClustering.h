#pragma once

#include <vector>

namespace Corvane {

struct SpeakerClusteringConfig
{
    // Merging stops once the cheapest merge costs more than this many times
    // the spread expected between two windows of one voice.
    double costRatio = 10.0;
    double minimumScale = 1e-9;
};

// Agglomerative clustering of per-window speaker features with Ward's
// criterion. The cost of merging two groups of one voice stays near the
// variation between two windows of that voice whatever the groups' sizes,
// while two voices cost more the more each has said; the stopping point is
// relative to that variation (estimated from neighbouring windows, which are
// mostly one voice), so it needs no calibration to level or microphone and a
// single voice stays one cluster.
class SpeakerClustering
{
public:
    using Config = SpeakerClusteringConfig;

    explicit SpeakerClustering(Config config = {}) : m_config(config) {}

    // One label per feature vector (vectors in time order); labels count from
    // 0 in order of first appearance, so the same input gives the same labels.
    std::vector<int> cluster(const std::vector<std::vector<double>> &features) const;

private:
    Config m_config;
};

} // namespace Corvane
