#pragma once

#include "Corvane/Meetings/MeetingCaptureLauncher.h"
#include "Platform/Logging/Logger.h"

namespace Corvane {

// The demo's launcher: logs one line (title private) and records nothing.
// Never throws, so its callers log a successful start.
class NoopMeetingCaptureLauncher final : public MeetingCaptureLauncher
{
public:
    NoopMeetingCaptureLauncher();
    QCoro::Task<void> launchCapture(MeetingCaptureRequest request) override;

private:
    Logger m_log;
};

} // namespace Corvane
