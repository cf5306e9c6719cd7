#pragma once

#include "Models/AudioSource.h"

#include <QByteArray>
#include <QHash>

#include <optional>
#include <vector>

namespace Corvane {

// One speaker found in a recording.
struct DiarizationCluster
{
    int id = 0;                          // unique within one result
    QByteArray fingerprint;              // opaque; empty for our engines
    std::optional<AudioSource> seedBias; // microphone, systemAudio or none, never unknown

    bool operator==(const DiarizationCluster &) const = default;
};

// A span of the recording attributed to one cluster.
struct DiarizationAssignment
{
    double startSeconds = 0.0;
    double endSeconds = 0.0;
    int clusterID = 0;

    bool operator==(const DiarizationAssignment &) const = default;
};

// Clusters in ascending id; every assignment names a cluster of the result.
struct DiarizationResult
{
    using Cluster = DiarizationCluster;
    using Assignment = DiarizationAssignment;

    std::vector<Cluster> clusters;
    std::vector<Assignment> assignments;

    bool operator==(const DiarizationResult &) const = default;
};

inline size_t qHash(const DiarizationCluster &c, size_t seed = 0)
{
    return qHashMulti(seed, c.id, c.fingerprint, c.seedBias ? int(*c.seedBias) : -1);
}

inline size_t qHash(const DiarizationAssignment &a, size_t seed = 0)
{
    return qHashMulti(seed, a.startSeconds, a.endSeconds, a.clusterID);
}

} // namespace Corvane
