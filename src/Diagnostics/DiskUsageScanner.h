#pragma once

#include "Diagnostics/DiskUsageReport.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace Corvane {

// The file-system reads of the disk-usage inspector. Sizes are the space a
// file occupies (st_blocks × 512, so a sparse file counts only its written
// blocks). Only regular files count: folders, symbolic links (never
// followed), sockets and the like add nothing. Names starting with "." are
// hidden: neither counted nor listed, and hidden folders are not entered.
// Plain blocking calls: run them off the main thread.
namespace DiskUsageScanner {

// The allocated size of a regular file; nullopt for anything else or when it
// cannot be read. Symbolic links are not followed.
std::optional<std::int64_t> regularFileSize(const QString &path);

// The sum over every regular, non-hidden file under `root`, subfolders
// included. A root that does not exist totals 0; a root that is not a folder,
// or a folder of the tree that cannot be read, throws
// DiskUsageError::directoryUnreadable(root).
std::int64_t folderTotal(const QString &root);

// The regular, non-hidden files directly inside `root`, largest first (equal
// sizes keep the folder's order). Never fails: an unreadable or missing root
// gives an empty list.
std::vector<DiskUsageEntry> topLevelFiles(const QString &root, DiskUsageCategory category);

// The file's last modification time; nullopt when it cannot be read.
std::optional<QDateTime> modificationTime(const QString &path);

bool isHiddenName(const QString &name);

} // namespace DiskUsageScanner
} // namespace Corvane
