#pragma once

#include "Diagnostics/DiskUsagePolicy.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace Corvane::RecordingsCleanup {

// The blocking file work of the clean-up policies (see DiskUsageInspector).

// Moves every top-level recording (a single file, or a sidecar with its
// tracks) whose newest file was modified before `cutoff` into `archiveDir`,
// which must exist. A unit whose names are taken in the archive, or whose
// move fails part-way, is put back and logged.
CleanupResult archive(const QString &recordingsRoot, const QString &archiveDir, const QDateTime &cutoff);

// Deletes the regular files among `paths` that lie inside `recordingsRoot`.
CleanupResult remove(const QString &recordingsRoot, const QStringList &paths);

// Moves a file without ever replacing one at `to`, also across file systems.
// Returns an empty text on success, else what went wrong.
QString moveWithoutReplacing(const QString &from, const QString &to);

} // namespace Corvane::RecordingsCleanup
