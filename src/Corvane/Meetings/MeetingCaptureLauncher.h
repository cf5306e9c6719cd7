#pragma once

#include "Corvane/Meetings/MeetingCaptureRequest.h"

#include <QCoroTask>

namespace Corvane {

// The one way a meeting prompt starts recording: returns once the capture
// runs, throws when it does not start. Main thread.
class MeetingCaptureLauncher
{
public:
    virtual ~MeetingCaptureLauncher() = default;
    virtual QCoro::Task<void> launchCapture(MeetingCaptureRequest request) = 0;
};

} // namespace Corvane
