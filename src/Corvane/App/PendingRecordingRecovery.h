#pragma once

// Start-up recovery of what a previous run was recording when it ended
// without finishing (a crash, kill -9, power loss). Everything that records
// keeps a pending Recording row from the moment its audio starts, so what
// is left to mend is the length: a row whose audio file reached the disk
// takes the length of that file, whatever the row last said. A two-track
// capture (a sidecar naming its tracks) takes the length of its longer
// track; its sidecar gets that span for both tracks (the writer's rule) and
// its meeting, still open, ends there.
//
// Main thread; run once at start-up, before anything transcribes.

#include "Platform/Logging/Logger.h"

#include <QUrl>

#include <optional>

namespace Corvane {

class ModelContext;
class Recording;

class PendingRecordingRecovery
{
public:
    // `recordingsDirectory`: where bookmarks into a moved recordings folder
    // are looked for.
    PendingRecordingRecovery(ModelContext &context, QUrl recordingsDirectory);

    // Corrects every pending row whose stored length differs from its file's
    // by more than a tenth of a second; returns how many it corrected. A row
    // whose file is gone or unreadable is left as it is (and logged).
    int recover();

private:
    // The length a row's audio has on disk; none (logged) when unreadable.
    std::optional<double> singleFileSeconds(const Recording &row) const;
    std::optional<double> twoTrackSeconds(const Recording &row) const;

    ModelContext &m_context;
    QUrl m_recordingsDirectory;
    Logger m_log;
};

} // namespace Corvane
