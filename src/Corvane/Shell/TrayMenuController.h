#pragma once

// The status icon's menu and what its entries do: "Stop Recording" while a
// meeting is being captured (the icon then asks for attention), "Open
// Corvane", "Settings…" (only when the app has a settings window) and "Quit
// Corvane". The same actions are reachable
// from the main window (the sidebar's Settings, Ctrl+Q). A click on the icon
// opens the main window. Main thread.

#include "Platform/Tray/StatusNotifierTray.h"

#include <QObject>

#include <functional>

namespace Corvane {

class ActiveRecordingsCoordinator;

class TrayMenuController : public QObject
{
    Q_OBJECT

public:
    enum Entry {
        stopRecording = 1,
        separatorAfterStop,
        openMainWindow,
        settings,
        separatorBeforeQuit,
        quit,
        liveCaptions,
        quickDictate
    };

    struct Actions
    {
        std::function<void()> openMainWindow;
        std::function<void()> openSettings;
        std::function<void()> quit;
        // Live captions through their launcher; empty: the entry is hidden.
        std::function<void()> openLiveCaptions = {};
        // Quick dictate through its launcher; empty: the entry is hidden.
        std::function<void()> openQuickDictate = {};
    };

    // The tray and the coordinator must outlive the controller.
    TrayMenuController(StatusNotifierTray &tray, ActiveRecordingsCoordinator &recordings, Actions actions,
                       QObject *parent = nullptr);

    // The menu as it stands now.
    std::vector<TrayMenuItem> currentMenu() const;

private:
    void refresh();
    void trigger(int id);
    bool isCapturingMeeting() const;

    StatusNotifierTray &m_tray;
    ActiveRecordingsCoordinator &m_recordings;
    Actions m_actions;
};

} // namespace Corvane
