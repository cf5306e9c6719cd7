#pragma once

// Start-up recovery of what a previous run was recording when it ended
// without finishing (a crash, kill -9, power loss). Everything that records
// keeps a pending Recording row from the moment its audio starts, so what
// is left to mend is the length: a row whose audio file reached the disk
// takes the length of that file, whatever the row last said. Rows of
// two-track captures (a sidecar) are left to the meeting service, which
// reads their tracks itself.
//
// Main thread; run once at start-up, before anything transcribes.

#include "Platform/Logging/Logger.h"

#include <QUrl>

namespace Corvane {

class ModelContext;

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
    ModelContext &m_context;
    QUrl m_recordingsDirectory;
    Logger m_log;
};

} // namespace Corvane
