/*
 * Listens on an X11 connection of its own for changes to the root window's active-window property
 * and turns them into a Qt signal. The constructor connects, selects property events and hooks the
 * socket into the event loop; drain() then runs whenever the socket has data. A null m_connection
 * means that nothing is being watched, either because setup failed or because the connection was
 * lost later.
 */
#include "Permissions/ActiveWindowWatcher.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace Corvane {

ActiveWindowWatcher::ActiveWindowWatcher(QObject *parent)
    : QObject(parent)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect reports failure through an error state on the object it returns, and that object
    // still has to be released with xcb_disconnect.
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection)
            xcb_disconnect(connection);
        return;
    }
    const char name[] = "_NET_ACTIVE_WINDOW";
    // The 0 asks the server to create the atom if it does not exist yet, so watching also works
    // before a window manager has set the property.
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Steps to the screen named by DISPLAY: for screen 1 the loop advances once. If the list ends
    // first, rem is 0 and setup is given up.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!atom || !screens.rem) {
        std::free(atom);
        xcb_disconnect(connection);
        return;
    }
    m_activeWindowAtom = atom->atom;
    std::free(atom);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection, screens.data->root, XCB_CW_EVENT_MASK, &mask);
    // xcb buffers requests, so without the flush the event selection might not reach the server.
    xcb_flush(connection);

    m_connection = connection;
    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &ActiveWindowWatcher::drain);
}

ActiveWindowWatcher::~ActiveWindowWatcher()
{
    // The notifier goes first because xcb_disconnect closes the descriptor it watches.
    m_notifier.reset();
    if (m_connection)
        xcb_disconnect(m_connection);
}

void ActiveWindowWatcher::drain()
{
    bool changed = false;
    // Empties the queue, as one wake-up can stand for several events. Three active-window changes
    // read in one pass give a single signal.
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        // The top bit marks events sent by another client; masking it off leaves the event type.
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto *notify = reinterpret_cast<xcb_property_notify_event_t *>(event);
            changed = changed || notify->atom == m_activeWindowAtom;
        }
        std::free(event);
    }
    if (xcb_connection_has_error(m_connection)) {
        m_notifier.reset();
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        return;
    }
    if (changed)
        Q_EMIT activeWindowChanged();
}

} // namespace Corvane

#include "moc_ActiveWindowWatcher.cpp"
