#pragma once

#include <QString>

#include <cstdint>
#include <variant>
#include <vector>

namespace Corvane {

// The clean-up policies the settings offer.
struct MoveOldRecordingsToArchive
{
    int olderThanDays = 0;
    bool operator==(const MoveOldRecordingsToArchive &) const = default;
};
struct DeleteRecordingsWithExportedTranscript
{
    bool operator==(const DeleteRecordingsWithExportedTranscript &) const = default;
};
using DiskUsagePolicy = std::variant<MoveOldRecordingsToArchive, DeleteRecordingsWithExportedTranscript>;

// Where archived recordings go: "<archiveRoot>/recordings".
struct DiskUsageVaultHandle
{
    QString archiveRootPath;
    bool operator==(const DiskUsageVaultHandle &) const = default;
};

// What a clean-up did. Besides the counts it names every file it moved or
// deleted, so that the caller can update the recordings that refer to them.
struct CleanupResult
{
    struct Move
    {
        QString from;
        QString to;
        bool operator==(const Move &) const = default;
    };

    int filesAffected = 0;
    std::int64_t bytesReclaimed = 0;
    std::vector<Move> moved;
    std::vector<QString> deleted; // also files that were already gone
    // Files left where they were because moving or removing them failed (a
    // name already taken in the archive included), so a run that did less
    // than asked never reads as a full success.
    std::vector<QString> failed;

    bool operator==(const CleanupResult &) const = default;
};

} // namespace Corvane
