#pragma once

#include "Platform/Logging/Logger.h"

#include <QCoroTask>

namespace Corvane {

class ModelContext;
class Recording;
class UserDefaults;

// A one-time start-up migration: recordings stored as system audio that were
// really two-track captures (a meeting recording, or one whose audio file has
// a sidecar naming both tracks beside it) become `mixed`. Nothing else about
// them changes. A run stopped by a fetch or save failure runs again at the
// next launch; a finished run sets RecordingSettings::mixedBackfillCompleted
// and never runs again.
struct MixedRecordingBackfill
{
    explicit MixedRecordingBackfill(UserDefaults &defaults);

    UserDefaults &defaults;
    Logger logger;

    // Main thread, in the given (main) context; throws nothing.
    QCoro::Task<> run(ModelContext &modelContext) const;

    // True when the recording's audio file has a sidecar beside it
    // ("<name>.meta.json") whose sources hold both a microphone and a
    // system-audio track. Never fails; the track files are not looked for.
    bool hasCompleteSidecar(const Recording &recording) const;
};

} // namespace Corvane
