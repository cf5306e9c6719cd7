// corvane_test_window <instance> <class> <title>
//
// Opens one top-level window with that WM_CLASS and title (and its own
// process id in _NET_WM_PID), prints "ready <window id>" once it is on the
// screen (mapped, drawn, and in the window manager's client list when one
// runs) and then follows commands on standard input, one a line: "title
// <text>" retitles the window (answering "ok" once the server holds the new
// title); "quit" or the end of input closes it.

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

// Returns once the server has handled every request sent before: another
// client that asks after this sees their effect.
void roundTrip(xcb_connection_t *c)
{
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

void setTitle(xcb_connection_t *c, xcb_window_t w, xcb_atom_t netName, xcb_atom_t utf8, const std::string &title)
{
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, netName, utf8, 8, title.size(), title.data());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, title.size(), title.data());
    roundTrip(c);
}

// Whether a window manager runs on the screen of `root`.
bool windowManagerRuns(xcb_connection_t *c, xcb_window_t root)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1), nullptr);
    const bool runs = reply && xcb_get_property_value_length(reply) == 4;
    std::free(reply);
    return runs;
}

// Whether the window manager lists `w` among the windows it manages.
bool isManaged(xcb_connection_t *c, xcb_window_t root, xcb_atom_t clientList, xcb_window_t w)
{
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, clientList, XCB_ATOM_WINDOW, 0, 4096), nullptr);
    bool listed = false;
    if (reply) {
        const auto *windows = static_cast<const xcb_window_t *>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_window_t));
        for (int i = 0; i < count && !listed; ++i)
            listed = windows[i] == w;
    }
    std::free(reply);
    return listed;
}

// Waits until `w` is mapped and drawn (its first expose) and, with a window
// manager, listed as one of its clients: only then do other clients find it
// the way they find an application's window. False when the connection
// breaks first.
bool waitUntilShown(xcb_connection_t *c, xcb_window_t root, xcb_window_t w)
{
    const bool managed = windowManagerRuns(c, root);
    const xcb_atom_t clientList = atom(c, "_NET_CLIENT_LIST");
    bool exposed = false;
    bool listed = !managed || isManaged(c, root, clientList, w);
    while (!exposed || !listed) {
        xcb_generic_event_t *event = xcb_wait_for_event(c);
        if (!event)
            return false;
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_EXPOSE && reinterpret_cast<xcb_expose_event_t *>(event)->window == w)
            exposed = true;
        else if (type == XCB_PROPERTY_NOTIFY && reinterpret_cast<xcb_property_notify_event_t *>(event)->atom == clientList)
            listed = listed || isManaged(c, root, clientList, w);
        std::free(event);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <instance> <class> <title>\n", argv[0]);
        return 2;
    }
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t w = xcb_generate_id(c);
    // A plain background the server draws itself, and the events that tell
    // when the window is on the screen.
    const uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 10, 10, 320, 200, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    // The window manager's client list changes on the root window.
    const uint32_t rootEvents[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, rootEvents);

    std::string wmClass = argv[1];
    wmClass.push_back('\0');
    wmClass += argv[2];
    wmClass.push_back('\0');
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, wmClass.size(),
                        wmClass.data());
    const uint32_t pid = uint32_t(getpid());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
    const xcb_atom_t netName = atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    setTitle(c, w, netName, utf8, argv[3]);
    xcb_map_window(c, w);
    xcb_flush(c);
    if (!waitUntilShown(c, screen->root, w)) {
        std::fprintf(stderr, "the display closed before the window was shown\n");
        return 1;
    }
    std::printf("ready %u\n", unsigned(w));
    std::fflush(stdout);

    std::string line;
    while (std::getline(std::cin, line) && line != "quit") {
        if (line.rfind("title ", 0) == 0) {
            setTitle(c, w, netName, utf8, line.substr(6));
            std::printf("ok\n");
            std::fflush(stdout);
        }
    }
    xcb_destroy_window(c, w);
    xcb_flush(c);
    xcb_disconnect(c);
    return 0;
}
