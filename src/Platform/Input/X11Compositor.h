#pragma once

// Whether a compositing manager draws the screen of $DISPLAY: it owns the
// "_NET_WM_CM_S<screen>" selection while it runs. Without one, the X server
// shows a translucent window's pixels as they are, so what should be see-
// through is drawn black over the windows below. Blocking; opens its own
// connection. Throws InputError when no display is reachable.

namespace Corvane {

class X11Compositor
{
public:
    static bool isRunning();
};

} // namespace Corvane
