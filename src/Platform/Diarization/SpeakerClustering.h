#pragma once

#include <vector>

namespace Corvane {

struct SpeakerClusteringConfig
{
    // Merging stops once the cheapest merge costs more than costRatio times
    // the spread expected between two windows of one voice, and also more
    // than perWindowRatio times that spread per window of the merged group.
    // With the diarizer's features (each dimension scaled to its spread
    // between neighbours, pitch among them), merges within minutes of one
    // natural or synthetic voice cost up to about 0.25 of that spread per
    // window, and the merge of two voices, a man's and a woman's or two
    // women's, 0.32 or more.
    double costRatio = 10.0;
    double perWindowRatio = 0.28;
    double minimumScale = 1e-9;
};

// Agglomerative clustering of per-window speaker features with Ward's
// criterion. Merging small groups of one voice costs about the variation
// between two windows of that voice; but Ward's cost grows with the size of
// the groups, also for two large groups of one voice (their centroids differ
// by what was said), so long recordings are judged per window of the merged
// group as well: per window, one voice's groups cost a fraction of that
// variation, two voices about as much or more. The scale is estimated from
// neighbouring windows (mostly one voice), so the stopping point needs no
// calibration to level or microphone, holds for short and long recordings,
// and a single voice stays one cluster.
class SpeakerClustering
{
public:
    using Config = SpeakerClusteringConfig;

    explicit SpeakerClustering(Config config = {})
        : m_config(config)
    {
    }

    // One label per feature vector (vectors in time order); labels count from
    // 0 in order of first appearance, so the same input gives the same labels.
    std::vector<int> cluster(const std::vector<std::vector<double>> &features) const;

private:
    Config m_config;
};

} // namespace Corvane
