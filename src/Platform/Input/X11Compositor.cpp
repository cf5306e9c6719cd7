#include "Platform/Input/X11Compositor.h"

#include "Platform/Input/X11Display.h"

#include <xcb/xcb.h>

#include <QByteArray>

#include <cstdlib>
#include <memory>

namespace Corvane {

bool X11Compositor::isRunning()
{
    X11Display connection;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(connection.screenNumber());
    const uint32_t selection = connection.atom(name.constData());
    if (selection == XCB_ATOM_NONE)
        return false;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply(
        xcb_get_selection_owner_reply(connection.raw(), xcb_get_selection_owner(connection.raw(), selection), nullptr),
        &std::free);
    return reply && reply->owner != XCB_WINDOW_NONE;
}

} // namespace Corvane
