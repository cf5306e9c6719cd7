#pragma once

// How a screen opens another one without knowing the shell: it names the
// route of the screen table and, for a page about a record, the record.
// Destinations become the sidebar selection; pages are pushed onto the
// coordinator's detail path above the current screen; a settings pane
// ("settings.<category>") is asked of the settings window through the event
// bus. A route whose screen is
// not built yet cannot be opened (canOpen() is false and open() does
// nothing), so screens hide what would lead nowhere. Main thread.

#include "Corvane/AppState/ScreenRequest.h"

#include <functional>

namespace Corvane {

class AppCoordinator;
class AppEventBus;

class ScreenNavigator
{
public:
    enum class Placement { destination, page, settingsPane, unavailable };
    // Where `route` goes: a sidebar destination, a pushed page, or nowhere
    // (unknown, or its screen is not built).
    using Resolver = std::function<Placement(const QString &route)>;

    // `coordinator` must outlive the navigator, and so must `bus` (which
    // carries the settings-pane requests; null: none can be opened).
    ScreenNavigator(AppCoordinator &coordinator, Resolver resolve, AppEventBus *bus = nullptr);

    bool canOpen(const QString &route) const;
    void open(const ScreenRequest &request);

private:
    AppCoordinator &m_coordinator;
    Resolver m_resolve;
    AppEventBus *m_bus;
};

} // namespace Corvane
