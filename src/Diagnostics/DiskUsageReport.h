#pragma once

#include "Platform/RawEnum.h"

#include <QString>
#include <QUuid>

#include <cstdint>
#include <vector>

namespace Corvane {

// The folder a measured file was found in.
enum class DiskUsageCategory { recordings, models, caches };
CORVANE_RAW_ENUM_NAMES(DiskUsageCategory, recordings, models, caches)

// One file of the recordings folder's breakdown.
struct DiskUsageEntry
{
    QUuid id;                   // fresh for every entry of every inspection
    QString path;               // absolute path of the file
    std::int64_t sizeBytes = 0; // space allocated on disk, not the logical length
    DiskUsageCategory category = DiskUsageCategory::recordings;

    bool operator==(const DiskUsageEntry &) const = default;
};

// Space taken by the three folders, and the recordings folder's own files,
// largest first.
struct DiskUsageReport
{
    std::int64_t recordings = 0;
    std::int64_t models = 0;
    std::int64_t caches = 0;
    std::vector<DiskUsageEntry> breakdown;

    std::int64_t totalBytes() const { return recordings + models + caches; }

    bool operator==(const DiskUsageReport &) const = default;
};

} // namespace Corvane
