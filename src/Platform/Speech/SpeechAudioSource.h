#pragma once

#include <QString>

#include <functional>
#include <span>

namespace Corvane {

// Live audio for the stream transcriber: 16 kHz mono float samples pushed as
// they arrive. The microphone is one source; tests inject a file paced in
// real time.
class SpeechAudioSource
{
public:
    using Sink = std::function<void(std::span<const float> samples)>;
    // Called once when the source ends on its own (end of file, device gone);
    // `error` is empty for a clean end.
    using EndHandler = std::function<void(const QString &error)>;

    virtual ~SpeechAudioSource() = default;

    // Starts delivering to `sink` (from any thread). Throws SpeechError
    // (CaptureFailed) when the source cannot be opened.
    virtual void start(Sink sink, EndHandler onEnd) = 0;
    // Stops delivery; no sink call happens after it returns.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
};

} // namespace Corvane
