#pragma once

#include <QString>

#include <memory>

namespace Corvane {

class TranscriptionEngine;

// The batch engine a dictation is transcribed with and the id of what was
// chosen ("local-whisper", "cloud-<provider>"). No engine: none can be used
// here; the take then fails, it never gets invented text.
struct DictationEngineChoice
{
    std::shared_ptr<TranscriptionEngine> engine;
    QString engineID;
};

} // namespace Corvane
