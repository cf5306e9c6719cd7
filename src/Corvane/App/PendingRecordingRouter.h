#pragma once

// Start-up's second half of recovery: every recording a previous run left
// waiting for its transcript (its length already mended) goes to what
// transcribes its kind. A two-track capture (a meeting, or app audio with the
// microphone) to the capture transcription; a dictation (a hotkey take or a
// quick-dictate take) into the dictation history, delivered nowhere, since
// the window it was meant for is long gone; one application's audio to the
// capture transcription of one file. A voice memo or an imported file waits
// in the queue, where the user transcribes it, as a memo saved for later
// does; that is where it belongs, not a fault, so it is logged as such.
//
//   PendingRecordingRouter router({.twoTrack = ..., .dictation = ..., .appAudio = ...});
//   router.route(context);
//
// Main thread.

#include "Platform/Logging/Logger.h"

#include <functional>
#include <memory>

namespace Corvane {

class ModelContext;
class Recording;

enum class PendingRecordingKind { twoTrack, dictation, appAudio, waitsInQueue };

class PendingRecordingRouter
{
public:
    // Each takes one pending row; false when it was not queued (logged by
    // the destination). An empty destination leaves its rows in the queue.
    using Destination = std::function<bool(const std::shared_ptr<Recording> &)>;
    struct Destinations
    {
        Destination twoTrack;
        Destination dictation;
        Destination appAudio;
    };

    explicit PendingRecordingRouter(Destinations destinations);

    static PendingRecordingKind kindOf(const Recording &recording);

    // Hands every pending row that is not in the trash, oldest first, to the
    // destination of its kind; returns how many were queued.
    int route(ModelContext &context) const;

private:
    const Destination *destinationOf(PendingRecordingKind kind) const;

    Destinations m_destinations;
    Logger m_log;
};

} // namespace Corvane
