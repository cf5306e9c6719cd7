#pragma once

#include "Transcription/TranscriptionEventStream.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace Corvane {

// Batch recognition of one audio file. Implementations live on the main
// event loop and run one call at a time; heavy work goes to worker threads.
class TranscriptionEngine
{
public:
    virtual ~TranscriptionEngine() = default;

    // Returns at once. Every result and failure arrives on the stream, never
    // as an exception. When the consumer stops listening the run is cancelled
    // and the stream ends without a terminal event. `language` absent = the
    // engine's default.
    virtual TranscriptionEventStream transcribe(const QUrl &audioURL, const std::optional<QString> &language) = 0;
};

} // namespace Corvane
