#pragma once

// The application's event fan-out, on the main thread: post() hands one event
// to every current subscriber and returns at once; a subscription is an
// unbounded stream of every event posted after it (no replay), which leaves
// the bus when its reader drops it.

#include "Corvane/AppState/AppEvent.h"
#include "Platform/Broadcast.h"

namespace Corvane {

class AppEventBus final
{
public:
    AppEventBus() = default;
    AppEventBus(const AppEventBus &) = delete;
    AppEventBus &operator=(const AppEventBus &) = delete;

    void post(const AppEvent &event) { m_events.send(event); }
    AsyncChannel<AppEvent> subscribe() { return m_events.subscribe(); }

private:
    Broadcast<AppEvent> m_events;
};

} // namespace Corvane
