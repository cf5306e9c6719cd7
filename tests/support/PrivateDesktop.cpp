#include "support/PrivateDesktop.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace Corvane::Testing {

namespace {

// Limits for a machine under load: a server that starts at all starts well
// within them.
constexpr int startLimitMs = 30'000;

// The first line a server writes to its ready pipe (its bus address, its
// display number); empty when it wrote none within the limit.
QByteArray readReadyLine(int fd)
{
    QByteArray line;
    QDeadlineTimer deadline(startLimitMs);
    while (!line.contains('\n') && !deadline.hasExpired()) {
        pollfd wait{fd, POLLIN, 0};
        const int ready = ::poll(&wait, 1, int(std::max<qint64>(deadline.remainingTime(), 1)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char buffer[256];
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        line.append(buffer, count);
    }
    ::close(fd);
    return line.contains('\n') ? line.left(line.indexOf('\n')).trimmed() : QByteArray();
}

bool acceptsConnections(const QString &socketPath)
{
    const QByteArray path = socketPath.toLocal8Bit();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool connected = ::connect(client, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(client);
    return connected;
}

// Whether a window manager runs on `display` (it names its check window on
// the root window, as openbox does once it manages the screen).
bool hasWindowManager(const QByteArray &display)
{
    int screenNumber = 0;
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
        xcb_connect(display.constData(), &screenNumber), &xcb_disconnect);
    if (xcb_connection_has_error(connection.get()))
        return false;
    static const char name[] = "_NET_SUPPORTING_WM_CHECK";
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection.get(), xcb_intern_atom(connection.get(), 1, sizeof name - 1, name), nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data;
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
        xcb_get_property_reply(connection.get(),
                               xcb_get_property(connection.get(), 0, screen->root, atom->atom, XCB_ATOM_WINDOW, 0, 1),
                               nullptr),
        &std::free);
    return property && xcb_get_property_value_length(property.get()) > 0;
}

// Whether the window manager on `display` manages a window mapped now: it
// takes it into a frame of its own (a reparent) within `limit`.
bool managesNewWindows(const QByteArray &display, std::chrono::milliseconds limit)
{
    int screenNumber = 0;
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
        xcb_connect(display.constData(), &screenNumber), &xcb_disconnect);
    xcb_connection_t *c = connection.get();
    if (xcb_connection_has_error(c))
        return false;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 16, 16, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_EVENT_MASK, &events);
    xcb_map_window(c, window);
    xcb_flush(c);
    bool managed = false;
    QDeadlineTimer deadline(limit);
    while (!managed && !xcb_connection_has_error(c)) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
            managed = managed || (event->response_type & ~0x80) == XCB_REPARENT_NOTIFY;
            std::free(event);
        }
        if (managed || deadline.hasExpired())
            break;
        pollfd wait{xcb_get_file_descriptor(c), POLLIN, 0};
        if (::poll(&wait, 1, int(std::max<qint64>(deadline.remainingTime(), 1))) < 0 && errno != EINTR)
            break;
    }
    xcb_destroy_window(c, window);
    xcb_flush(c);
    return managed;
}

} // namespace

bool PrivateDesktop::isAsked(int argc, char **argv)
{
    if (qgetenv("CORVANE_TEST_DESKTOP") != "own")
        return false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return false;
    }
    return true;
}

std::unique_ptr<PrivateDesktop> PrivateDesktop::start(QString *reason)
{
    std::unique_ptr<PrivateDesktop> desktop(new PrivateDesktop);
    QByteArray folderTemplate = QDir::tempPath().toLocal8Bit() + "/corvane-desktop.XXXXXX";
    if (!::mkdtemp(folderTemplate.data())) {
        *reason = QStringLiteral("no folder for the desktop: ") + QString::fromLocal8Bit(std::strerror(errno));
        return nullptr;
    }
    desktop->m_folder = QString::fromLocal8Bit(folderTemplate);
    // The guardian removes the folder too, once the desktop's processes are gone.
    desktop->m_processes = MarkedProcesses::start(desktop->m_folder, reason);
    if (!desktop->m_processes) {
        QDir(desktop->m_folder).removeRecursively();
        return nullptr;
    }
    // The session's runtime folder (mode 0700, as a login session's): the
    // bus finds the services the desktop adds there.
    qputenv("XDG_RUNTIME_DIR", desktop->m_folder.toLocal8Bit());
    // The X server takes longest to come up: the sound server starts
    // meanwhile. The bus waits for the display's number, since the services
    // it starts (the accessibility bus publishes itself on the root window)
    // must see this desktop's display, not the one the test run was given.
    int displayReady = -1;
    if (!desktop->startDisplay(&displayReady, reason) || !desktop->startSound(reason) ||
        !desktop->takeDisplay(displayReady, reason) || !desktop->startBus(reason) ||
        !desktop->startWindowManager(reason))
        return nullptr;
    // The sound server was left to come up meanwhile.
    const QString socket = desktop->m_folder + QStringLiteral("/pulse-native");
    QDeadlineTimer deadline(startLimitMs);
    while (!acceptsConnections(socket)) {
        if (deadline.hasExpired()) {
            *reason = QStringLiteral("pulseaudio did not answer: ") + desktop->logTail(QStringLiteral("pulseaudio"));
            return nullptr;
        }
        QThread::msleep(10);
    }
    return desktop;
}

PrivateDesktop::~PrivateDesktop()
{
    m_processes.reset();
    QDir(m_folder).removeRecursively();
}

bool PrivateDesktop::startSound(QString *reason)
{
    const QString socket = m_folder + QStringLiteral("/pulse-native");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_folder);
    environment.remove(QStringLiteral("PULSE_SERVER"));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    // It needs no display, and would publish itself on the root window.
    environment.remove(QStringLiteral("DISPLAY"));
    // The socket module comes last: once the socket answers, the sinks are there.
    if (!m_processes->spawn({QStringLiteral("pulseaudio"), QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                             QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                             QStringLiteral("--log-target=stderr"),
                             QStringLiteral("--load=module-null-sink sink_name=out"),
                             QStringLiteral("--load=module-always-sink"),
                             QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket},
                            m_folder + QStringLiteral("/pulseaudio.log"), environment, nullptr, reason))
        return false;
    qputenv("PULSE_SERVER", "unix:" + socket.toLocal8Bit());
    return true;
}

bool PrivateDesktop::startBus(QString *reason)
{
    // An unlocked Secret Service of this desktop's own, started by the bus
    // when a test first asks for it (a file in the runtime folder comes
    // before the system's service files), with its keyrings in the
    // desktop's folder rather than among the test's files.
    const QString services = m_folder + QStringLiteral("/dbus-1/services");
    QDir().mkpath(services);
    QFile secrets(services + QStringLiteral("/org.freedesktop.secrets.service"));
    const QByteArray keyrings = m_folder.toLocal8Bit() + "/keyrings";
    if (!secrets.open(QIODevice::WriteOnly) ||
        secrets.write("[D-BUS Service]\n"
                      "Name=org.freedesktop.secrets\n"
                      "Exec=/bin/sh -c \"printf corvane-test | XDG_DATA_HOME=" + keyrings +
                      " exec gnome-keyring-daemon --unlock --foreground --components=secrets\"\n") < 0) {
        *reason = QStringLiteral("the Secret Service's file was not written: ") + secrets.errorString();
        return false;
    }
    secrets.close();

    const QByteArray address = "unix:path=" + m_folder.toLocal8Bit() + "/bus";
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    qunsetenv("DBUS_SESSION_BUS_PID");
    int ready = -1;
    if (!m_processes->spawn({QStringLiteral("dbus-daemon"), QStringLiteral("--session"), QStringLiteral("--nofork"),
                             QStringLiteral("--nopidfile"), QStringLiteral("--address=") + QString::fromLocal8Bit(address),
                             QStringLiteral("--print-address=3")},
                            m_folder + QStringLiteral("/dbus-daemon.log"), QProcessEnvironment::systemEnvironment(),
                            &ready, reason))
        return false;
    if (readReadyLine(ready).isEmpty()) {
        *reason = QStringLiteral("dbus-daemon printed no address: ") + logTail(QStringLiteral("dbus-daemon"));
        return false;
    }
    return true;
}

bool PrivateDesktop::startDisplay(int *ready, QString *reason)
{
    // Xvfb picks a free display number itself and writes it once it accepts
    // connections, so desktops started side by side never race for one.
    // -noreset: it keeps its state when its last client leaves. Without it,
    // one start in eight or so closed the window manager's first connection
    // right after the handshake.
    return bool(m_processes->spawn({QStringLiteral("Xvfb"), QStringLiteral("-displayfd"), QStringLiteral("3"),
                                    QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1920x1080x24"),
                                    QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")},
                                   m_folder + QStringLiteral("/xvfb.log"), QProcessEnvironment::systemEnvironment(),
                                   ready, reason));
}

bool PrivateDesktop::takeDisplay(int displayReady, QString *reason)
{
    const QByteArray number = readReadyLine(displayReady);
    if (number.isEmpty()) {
        *reason = QStringLiteral("Xvfb named no display: ") + logTail(QStringLiteral("xvfb"));
        return false;
    }
    m_display = QString::fromLatin1(':' + number);
    qputenv("DISPLAY", m_display.toLatin1());
    return true;
}

namespace {

// The window manager's own configuration without its Super key bindings,
// written into `folder`; empty when there is none to start from. Tests hold
// chords with Super (the dictation keys) and let their modifiers go one at a
// time: while a held letter repeats, a moment with Super alone down is a
// window manager chord (Super+D shows the desktop, hiding every window), and
// the keys typed next reach no window.
QString configurationWithoutSuperBindings(const QString &folder)
{
    const QString installed = QStandardPaths::locate(QStandardPaths::GenericConfigLocation,
                                                     QStringLiteral("openbox/rc.xml"));
    QFile source(installed.isEmpty() ? QStringLiteral("/etc/xdg/openbox/rc.xml") : installed);
    if (!source.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(source.readAll());
    static const QRegularExpression superBinding(QStringLiteral(R"(<keybind key="[^"]*W-[^"]*">.*?</keybind>)"),
                                                 QRegularExpression::DotMatchesEverythingOption);
    text.remove(superBinding);
    QFile written(folder + QStringLiteral("/openbox-rc.xml"));
    if (!written.open(QIODevice::WriteOnly) || written.write(text.toUtf8()) < 0)
        return {};
    return written.fileName();
}

} // namespace

bool PrivateDesktop::startWindowManager(QString *reason)
{
    const QByteArray display = m_display.toLatin1();
    // A window manager, so the display keeps a client list, an active window
    // and window titles the way a desktop session does.
    QStringList command{QStringLiteral("openbox"), QStringLiteral("--sm-disable")};
    if (const QString configuration = configurationWithoutSuperBindings(m_folder); !configuration.isEmpty())
        command << QStringLiteral("--config-file") << configuration;
    const std::optional<pid_t> windowManager =
        m_processes->spawn(command,
                           m_folder + QStringLiteral("/openbox.log"), QProcessEnvironment::systemEnvironment(),
                           nullptr, reason);
    if (!windowManager)
        return false;
    QDeadlineTimer deadline(startLimitMs);
    while (!hasWindowManager(display)) {
        if (deadline.hasExpired() || !m_processes->isRunning(*windowManager)) {
            *reason = QStringLiteral("openbox did not manage the display %1: %2\nXvfb: %3")
                          .arg(m_display, logTail(QStringLiteral("openbox")), logTail(QStringLiteral("xvfb")));
            return false;
        }
        QThread::msleep(10);
    }
    // Openbox names itself before its event loop runs, and a window mapped
    // in between can go unmanaged for good (no frame, never in the client
    // list): the desktop is ready once a window mapped on it is managed.
    while (!managesNewWindows(display, std::chrono::seconds(1))) {
        if (deadline.hasExpired() || !m_processes->isRunning(*windowManager)) {
            *reason = QStringLiteral("openbox did not manage windows on the display %1: %2")
                          .arg(m_display, logTail(QStringLiteral("openbox")));
            return false;
        }
    }
    return true;
}

QString PrivateDesktop::logTail(const QString &name) const
{
    QFile log(m_folder + QLatin1Char('/') + name + QStringLiteral(".log"));
    if (!log.open(QIODevice::ReadOnly))
        return QStringLiteral("(no log)");
    return QString::fromLocal8Bit(log.readAll()).right(600);
}

} // namespace Corvane::Testing
