#pragma once

// The two meeting controls of the shell, as the handlers the start-up sequence
// installs on the shell's coordinators. Both return at once and do their work
// in a task of their own, so a click never waits for the meeting lifecycle;
// neither keeps the service it drives alive.

#include "Corvane/AppState/DetectedCall.h"

#include <functional>
#include <memory>

namespace Corvane {

class MeetingCaptureLauncher;
class MeetingLifecycle;

namespace MeetingShellHandlers {

// The stop control of an active meeting: stops the current capture as the
// user's stop; a capture that already stopped is ignored. Never fails.
std::function<void()> stopMeeting(std::weak_ptr<MeetingLifecycle> lifecycle);

// The record control of a detected call: starts a capture for the call's id,
// titled with the call's title or else its platform's display name, ending at
// the call's scheduled end. A failed start is logged.
std::function<void(const DetectedCall &)> startCapture(std::weak_ptr<MeetingCaptureLauncher> launcher);

} // namespace MeetingShellHandlers

} // namespace Corvane
