#pragma once

// The one reader of the meeting lifecycle's events: re-posts each on the
// application event bus, in order, from start() until stop() or until the
// lifecycle's stream ends. Main thread.

#include "Platform/Cancellation.h"

#include <QCoroTask>

#include <memory>

namespace Corvane {

class AppEventBus;
class MeetingLifecycle;

class MeetingLifecycleBusBridge
{
public:
    MeetingLifecycleBusBridge(MeetingLifecycle &lifecycle, AppEventBus &bus);
    ~MeetingLifecycleBusBridge();

    void start();
    void stop();

private:
    MeetingLifecycle &m_lifecycle;
    AppEventBus &m_bus;
    std::unique_ptr<CancellationSource> m_running;
};

} // namespace Corvane
