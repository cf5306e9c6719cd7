#pragma once

// One connection to the X11 display and what the window manager says about
// its windows (EWMH): the client list with titles, process ids and WM_CLASS,
// and the active window. open() throws WorkspaceError(displayUnavailable)
// with a reason when there is no usable display (DISPLAY unset, a Wayland
// session without XWayland, a refused connection); every later read answers
// from the live display, and a lost connection reads as no windows.
//
// After watchChanges() the connection also reports changes: the client list
// (windows opened or closed), the active window, and the title of any listed
// window. Signals are emitted on the thread that opened the connection.

#include "Platform/Workspace/WorkspaceWindow.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace Corvane {

class X11Connection : public QObject
{
    Q_OBJECT

public:
    // `display` as in DISPLAY (":0"); empty takes the environment's.
    static std::unique_ptr<X11Connection> open(const QString &display = {});
    ~X11Connection() override;

    X11Connection(const X11Connection &) = delete;
    X11Connection &operator=(const X11Connection &) = delete;

    // The window manager's client list (_NET_CLIENT_LIST, oldest first).
    // Without a window manager: the mapped top-level windows.
    QList<WorkspaceWindow> clientWindows();
    // The window that has the focus (_NET_ACTIVE_WINDOW), if the window
    // manager names one.
    std::optional<WorkspaceWindow> activeWindow();
    std::optional<WorkspaceWindow> window(std::uint32_t id);

    // The connection is still up (the server did not go away).
    bool isConnected() const;
    // Start reporting changes through the signals below.
    void watchChanges();

Q_SIGNALS:
    void clientListChanged();
    void activeWindowChanged();
    void windowTitleChanged(quint32 window);
    void connectionLost();

private:
    struct Impl;
    explicit X11Connection(std::unique_ptr<Impl> impl);
    void drainEvents();
    void selectClientEvents(const QList<std::uint32_t> &windows);

    std::unique_ptr<Impl> d;
};

} // namespace Corvane
