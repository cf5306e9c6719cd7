#pragma once

// How a screen opens another one without knowing the shell: it names the
// route of the screen table and, for a page about a record, the record.
// Destinations become the sidebar selection; pages are pushed onto the
// coordinator's detail path above the current screen; a settings pane
// ("settings.<category>") is asked of the settings window through the event
// bus; a window goes to the window opener (which may first check what the
// window needs, as live captions do). A route whose screen is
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
    enum class Placement { destination, page, settingsPane, window, unavailable };
    // Where `route` goes: a sidebar destination, a pushed page, or nowhere
    // (unknown, or its screen is not built).
    using Resolver = std::function<Placement(const QString &route)>;
    // Opens the window of a route the resolver placed as a window.
    using WindowOpener = std::function<void(const QString &route)>;

    // `coordinator` must outlive the navigator, and so must `bus` (which
    // carries the settings-pane requests; null: none can be opened).
    ScreenNavigator(AppCoordinator &coordinator, Resolver resolve, AppEventBus *bus = nullptr);

    // Windows can be opened once an opener is set (none: they cannot).
    void setWindowOpener(WindowOpener opener) { m_openWindow = std::move(opener); }

    bool canOpen(const QString &route) const;
    void open(const ScreenRequest &request);

private:
    AppCoordinator &m_coordinator;
    Resolver m_resolve;
    AppEventBus *m_bus;
    WindowOpener m_openWindow;
};

} // namespace Corvane
