#pragma once

#include "Platform/Speech/SpeechAudioSource.h"
#include "Platform/Speech/SpeechError.h"

#include <mutex>
#include <vector>

namespace Corvane::Testing {

// A source the test drives by hand: it records whether it is open and lets
// the test deliver audio or end it with an error.
class ScriptedAudioSource : public SpeechAudioSource
{
public:
    void start(Sink s, EndHandler e) override
    {
        std::lock_guard lock(mutex);
        ++starts;
        if (!openError.isEmpty())
            throw SpeechError(SpeechError::Code::CaptureFailed, openError);
        sink = std::move(s);
        onEnd = std::move(e);
        running = true;
    }
    void stop() override
    {
        std::lock_guard lock(mutex);
        running = false;
        sink = nullptr;
    }
    bool isRunning() const override { return running; }

    void deliver(const std::vector<float> &samples)
    {
        std::lock_guard lock(mutex);
        if (sink)
            sink(samples);
    }
    void fail(const QString &message)
    {
        std::lock_guard lock(mutex);
        if (onEnd)
            onEnd(message);
    }

    std::mutex mutex;
    Sink sink;
    EndHandler onEnd;
    bool running = false;
    int starts = 0;
    QString openError;
};

} // namespace Corvane::Testing
