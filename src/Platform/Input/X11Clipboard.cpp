/*
 * Reads the CLIPBOARD selection and serves it, each through an X11Display of its own. A snapshot
 * asks the owner for its target list, then converts the targets one after another through a single
 * property of a helper window, with one deadline for the whole run. An offer resolves its atoms,
 * claims the selection under a server time stamp, checks that the claim held and only then starts
 * the thread that answers requests. From then on the connection belongs to that thread until the
 * destructor has joined it; callers follow its progress through two atomics and a condition
 * variable.
 */
#include "Platform/Input/X11Clipboard.h"

#include "Platform/Input/InputError.h"
#include "Platform/Input/X11Display.h"

#include <xcb/xcb.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

namespace Corvane {

namespace {

using Clock = std::chrono::steady_clock;
// 64 * 1,048,576 = 67,108,864 bytes. The bound applies to one target at a time, not to a snapshot
// as a whole.
constexpr uint32_t kMaxTargetBytes = 64u << 20;

// Targets that describe or act on the selection rather than hold its data.
bool isMetaTarget(const QString &name)
{
    static const QStringList meta = {
        QStringLiteral("TARGETS"),         QStringLiteral("MULTIPLE"),      QStringLiteral("TIMESTAMP"),
        QStringLiteral("SAVE_TARGETS"),    QStringLiteral("DELETE"),        QStringLiteral("INSERT_SELECTION"),
        QStringLiteral("INSERT_PROPERTY"), QStringLiteral("_QT_SELECTION"), QStringLiteral("CLIPBOARD_MANAGER")};
    return meta.contains(name);
}

// Waits for an event `accept` takes (returns true for); other events are dropped.
bool waitForEvent(X11Display &connection, Clock::time_point deadline,
                  const std::function<bool(xcb_generic_event_t *)> &accept)
{
    const int fd = xcb_get_file_descriptor(connection.raw());
    while (true) {
        // The queue is drained before sleeping: xcb may already have read events off the socket
        // while it waited for a reply, and poll() on the descriptor would not report those.
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection.raw())) {
            const bool taken = accept(event);
            std::free(event);
            if (taken)
                return true;
        }
        if (connection.hasError())
            return false;
        // The cast truncates, so less than a millisecond left counts as expired. Queued events
        // were looked at first, so an answer already here is taken even past the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        // The result of poll() is not needed: after data, a timeout or an interrupting signal
        // alike, the loop looks at the queue and the clock again.
        pollfd descriptor{fd, POLLIN, 0};
        ::poll(&descriptor, 1, int(left));
    }
}

// Holds a reference to the connection, which must outlive it. Conversions share one property, so
// each has to be finished before the next starts.
class SelectionReader
{
public:
    SelectionReader(X11Display &connection, Clock::time_point deadline)
        : m_connection(connection)
        , m_deadline(deadline)
        , m_clipboard(connection.atom("CLIPBOARD"))
        , m_property(connection.atom("CORVANE_CLIPBOARD_READ"))
        , m_incr(connection.atom("INCR"))
        , m_window(connection.createHelperWindow(XCB_EVENT_MASK_PROPERTY_CHANGE))
    {
    }
    // Destroying the window also removes whatever property value is still on it.
    ~SelectionReader() { xcb_destroy_window(m_connection.raw(), m_window); }

    // The owner's answer for one target; nothing when it refused the target.
    std::optional<X11Display::Property> convert(uint32_t target)
    {
        xcb_convert_selection(m_connection.raw(), m_window, m_clipboard, target, m_property, XCB_CURRENT_TIME);
        m_connection.flush();
        bool refused = false;
        const bool answered = waitForEvent(m_connection, m_deadline, [&](xcb_generic_event_t *event) {
            // The owner delivers this event with SendEvent, which sets the top bit of the type: 31
            // arrives as 159, and 159 & 0x7f is 31 again. Without the mask no answer would match.
            if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY)
                return false;
            const auto *notify = reinterpret_cast<xcb_selection_notify_event_t *>(event);
            if (notify->target != target)
                return false;
            // A notify without a property is the owner's refusal. It is kept apart from silence: a
            // refusal gives nullopt and the snapshot goes on, a timeout throws.
            refused = notify->property == XCB_ATOM_NONE;
            return true;
        });
        if (!answered)
            throw InputError(InputError::Code::requestFailed,
                             QStringLiteral("The clipboard owner did not answer in time"));
        if (refused)
            return std::nullopt;
        auto value = m_connection.property(m_window, m_property, true, kMaxTargetBytes);
        // A value of type INCR only announces a transfer in pieces. Its own property change came
        // before the selection notify, so the wait above has dropped that event and it cannot be
        // mistaken for the first piece.
        if (value && value->type == m_incr)
            return readIncrementally();
        return value;
    }

private:
    // Large data comes in pieces: each new value of the property is one, and
    // an empty one ends the transfer. Deleting each piece asks for the next.
    std::optional<X11Display::Property> readIncrementally()
    {
        X11Display::Property whole;
        while (true) {
            const bool arrived = waitForEvent(m_connection, m_deadline, [&](xcb_generic_event_t *event) {
                if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                    return false;
                const auto *notify = reinterpret_cast<xcb_property_notify_event_t *>(event);
                // Deleting a piece raises a property event as well; the check for a new value
                // skips those.
                return notify->window == m_window && notify->atom == m_property
                    && notify->state == XCB_PROPERTY_NEW_VALUE;
            });
            if (!arrived)
                throw InputError(InputError::Code::requestFailed,
                                 QStringLiteral("The clipboard owner stopped sending in the middle"));
            const auto piece = m_connection.property(m_window, m_property, true, kMaxTargetBytes);
            if (!piece || piece->data.isEmpty())
                return whole;
            whole.type = piece->type;
            whole.format = piece->format;
            whole.data += piece->data;
            // Each read is bounded by itself, so the sum needs its own check, or many small pieces
            // could grow without end.
            if (uint32_t(whole.data.size()) > kMaxTargetBytes)
                throw InputError(InputError::Code::requestFailed, QStringLiteral("The clipboard holds too much"));
        }
    }

    X11Display &m_connection;
    Clock::time_point m_deadline;
    uint32_t m_clipboard;
    uint32_t m_property;
    uint32_t m_incr;
    uint32_t m_window;
};

} // namespace

ClipboardContents X11Clipboard::snapshot(std::chrono::milliseconds timeout)
{
    X11Display connection;
    const uint32_t clipboard = connection.atom("CLIPBOARD");
    auto *ownerReply = xcb_get_selection_owner_reply(connection.raw(),
                                                     xcb_get_selection_owner(connection.raw(), clipboard), nullptr);
    const uint32_t owner = ownerReply ? ownerReply->owner : uint32_t(XCB_WINDOW_NONE);
    std::free(ownerReply);
    ClipboardContents contents;
    // No owner is a normal, empty result, and converting would have nobody to ask.
    if (owner == XCB_WINDOW_NONE)
        return contents;

    // The deadline is fixed once for all targets: with a timeout of 500 ms and 400 ms spent on the
    // first ones, the rest share 100 ms. The reader is declared after the connection, so its
    // window is destroyed while the connection is still open.
    SelectionReader reader(connection, Clock::now() + timeout);
    std::vector<uint32_t> targets;
    if (const auto list = reader.convert(connection.atom("TARGETS")); list && list->format == 32) {
        const auto *atoms = reinterpret_cast<const uint32_t *>(list->data.constData());
        // Format 32 means four bytes an atom, so a list of 20 bytes gives 5 targets.
        targets.assign(atoms, atoms + list->data.size() / 4);
    } else {
        // An owner that refuses to list its targets is still asked for the two common text ones.
        targets = {connection.atom("UTF8_STRING"), XCB_ATOM_STRING};
    }
    for (uint32_t target : targets) {
        const QString name = connection.atomName(target);
        // Converting a target such as DELETE would make the owner act on its data, and an offer
        // answers TARGETS and TIMESTAMP itself. A target without a name could not be offered
        // again.
        if (name.isEmpty() || isMetaTarget(name))
            continue;
        const auto value = reader.convert(target);
        if (!value)
            continue;
        contents.entries.push_back({name, connection.atomName(value->type), value->format, value->data});
    }
    return contents;
}

// Lives on the heap at a fixed address, because the thread keeps a reference to it. The entries,
// targetAtoms and typeAtoms run in parallel by index and do not change once the thread runs.
struct X11ClipboardOffer::Server
{
    X11Display connection;
    ClipboardContents contents;
    std::vector<uint32_t> targetAtoms;
    std::vector<uint32_t> typeAtoms;
    uint32_t window = 0;
    uint32_t clipboard = 0;
    uint32_t targetsAtom = 0;
    uint32_t timestampAtom = 0;
    // Time stamp of the claim, also given out for TIMESTAMP and used when the selection is given
    // up.
    uint32_t ownedSince = XCB_CURRENT_TIME;
    uint32_t maxBytesPerRequest = 0;
    int stopFd = -1;
    std::thread thread;
    std::atomic<int> served{0};
    std::atomic<bool> lost{false};
    std::mutex mutex;
    std::condition_variable changed;

    void notify()
    {
        // The counters change outside the mutex. Taking it here keeps the signal from falling
        // between a waiter's check of them and its going to sleep, where it would be missed.
        std::lock_guard lock(mutex);
        changed.notify_all();
    }

    void answer(const xcb_selection_request_event_t &request)
    {
        // Old requestors may name no property; by ICCCM convention the target's atom then serves
        // as the property.
        const uint32_t property = request.property == XCB_ATOM_NONE ? request.target : request.property;
        bool given = false;
        if (request.target == targetsAtom) {
            // The two targets answered here come first, so five entries make a list of seven
            // atoms.
            std::vector<uint32_t> offered = {targetsAtom, timestampAtom};
            offered.insert(offered.end(), targetAtoms.begin(), targetAtoms.end());
            xcb_change_property(connection.raw(), XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32,
                                uint32_t(offered.size()), offered.data());
            given = true;
        } else if (request.target == timestampAtom) {
            xcb_change_property(connection.raw(), XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_INTEGER,
                                32, 1, &ownedSince);
            given = true;
        } else {
            for (std::size_t i = 0; i < targetAtoms.size(); ++i) {
                // The first match decides: a later entry with the same target is never reached.
                if (targetAtoms[i] != request.target)
                    continue;
                const auto &entry = contents.entries[i];
                if (uint32_t(entry.data.size()) > maxBytesPerRequest)
                    break; // too large for one request; refused rather than cut short
                // The length is counted in elements, not bytes: 12 bytes of format 32 are 3
                // elements. The lower bound of 1 avoids a division by zero for formats under 8.
                const int unit = std::max(1, entry.format / 8);
                xcb_change_property(connection.raw(), XCB_PROP_MODE_REPLACE, request.requestor, property, typeAtoms[i],
                                    uint8_t(entry.format), uint32_t(entry.data.size() / unit), entry.data.constData());
                given = true;
                // Only data counts; a request for TARGETS or TIMESTAMP wakes a waiter in
                // waitForFetch() but leaves its condition false.
                ++served;
                break;
            }
        }
        xcb_selection_notify_event_t reply{};
        reply.response_type = XCB_SELECTION_NOTIFY;
        reply.time = request.time;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        // A refusal is sent too, as a notify without a property, or the requestor would wait for
        // its own timeout. The data is written before this event, since the requestor reads the
        // property on receiving it.
        reply.property = given ? property : uint32_t(XCB_ATOM_NONE);
        xcb_send_event(connection.raw(), 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&reply));
        connection.flush();
        if (given)
            notify();
    }

    void serve()
    {
        const int fd = xcb_get_file_descriptor(connection.raw());
        while (true) {
            // Requests that came between the claim and the start of this thread may already be
            // queued in xcb, so the queue is emptied before the first poll().
            while (xcb_generic_event_t *event = xcb_poll_for_event(connection.raw())) {
                const uint8_t type = event->response_type & 0x7f;
                if (type == XCB_SELECTION_REQUEST)
                    answer(*reinterpret_cast<xcb_selection_request_event_t *>(event));
                else if (type == XCB_SELECTION_CLEAR) {
                    lost = true;
                    notify();
                }
                std::free(event);
            }
            if (connection.hasError())
                return;
            // Waits without a timeout; stopFd is what wakes an idle thread for shutdown.
            pollfd descriptors[2] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
            ::poll(descriptors, 2, -1);
            if (descriptors[1].revents & POLLIN)
                return;
        }
    }
};

X11ClipboardOffer::X11ClipboardOffer(ClipboardContents contents)
    : m_server(std::make_unique<Server>())
{
    Server &server = *m_server;
    X11Display &connection = server.connection;
    server.contents = std::move(contents);
    server.clipboard = connection.atom("CLIPBOARD");
    server.targetsAtom = connection.atom("TARGETS");
    server.timestampAtom = connection.atom("TIMESTAMP");
    for (const auto &entry : server.contents.entries) {
        server.targetAtoms.push_back(connection.atom(entry.target.toLatin1().constData()));
        server.typeAtoms.push_back(connection.atom(entry.type.toLatin1().constData()));
    }
    // xcb gives the limit in units of four bytes: 65,535 units make 262,140 bytes, less 64 gives
    // 262,076 for an entry's data.
    server.maxBytesPerRequest = xcb_get_maximum_request_length(connection.raw()) * 4u - 64u;
    server.window = connection.createHelperWindow(XCB_EVENT_MASK_PROPERTY_CHANGE);

    // A real time stamp for the ownership (ICCCM): the server's time of a
    // property change on our own window.
    const uint32_t stampProperty = connection.atom("CORVANE_TIMESTAMP");
    // Appending no elements leaves the property's contents alone but still raises the property
    // event that carries the time. The window must have been created with the property-change mask
    // for it to arrive.
    xcb_change_property(connection.raw(), XCB_PROP_MODE_APPEND, server.window, stampProperty, XCB_ATOM_INTEGER, 32, 0,
                        nullptr);
    connection.flush();
    // Other events are dropped here, which costs no request because the selection is not ours yet.
    // Without an event in two seconds, ownedSince stays XCB_CURRENT_TIME.
    waitForEvent(connection, Clock::now() + std::chrono::seconds(2), [&](xcb_generic_event_t *event) {
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        server.ownedSince = reinterpret_cast<xcb_property_notify_event_t *>(event)->time;
        return true;
    });

    xcb_set_selection_owner(connection.raw(), server.window, server.clipboard, server.ownedSince);
    // Setting the owner returns no verdict, so the server is asked who holds the selection now.
    auto *owner = xcb_get_selection_owner_reply(connection.raw(),
                                                xcb_get_selection_owner(connection.raw(), server.clipboard), nullptr);
    const bool owned = owner && owner->owner == server.window;
    std::free(owner);
    // The destructor does not run for a constructor that throws, so the window is removed here.
    if (!owned) {
        xcb_destroy_window(connection.raw(), server.window);
        connection.flush();
        throw InputError(InputError::Code::requestFailed, QStringLiteral("The clipboard could not be taken"));
    }
    server.stopFd = ::eventfd(0, EFD_CLOEXEC);
    // Started last: the thread uses the connection and the fields filled above without a lock, and
    // a later throw would destroy a thread still joinable.
    server.thread = std::thread([&server] { server.serve(); });
}

X11ClipboardOffer::~X11ClipboardOffer()
{
    Server &server = *m_server;
    const uint64_t one = 1;
    // An eventfd takes exactly eight bytes. Nobody reads the value back, so the descriptor stays
    // readable and the thread sees it even if it is busy answering now.
    [[maybe_unused]] const auto written = ::write(server.stopFd, &one, sizeof one);
    // Only after the join may this thread use the connection again and close the descriptor.
    server.thread.join();
    ::close(server.stopFd);
    if (!server.lost) {
        auto *owner = xcb_get_selection_owner_reply(
            server.connection.raw(), xcb_get_selection_owner(server.connection.raw(), server.clipboard), nullptr);
        // The lost flag may lag behind an event not yet read, so the server is asked again.
        // Passing ownedSince guards the remaining gap: the server ignores a request stamped
        // earlier than the selection's last change, so a newer owner keeps it.
        if (owner && owner->owner == server.window)
            xcb_set_selection_owner(server.connection.raw(), XCB_WINDOW_NONE, server.clipboard, server.ownedSince);
        std::free(owner);
    }
    xcb_destroy_window(server.connection.raw(), server.window);
    server.connection.sync();
}

bool X11ClipboardOffer::waitForFetch(std::chrono::milliseconds timeout)
{
    Server &server = *m_server;
    std::unique_lock lock(server.mutex);
    // The predicate is checked before sleeping, so a fetch answered earlier returns at once, and a
    // loss ends the wait early.
    server.changed.wait_for(lock, timeout, [&] { return server.served > 0 || server.lost; });
    // A fetch counts even when the clipboard was lost afterwards.
    return server.served > 0;
}

bool X11ClipboardOffer::lostOwnership() const
{
    return m_server->lost;
}

int X11ClipboardOffer::servedRequests() const
{
    return m_server->served;
}

} // namespace Corvane
