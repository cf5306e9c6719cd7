// corvane_test_window <instance> <class> <title>
//
// Opens one top-level window with that WM_CLASS and title (and its own
// process id in _NET_WM_PID), prints "ready <window id>" and then follows
// commands on standard input, one a line: "title <text>" retitles the
// window (answering "ok"); "quit" or the end of input closes it.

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

void setTitle(xcb_connection_t *c, xcb_window_t w, xcb_atom_t netName, xcb_atom_t utf8, const std::string &title)
{
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, netName, utf8, 8, title.size(), title.data());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, title.size(), title.data());
    xcb_flush(c);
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
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 10, 10, 320, 200, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);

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
