#pragma once

// The application's event fan-out, on the main thread: post() hands one event
// to every current subscriber and returns at once; a subscription is an
// unbounded stream of every event posted after it (no replay), which leaves
// the bus when its reader drops it. A request to show a variant in the local
// models usually opens the pane that is to show it, so the bus also keeps the
// last such request until a pane takes it.

#include "Corvane/AppState/AppEvent.h"
#include "Platform/Broadcast.h"

#include <optional>
#include <utility>

namespace Corvane {

class AppEventBus final
{
public:
    AppEventBus() = default;
    AppEventBus(const AppEventBus &) = delete;
    AppEventBus &operator=(const AppEventBus &) = delete;

    void post(const AppEvent &event)
    {
        if (const auto *open = event.as<AppEvent::OpenLocalModelsForVariant>())
            m_localModelsVariant = open->variantID;
        m_events.send(event);
    }
    AsyncChannel<AppEvent> subscribe() { return m_events.subscribe(); }

    // The variant last asked to be shown in the local models and not yet
    // taken by a pane; taking it clears it.
    std::optional<QString> takeLocalModelsVariant() { return std::exchange(m_localModelsVariant, std::nullopt); }

private:
    Broadcast<AppEvent> m_events;
    std::optional<QString> m_localModelsVariant;
};

} // namespace Corvane
