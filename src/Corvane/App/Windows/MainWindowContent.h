#pragma once

// The main window's content over a built container: the root view model with
// the container's settings, navigation coordinator, memory-pressure levels,
// meeting recorder states, hotkey dictation status, event bus, a new pipeline
// per dropped file, the recordings folder for copies of dropped audio, and
// for the sidebar the captures in progress, the detected calls and the
// store's main context; the status icon in the desktop's tray (none, and a
// log line, where the desktop has no tray), whose entries open `window` or
// quit; and the meeting toasts, in windows of their own made by `window`'s
// QML engine (none without a window or a display: offers then go out as
// desktop notifications). The detail column's screens come from the screen
// table over this container (one ScreenEnvironment, shared with the
// auxiliary windows); the sidebar's and the tray's Settings and Ctrl+, open
// the "settings" window through `openWindow`; the global shortcuts (start or
// stop the tray's recording, quick dictate, live captions), heard anywhere
// in the session where the app can listen to the keyboard; and while any
// capture records, the system's sleep and shutdown delay (a shutdown then
// quits as Quit does, keeping it). Keeps the container alive as long as the
// content lives.

#include <QObject>
#include <QPointer>
#include <QWindow>

#include <functional>
#include <memory>

namespace Corvane {

class RecordingShutdownGuard;

class AppMeetingToasts;
class AppRootViewModel;
class GlobalShortcutListener;
class ScreenEnvironment;
class StatusNotifierTray;
class TrayMenuController;
struct AppServices;

class MainWindowContent : public QObject
{
    Q_OBJECT

public:
    // Opens (or raises) the auxiliary window of an id of the screen table.
    using OpenWindow = std::function<void(const QString &id)>;
    // Closes the auxiliary window of an id.
    using DismissWindow = std::function<void(const QString &id)>;

    // `window` may be null (no window to open from the tray); `openWindow`
    // may be empty (no settings window: its entries are hidden; no captions
    // window either).
    MainWindowContent(std::shared_ptr<AppServices> services, QWindow *window, OpenWindow openWindow = {},
                      DismissWindow dismissWindow = {}, QObject *parent = nullptr);
    ~MainWindowContent() override;

    AppRootViewModel *root() const { return m_root.get(); }
    // Quits as the tray's Quit does: at once, or (while a page records) once
    // the user answers the question the main window brings forward.
    void requestQuit();
    ScreenEnvironment &screens() const { return *m_screens; }

private:
    void addGlobalShortcuts();

    std::shared_ptr<AppServices> m_services;
    QPointer<QWindow> m_window;
    std::unique_ptr<ScreenEnvironment> m_screens;
    std::unique_ptr<AppRootViewModel> m_root;
    std::unique_ptr<StatusNotifierTray> m_tray;
    std::unique_ptr<TrayMenuController> m_trayMenu;
    std::unique_ptr<AppMeetingToasts> m_meetingToasts;
    std::unique_ptr<RecordingShutdownGuard> m_shutdownGuard;
    // Last: its actions use the tray and the root.
    std::unique_ptr<GlobalShortcutListener> m_shortcuts;
};

} // namespace Corvane
