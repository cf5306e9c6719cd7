#pragma once

#include <QUrl>

#include <memory>
#include <optional>

namespace Corvane {

// What a recorder that writes a file can tell about the capture it is
// making, for an owner that must keep its record in step with the audio
// (a memo's length and marks) and refuse a second start up front. Asked of
// an AudioRecorder with dynamic_cast: a recorder without it answers nothing.
class RecorderProgress
{
public:
    virtual ~RecorderProgress() = default;

    // Seconds of audio the running capture has written so far (its frame
    // count, paused time left out), or a stopped one whose file is still
    // being finished; none while idle.
    virtual std::optional<double> capturedSeconds() const = 0;
    // The file the running capture writes into; none while idle.
    virtual std::optional<QUrl> currentFileURL() const = 0;
    // Whether a capture runs or is starting: a start now would be refused.
    virtual bool isBusy() const = 0;
};

// What `recorder` tells of its capture, or null when it tells nothing.
template <typename Recorder>
const RecorderProgress *progressOf(const Recorder &recorder)
{
    return dynamic_cast<const RecorderProgress *>(&recorder);
}

// The same for a recorder that may be absent (null then).
template <typename Recorder>
const RecorderProgress *progressOf(const std::shared_ptr<Recorder> &recorder)
{
    return recorder ? progressOf(*recorder) : nullptr;
}

} // namespace Corvane
