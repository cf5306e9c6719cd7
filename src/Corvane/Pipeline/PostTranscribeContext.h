#pragma once

// What every post-transcription hook is given once a transcript is saved.
// Copied by value; the records inside are shared, so each hook sees what
// earlier hooks changed.

#include "Platform/Cancellation.h"

#include <QString>

#include <memory>
#include <optional>

namespace Corvane {

class ModelContext;
class Recording;
class Transcript;

struct PostTranscribeContext
{
    std::shared_ptr<Transcript> transcript;
    std::shared_ptr<Recording> recording;
    ModelContext *modelContext = nullptr;
    QString audioFilename;                       // carried into exports; may be empty
    std::optional<QString> destinationSubfolder; // vault subfolder overriding the setting
    // Cancelled when the chain stops waiting for a blocking hook (its time
    // ran out); hooks hand it to the work they await.
    CancellationToken cancellation = {};
};

} // namespace Corvane
