#include "Platform/Input/X11WindowFocus.h"

#include "Platform/Input/X11Display.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <initializer_list>
#include <thread>

namespace Corvane {

namespace {

std::optional<uint32_t> readActiveWindow(X11Display &connection)
{
    const auto window = connection.cardinalProperty(connection.root(), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW);
    if (!window || *window == XCB_WINDOW_NONE)
        return std::nullopt;
    return window;
}

// A request to the window manager about `window`: a client message sent to
// the root window, where window managers listen for such requests.
void sendToWindowManager(X11Display &connection, uint32_t window, const char *type,
                         std::initializer_list<uint32_t> data)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = connection.atom(type);
    int at = 0;
    for (uint32_t value : data)
        message.data.data32[at++] = value;
    xcb_send_event(connection.raw(), 0, connection.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    connection.flush();
}

// The source of every request here: a pager, as for the user's own choice.
// Managers obey an activation from a pager without their focus-stealing
// checks, which would otherwise judge it by the requester's last input time.
constexpr uint32_t kSourcePager = 2;

void sendActivation(X11Display &connection, uint32_t window)
{
    sendToWindowManager(connection, window, "_NET_ACTIVE_WINDOW", {kSourcePager, XCB_CURRENT_TIME, XCB_WINDOW_NONE});
}

} // namespace

std::optional<uint32_t> X11WindowFocus::activeWindow()
{
    X11Display connection;
    return readActiveWindow(connection);
}

std::optional<qint32> X11WindowFocus::windowPid(uint32_t window)
{
    X11Display connection;
    const auto pid = connection.cardinalProperty(window, "_NET_WM_PID", XCB_ATOM_CARDINAL);
    if (!pid || *pid == 0)
        return std::nullopt;
    return qint32(*pid);
}

bool X11WindowFocus::windowExists(uint32_t window)
{
    X11Display connection;
    auto *reply = xcb_get_window_attributes_reply(connection.raw(), xcb_get_window_attributes(connection.raw(), window),
                                                  nullptr);
    const bool exists = reply != nullptr;
    std::free(reply);
    return exists;
}

bool X11WindowFocus::activate(uint32_t window, std::chrono::milliseconds timeout)
{
    X11Display connection;
    if (readActiveWindow(connection) == window)
        return true;
    sendActivation(connection, window);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (readActiveWindow(connection) == window)
            return true;
    }
    return false;
}

void X11WindowFocus::requestActivation(uint32_t window)
{
    X11Display connection;
    sendActivation(connection, window);
}

void X11WindowFocus::requestState(uint32_t window, const char *state, bool on)
{
    X11Display connection;
    // Add (1) or remove (0) the state.
    sendToWindowManager(connection, window, "_NET_WM_STATE",
                        {on ? 1u : 0u, connection.atom(state), 0, kSourcePager});
}

void X11WindowFocus::requestAllDesktops(uint32_t window)
{
    X11Display connection;
    sendToWindowManager(connection, window, "_NET_WM_DESKTOP", {0xFFFFFFFFu /* every desktop */, kSourcePager});
}

bool X11WindowFocus::isManaged(uint32_t window)
{
    X11Display connection;
    return connection.cardinalProperty(window, "WM_STATE", connection.atom("WM_STATE")).has_value();
}

bool X11WindowFocus::isOnEveryDesktop(uint32_t window)
{
    X11Display connection;
    return connection.cardinalProperty(window, "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL) == 0xFFFFFFFFu;
}

} // namespace Corvane
