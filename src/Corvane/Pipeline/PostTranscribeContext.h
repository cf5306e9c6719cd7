#pragma once

// What every post-transcription hook is given once a transcript is saved.
// Copied by value; the records inside are shared, so each hook sees what
// earlier hooks changed.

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
};

} // namespace Corvane
