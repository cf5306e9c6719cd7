#pragma once

#include "Transcription/TranscriptionEventStream.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace Corvane {

// Live recognition until the caller stops it.
class StreamingTranscriptionEngine
{
public:
    virtual ~StreamingTranscriptionEngine() = default;

    // Returns at once and starts capturing in a run of its own. A second call
    // ends the earlier run (its stream finishes without Completed).
    virtual TranscriptionEventStream startStreaming(const std::optional<QString> &language) = 0;

    // Winds the run down. The only way a live run completes: the result holds
    // the confirmed segments followed by those still tentative. Stopping a run
    // that is still loading ends its stream without a terminal event.
    virtual QCoro::Task<void> stop() = 0;
};

} // namespace Corvane
