#pragma once

#include "Corvane/Meetings/MeetingCaptureLauncher.h"

namespace Corvane {

class MeetingLifecycle;

// Starts captures through the meeting lifecycle, values unchanged; the
// lifecycle's errors (alreadyCapturing, the store's, the recorder's) reach
// the caller unchanged.
class MeetingLifecycleLauncherAdapter final : public MeetingCaptureLauncher
{
public:
    explicit MeetingLifecycleLauncherAdapter(MeetingLifecycle &lifecycle)
        : m_lifecycle(lifecycle)
    {
    }

    QCoro::Task<void> launchCapture(MeetingCaptureRequest request) override;

private:
    MeetingLifecycle &m_lifecycle;
};

} // namespace Corvane
