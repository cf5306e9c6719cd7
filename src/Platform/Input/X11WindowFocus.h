#pragma once

// The focus side of text delivery on X11: which top-level window is active
// (_NET_ACTIVE_WINDOW of the window manager), which process owns a window
// (_NET_WM_PID), and bringing a window to the front with the window
// manager's activation request, checked until the manager reports it active.
// Blocking; each call opens its own connection. Throws InputError when no
// display is reachable.

#include <QtGlobal>

#include <chrono>
#include <cstdint>
#include <optional>

namespace Corvane {

class X11WindowFocus
{
public:
    // The active top-level window; nothing when the manager names none.
    static std::optional<uint32_t> activeWindow();
    static std::optional<qint32> windowPid(uint32_t window);
    static bool windowExists(uint32_t window);
    // Asks the window manager to activate `window` and waits until it is the
    // active window; false when it did not become active in time.
    static bool activate(uint32_t window, std::chrono::milliseconds timeout);
    // Asks the window manager to activate `window` on the user's behalf (a
    // window the user has just asked for, from a tray menu or a shortcut
    // that gave this program no input event) and returns at once.
    static void requestActivation(uint32_t window);
    // Asks the window manager to add or remove one of a mapped window's
    // states ("_NET_WM_STATE_ABOVE", "_NET_WM_STATE_STICKY") and returns at
    // once; managers that do not know the state ignore the request.
    static void requestState(uint32_t window, const char *state, bool on);
    // Asks the window manager to show a mapped window on every desktop
    // (_NET_WM_DESKTOP 0xFFFFFFFF) and returns at once.
    static void requestAllDesktops(uint32_t window);
    // Whether the window manager has taken `window` in (it put its WM_STATE
    // on the window), so that requests about the window reach it.
    static bool isManaged(uint32_t window);
    // Whether the window manager shows `window` on every desktop.
    static bool isOnEveryDesktop(uint32_t window);
};

} // namespace Corvane
