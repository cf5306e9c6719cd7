#include "Platform/Workspace/X11Connection.h"

#include "Platform/Workspace/WorkspaceError.h"

#include <QMetaObject>
#include <QSet>
#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <cstdlib>
#include <cstring>

namespace Corvane {

namespace {

template<typename Reply>
struct FreeReply
{
    void operator()(Reply *reply) const { std::free(reply); }
};
template<typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply<Reply>>;

[[noreturn]] void unavailable(const QString &reason)
{
    throw WorkspaceError(WorkspaceErrorCode::displayUnavailable, reason, ErrorDomain::integration);
}

QString connectionErrorText(int code)
{
    switch (code) {
    case XCB_CONN_CLOSED_EXT_NOTSUPPORTED:
        return QStringLiteral("an extension is not supported");
    case XCB_CONN_CLOSED_MEM_INSUFFICIENT:
        return QStringLiteral("out of memory");
    case XCB_CONN_CLOSED_PARSE_ERR:
        return QStringLiteral("the display name cannot be parsed");
    case XCB_CONN_CLOSED_INVALID_SCREEN:
        return QStringLiteral("the display has no such screen");
    default:
        return QStringLiteral("the display refused the connection or is not running");
    }
}

} // namespace

struct X11Connection::Impl
{
    xcb_connection_t *connection = nullptr;
    xcb_ewmh_connection_t ewmh{};
    bool ewmhReady = false;
    xcb_window_t root = 0;
    int screen = 0;
    std::unique_ptr<QSocketNotifier> notifier;
    QSet<xcb_window_t> watchedClients;
    bool lost = false;
    bool drainQueued = false;

    ~Impl()
    {
        notifier.reset();
        if (ewmhReady)
            xcb_ewmh_connection_wipe(&ewmh);
        if (connection)
            xcb_disconnect(connection);
    }

    bool usable()
    {
        if (!lost && xcb_connection_has_error(connection))
            lost = true;
        return !lost;
    }

    QString title(xcb_window_t window)
    {
        xcb_ewmh_get_utf8_strings_reply_t name{};
        if (xcb_ewmh_get_wm_name_reply(&ewmh, xcb_ewmh_get_wm_name(&ewmh, window), &name, nullptr)) {
            QString text = QString::fromUtf8(name.strings, int(name.strings_len));
            xcb_ewmh_get_utf8_strings_reply_wipe(&name);
            if (!text.isEmpty())
                return text;
        }
        // The ICCCM name: STRING is Latin-1; UTF8_STRING is used by many toolkits.
        const auto cookie = xcb_get_property(connection, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0,
                                             4096);
        ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr));
        if (!reply || reply->format != 8)
            return {};
        const char *bytes = static_cast<const char *>(xcb_get_property_value(reply.get()));
        const int length = xcb_get_property_value_length(reply.get());
        if (reply->type == ewmh.UTF8_STRING)
            return QString::fromUtf8(bytes, length);
        return QString::fromLatin1(bytes, length);
    }

    WorkspaceWindow describe(xcb_window_t window)
    {
        WorkspaceWindow out;
        out.id = window;
        const auto pidCookie = xcb_ewmh_get_wm_pid(&ewmh, window);
        const auto classCookie = xcb_get_property(connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 1024);
        const auto attributesCookie = xcb_get_window_attributes(connection, window);
        const auto stateCookie = xcb_ewmh_get_wm_state(&ewmh, window);
        out.title = title(window);

        uint32_t pid = 0;
        if (xcb_ewmh_get_wm_pid_reply(&ewmh, pidCookie, &pid, nullptr))
            out.processId = pid;

        ReplyPtr<xcb_get_property_reply_t> classes(xcb_get_property_reply(connection, classCookie, nullptr));
        if (classes && classes->format == 8) {
            // Two NUL-terminated strings: instance, then class.
            const QByteArray raw(static_cast<const char *>(xcb_get_property_value(classes.get())),
                                 xcb_get_property_value_length(classes.get()));
            const QList<QByteArray> parts = raw.split('\0');
            if (!parts.isEmpty())
                out.classInstance = QString::fromLatin1(parts.value(0));
            if (parts.size() > 1)
                out.className = QString::fromLatin1(parts.value(1));
        }

        ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(connection, attributesCookie, nullptr));
        bool hidden = false;
        xcb_ewmh_get_atoms_reply_t states{};
        if (xcb_ewmh_get_wm_state_reply(&ewmh, stateCookie, &states, nullptr)) {
            for (uint32_t i = 0; i < states.atoms_len; ++i)
                hidden = hidden || states.atoms[i] == ewmh._NET_WM_STATE_HIDDEN;
            xcb_ewmh_get_atoms_reply_wipe(&states);
        }
        out.onScreen = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && !hidden;
        return out;
    }

    QList<xcb_window_t> clientIds()
    {
        QList<xcb_window_t> ids;
        xcb_ewmh_get_windows_reply_t list{};
        if (xcb_ewmh_get_client_list_reply(&ewmh, xcb_ewmh_get_client_list(&ewmh, screen), &list, nullptr)) {
            for (uint32_t i = 0; i < list.windows_len; ++i)
                ids.append(list.windows[i]);
            xcb_ewmh_get_windows_reply_wipe(&list);
            return ids;
        }
        // No window manager: the mapped children of the root stand in.
        ReplyPtr<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr));
        if (!tree)
            return ids;
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        const int count = xcb_query_tree_children_length(tree.get());
        for (int i = 0; i < count; ++i) {
            ReplyPtr<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
                connection, xcb_get_window_attributes(connection, children[i]), nullptr));
            if (attributes && !attributes->override_redirect && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
                ids.append(children[i]);
        }
        return ids;
    }
};

std::unique_ptr<X11Connection> X11Connection::open(const QString &display)
{
    const QByteArray name = display.isEmpty() ? qgetenv("DISPLAY") : display.toLocal8Bit();
    if (name.isEmpty()) {
        if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            unavailable(QStringLiteral("This is a Wayland session without an X11 display (XWayland); other "
                                       "applications' windows cannot be read."));
        unavailable(QStringLiteral("No X11 display is configured (DISPLAY is not set)."));
    }
    auto impl = std::make_unique<Impl>();
    impl->connection = xcb_connect(name.constData(), &impl->screen);
    if (const int error = xcb_connection_has_error(impl->connection))
        unavailable(QStringLiteral("Cannot connect to the X11 display %1: %2.")
                        .arg(QString::fromLocal8Bit(name), connectionErrorText(error)));
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(impl->connection));
    for (int i = 0; i < impl->screen && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        unavailable(
            QStringLiteral("The X11 display %1 has no screen %2.").arg(QString::fromLocal8Bit(name)).arg(impl->screen));
    impl->root = screens.data->root;
    xcb_intern_atom_cookie_t *cookies = xcb_ewmh_init_atoms(impl->connection, &impl->ewmh);
    if (!cookies || !xcb_ewmh_init_atoms_replies(&impl->ewmh, cookies, nullptr))
        unavailable(QStringLiteral("The X11 display %1 did not answer the window-manager atoms.")
                        .arg(QString::fromLocal8Bit(name)));
    impl->ewmhReady = true;
    return std::unique_ptr<X11Connection>(new X11Connection(std::move(impl)));
}

X11Connection::X11Connection(std::unique_ptr<Impl> impl)
    : d(std::move(impl))
{
}

X11Connection::~X11Connection() = default;

void X11Connection::scheduleDrain()
{
    // Waiting for a reply reads whatever events came before it into xcb's own
    // queue, and the socket then no longer signals them: drain them soon.
    if (!d->notifier || d->drainQueued)
        return;
    d->drainQueued = true;
    QMetaObject::invokeMethod(this, &X11Connection::drainEvents, Qt::QueuedConnection);
}

bool X11Connection::isConnected() const
{
    return d->usable();
}

QList<WorkspaceWindow> X11Connection::clientWindows()
{
    QList<WorkspaceWindow> windows;
    if (!d->usable())
        return windows;
    const QList<xcb_window_t> ids = d->clientIds();
    for (xcb_window_t id : ids)
        windows.append(d->describe(id));
    if (d->notifier)
        selectClientEvents(QList<std::uint32_t>(ids.begin(), ids.end()));
    scheduleDrain();
    return windows;
}

std::optional<WorkspaceWindow> X11Connection::activeWindow()
{
    if (!d->usable())
        return std::nullopt;
    xcb_window_t active = 0;
    if (!xcb_ewmh_get_active_window_reply(&d->ewmh, xcb_ewmh_get_active_window(&d->ewmh, d->screen), &active, nullptr)
        || active == XCB_WINDOW_NONE) {
        scheduleDrain();
        return std::nullopt;
    }
    return window(active);
}

std::optional<WorkspaceWindow> X11Connection::window(std::uint32_t id)
{
    if (!d->usable())
        return std::nullopt;
    // A window that is gone answers the attribute request with an error.
    ReplyPtr<xcb_get_window_attributes_reply_t> exists(
        xcb_get_window_attributes_reply(d->connection, xcb_get_window_attributes(d->connection, id), nullptr));
    scheduleDrain();
    if (!exists)
        return std::nullopt;
    return d->describe(id);
}

void X11Connection::watchChanges()
{
    if (d->notifier || !d->usable())
        return;
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(d->connection, d->root, XCB_CW_EVENT_MASK, &mask);
    d->notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(d->connection), QSocketNotifier::Read);
    connect(d->notifier.get(), &QSocketNotifier::activated, this, &X11Connection::drainEvents);
    const QList<xcb_window_t> ids = d->clientIds();
    selectClientEvents(QList<std::uint32_t>(ids.begin(), ids.end()));
    // Another client's change that the server handles before our selection
    // would never be reported: wait until the server has taken the selection,
    // so whatever happens after this call is seen.
    ReplyPtr<xcb_get_input_focus_reply_t> sync(
        xcb_get_input_focus_reply(d->connection, xcb_get_input_focus(d->connection), nullptr));
    scheduleDrain();
}

void X11Connection::selectClientEvents(const QList<std::uint32_t> &windows)
{
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    bool added = false;
    for (std::uint32_t window : windows) {
        if (d->watchedClients.contains(window))
            continue;
        d->watchedClients.insert(window);
        xcb_change_window_attributes(d->connection, window, XCB_CW_EVENT_MASK, &mask);
        added = true;
    }
    if (!added)
        return;
    xcb_flush(d->connection);
    scheduleDrain();
}

void X11Connection::drainEvents()
{
    d->drainQueued = false;
    bool clientList = false;
    bool active = false;
    QList<std::uint32_t> retitled;
    while (xcb_generic_event_t *raw = xcb_poll_for_event(d->connection)) {
        ReplyPtr<xcb_generic_event_t> event(raw);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            continue;
        const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event.get());
        if (notify->window == d->root) {
            clientList = clientList || notify->atom == d->ewmh._NET_CLIENT_LIST;
            active = active || notify->atom == d->ewmh._NET_ACTIVE_WINDOW;
        } else if (notify->atom == d->ewmh._NET_WM_NAME || notify->atom == XCB_ATOM_WM_NAME) {
            if (!retitled.contains(notify->window))
                retitled.append(notify->window);
        }
    }
    if (d->notifier && xcb_connection_has_error(d->connection)) {
        d->lost = true;
        d->notifier.reset();
        Q_EMIT connectionLost();
        return;
    }
    if (clientList) {
        // Newly listed windows get their title changes watched too; closed
        // ones are forgotten (their ids may be reused).
        const QList<xcb_window_t> ids = d->clientIds();
        const QSet<xcb_window_t> listed(ids.begin(), ids.end());
        d->watchedClients.intersect(listed);
        selectClientEvents(QList<std::uint32_t>(ids.begin(), ids.end()));
        scheduleDrain();
        Q_EMIT clientListChanged();
    }
    if (active)
        Q_EMIT activeWindowChanged();
    for (std::uint32_t window : retitled)
        Q_EMIT windowTitleChanged(window);
}

} // namespace Corvane

#include "moc_X11Connection.cpp"
