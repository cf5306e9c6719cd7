#pragma once

#include "Models/AudioSource.h"

#include <QHash>

namespace Corvane {

// A span of a recording whose capture side is known, e.g. one track of a
// meeting recording. Seeds only colour the clusters found; they never change
// them.
struct AudioSourceSeed
{
    double startSeconds = 0.0;
    double endSeconds = 0.0;
    AudioSource audioSource = AudioSource::unknown;

    bool operator==(const AudioSourceSeed &) const = default;
};

inline size_t qHash(const AudioSourceSeed &seed, size_t hashSeed = 0)
{
    return qHashMulti(hashSeed, seed.startSeconds, seed.endSeconds, int(seed.audioSource));
}

} // namespace Corvane
